#pragma once

#include "ManutencaoBD.h"

#include <QDialog>

class IContextoCadastro;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The purge of old data by period: what to delete (events, tickets,
// visitors whose last visit ended in the period) and the period's first and
// last day. It closes after a completed purge and stays open after a
// refusal, an answer of No or a failure.
class frmManutencaoBD : public QDialog
{
    Q_OBJECT

public:
    explicit frmManutencaoBD(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *Label1;
    QCheckBox *chkEventos;
    QCheckBox *chkBilhetes;
    QCheckBox *chkVisitantes;
    QLabel *Label4;
    QLabel *Label2;
    QDateEdit *dtpInicio;
    QLabel *Label3;
    QDateEdit *dtpFim;
    QPushButton *cmdExcluir;
    QPushButton *cmdCancelar;

    // What the controls hold now.
    ManutencaoBD::Escolha Escolha() const;

private:
    void cmdExcluir_Click();

    IContextoCadastro &m_contexto;
};
