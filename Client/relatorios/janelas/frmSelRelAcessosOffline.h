#pragma once

#include "RelatoriosAcessosOffline.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SeletorDataHora;

// The offline-list cards' accesses: one card or every card, and the period.
// OK checks the choice, runs the report and closes once the preview is
// open; a refusal or an empty result leaves the dialog open with the
// choices.
class frmSelRelAcessosOffline : public QDialog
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
    SeletorDataHora *dtpInicio;
    QLabel *Label3;
    SeletorDataHora *dtpFim;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void cmdOk_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
