#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The text numbers of a credential window: its caption, the two labels and
// the two buttons. Each program has its own.
struct TagsCredenciais
{
    qint32 titulo;
    qint32 nome;
    qint32 senha;
    qint32 ok;
    qint32 cancelar;
};

// The small window the logon, logoff and change-of-operator windows of both
// programs share: a user name and a password of at most 15 characters each,
// OK (default) and Cancel; fixed size, no minimise or maximise button,
// centred.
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
    // selecionarAoFocar: focus entering a box selects its text.
    JanelaCredenciais(QWidget *parent, const TagsCredenciais &tags, bool selecionarAoFocar);

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // Empties both boxes.
    void Limpar();

private:
    bool m_selecionar;
};
