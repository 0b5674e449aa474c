#pragma once

#include "IDialogosAtualizacao.h"

#include <QDialog>

#include <array>
#include <memory>

class CViewController;
class IFabricaItens;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The updater's main window: the programs to update, the engine and its
// provider, the button that starts the run and the box with its result. The
// run itself is the controller's.
class frmPrincipal : public QDialog, private IDialogosAtualizacao
{
    Q_OBJECT

public:
    // perguntas, when given, answers the file and server-name questions in
    // place of the real dialogs (tests).
    explicit frmPrincipal(std::shared_ptr<IFabricaItens> fabrica,
        IDialogosAtualizacao *perguntas = nullptr, QWidget *parent = nullptr);
    ~frmPrincipal() override;

    CViewController &Controlador() { return *m_controlador; }

    // The providers' entries and what each hands on.
    static constexpr auto ProvedorOleDb = "SQLOLEDB.1";
    static constexpr auto ProvedorNativo = "SQLNCLI11";

    QLabel *imgPrincipal;
    QGroupBox *Frame1;
    QPlainTextEdit *txtResultadoAtualizacao;
    QGroupBox *Frame2;
    std::array<QRadioButton *, 3> optPortaris;
    QGroupBox *Frame3;
    std::array<QRadioButton *, 2> optBancoDados;
    QLabel *Label1;
    QComboBox *cboProvedor;
    QProgressBar *prgAtualizando;
    QPushButton *cmdSair;
    QPushButton *cmdAtualizar;

private:
    void montar();
    void carregar();
    void HabilitarControles(bool habilitar);
    void CarregarProvedores();
    QString ObterProvedor();
    void MostrarResultado(const QString &texto);
    void optPortaris_Click(int indice);
    void optBancoDados_Click(int indice);
    void cboProvedor_Click();
    void cmdAtualizar_Click();

    QString SelecionarArquivo(
        const QString &filtro, const QString &titulo, const QString &nomeArquivo) override;
    QString PerguntarTexto(const QString &prompt, const QString &titulo) override;
    void MostrarProgresso(int percentual) override;
    void CursorEspera(bool ativo) override;

    IDialogosAtualizacao *m_perguntas;
    std::unique_ptr<CViewController> m_controlador;
    bool m_cursorEspera = false;
};
