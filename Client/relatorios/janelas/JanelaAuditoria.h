#pragma once

#include "JanelaRelatorio.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the audit-trail and denied-access selections share: a tool window
// with the period (this month up to now), a frame for the choice of what to
// list, OK and Cancel; and OK's refusals with their messages and focus.
class JanelaAuditoria : public JanelaRelatorio
{
    Q_OBJECT

public:
    QGroupBox *Frame1;
    QLabel *Label2;
    QLabel *Label3;
    QGroupBox *fraLista;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    // nome: the window's name; titulo: its caption's text id. The subclass
    // puts its choice into lista and answers OK in Confirmar.
    JanelaAuditoria(const QString &nome, qint32 titulo, PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent);

    // Shows the refusal's message (the period first) and moves the focus;
    // true when OK may go on.
    bool Conferir(bool periodoInvalido, bool nadaEscolhido);

    QVBoxLayout *lista;
};
