#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small window the logon, logoff and change-of-operator windows share: a
// user name and a password of at most 15 characters each, OK (default) and
// Cancel; fixed size, no minimise or maximise button, centred.
class JanelaCredenciais : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTamanhoMaximo = 15;

    QLabel *lblNomeUsuario;
    QLabel *lblSenha;
    QLineEdit *txtNomeUsuario;
    QLineEdit *txtSenha;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    // tagTitulo, tagNome, tagSenha: the text numbers of the caption and the
    // two labels. selecionarAoFocar: focus entering a box selects its text.
    JanelaCredenciais(
        QWidget *parent, qint32 tagTitulo, qint32 tagNome, qint32 tagSenha, bool selecionarAoFocar);

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // Empties both boxes.
    void Limpar();

private:
    bool m_selecionar;
};
