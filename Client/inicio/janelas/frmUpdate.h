#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

// A small progress window: a message line over a progress bar. No window or
// step of the program opens it.
class frmUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit frmUpdate(QWidget *parent = nullptr);

    void MostrarMensagem(const QString &Mensagem);
    // 0 to 100; a larger value is ignored, a negative one shows as 0.
    void AtualizarProgresso(qint16 Progresso);

    QGroupBox *Frame1;
    QLabel *lblMensagem;
    QProgressBar *barProgresso;

protected:
    void showEvent(QShowEvent *evento) override;
};
