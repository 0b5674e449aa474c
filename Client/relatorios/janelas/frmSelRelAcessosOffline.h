#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosAcessosOffline.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The offline-list cards' accesses: one card or every card, and the period.
// OK checks the choice, runs the report and closes once the preview is
// open; a refusal or an empty result leaves the dialog open with the
// choices.
class frmSelRelAcessosOffline : public JanelaRelatorio
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelRelAcessosOffline(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosAcessosOffline::Escolha Escolha() const;

    QGroupBox *Frame1;
    QLabel *Label1;
    QLineEdit *txtNumeroCartao;
    QCheckBox *chkTodos;
    QGroupBox *Frame2;
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void Confirmar() override;
};
