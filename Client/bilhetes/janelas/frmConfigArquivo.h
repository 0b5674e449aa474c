#pragma once

#include "CadastroArquivo.h"
#include "frmCadastroLogica.h"

#include <array>
#include <functional>
#include <optional>

class IContextoCadastro;
class ListaComTodosQt;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The export layouts (Arquivos): the file, the terminals, locations,
// persons, markings and ticket types it takes, its format, its formula and
// whether the monitor appends to it as passages are stored. The logic is
// CadastroArquivo; this window mirrors it.
class frmConfigArquivo : public frmCadastroLogica<CadastroArquivo>
{
    Q_OBJECT

public:
    explicit frmConfigArquivo(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QLabel *lblCaminho;
    QLineEdit *txtCaminho;
    QPushButton *cmdEscolheArquivo;
    QCheckBox *chkAutomatico;
    QGroupBox *fraZarvos;
    ListaComTodosQt *lstZarvos;
    QGroupBox *fraLocais;
    ListaComTodosQt *lstLocais;
    QGroupBox *fraTipoBilhete;
    QListWidget *lstTipoBilhete;
    std::array<QPushButton *, FormulaExportacao::kQuantidadeTipos> cmdCustomTipoBilhete;
    QGroupBox *fraPessoas;
    QCheckBox *chkFuncionarios;
    QCheckBox *chkVisitantes;
    QGroupBox *fraMarcacoes;
    QRadioButton *optTodasMarcacoes;
    QRadioButton *optPrimeiraUltima;
    QGroupBox *fraFormato;
    QRadioButton *optCustomizavel;
    QRadioButton *optCronvel;
    QRadioButton *optCronvelCripto;
    QGroupBox *fraFormula;
    QPlainTextEdit *txtFormula;
    QPushButton *cmdDesfazer;
    QPushButton *cmdLimpar;
    QGroupBox *fraExemplo;
    QPlainTextEdit *lblExemplo;

    // The item button of an item kind.
    QPushButton *BotaoItem(FormulaExportacao::Botao botao) const;

    // The save-file dialog; tests answer it. No value: cancelled.
    std::function<std::optional<QString>(const CadastroArquivo::PedidoArquivo &)> EscolherArquivo;

    // IJanelaCadastro: the focus after a refusal, the window's values into
    // the row.
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    void OnAddNewClick() override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;

private:
    QWidget *montarFiltros();
    QWidget *montarOpcoes();
    QWidget *montarFormula();
    void mostrarFormula();
    void mostrarTipos();
    void escolherArquivo();
    void adicionar(FormulaExportacao::Botao botao);

    std::array<QPushButton *, 15> m_botoesItem {};
};
