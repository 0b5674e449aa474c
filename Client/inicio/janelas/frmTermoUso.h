#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace platform::database {
class Conexao;
}

// The terms of use. Called at start (ChamadaAbertura) it offers the
// acceptance: Confirma, enabled while the box is ticked, stores it for the
// whole installation. Otherwise it is a read-only view. The terms are in
// Portuguese in every language.
class frmTermoUso : public QDialog
{
    Q_OBJECT

public:
    explicit frmTermoUso(platform::database::Conexao &conexao, QWidget *parent = nullptr);

    // Set before the window is shown; read after it closed.
    bool ChamadaAbertura = false;
    bool TerminouTela = false;
    bool TermoAceito = false;

    QPlainTextEdit *txtTermo;
    QFrame *frmConfirmacao;
    QCheckBox *chkTermoUso;
    QPushButton *btnConfirma;

    static QString TextoTermo();

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    void btnConfirma_Click();

    platform::database::Conexao &m_conexao;
};
