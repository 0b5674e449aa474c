#pragma once

#include "CadastroZonasDeTempo.h"
#include "frmCadastro.h"

class ContextoCliente;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The time zones (ZonasDeTempo): a description, the intervals of the day on
// which the zone holds, and the operators who may release it. The logic is
// CadastroZonasDeTempo; this window mirrors it.
class frmCadZonasDeTempo : public frmCadastro
{
    Q_OBJECT

public:
    explicit frmCadZonasDeTempo(ContextoCliente &contexto, QWidget *parent = nullptr);

    CadastroZonasDeTempo &Cadastro() { return m_cadastro; }

    QLabel *lblDescricao;
    QLineEdit *txtDescricao;
    QTableView *grdZT;
    QPushButton *cmdIncluir;
    QPushButton *cmdEditar;
    QPushButton *cmdExcluir;
    QFrame *fraEditaZT;
    QLabel *lblInicio;
    QLineEdit *mskInicio;
    QLabel *lblFim;
    QLineEdit *mskFim;
    QCheckBox *chkDias[8];
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QGroupBox *fraOperadores;
    QTableView *grdOperadores;
    QComboBox *cboOperadores;
    QPushButton *cmdIncluirOP;
    QPushButton *cmdExcluirOP;

    // The grid row the interval editor changes; -1 for a new interval.
    int LinhaEmEdicao = -1;

    void Read() override;
    void Clear() override;
    void Editando() override;
    void OnAddNewClick() override;
    void BeforeUpdate(bool &cancelar) override;
    void Update() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    void montarEditor();
    void montarOperadores();
    void BloquearCampos(bool bloquear);
    void ExibirEdicaoFaixa(bool exibir);
    void AtualizarBotoesGrade();
    void SelecionarLinha(int linha);
    void Incluir();
    void EditarFaixa();
    void Ok();
    void ExcluirFaixa();
    void IncluirOperador();
    void ExcluirOperador();

    CadastroZonasDeTempo m_cadastro;
};
