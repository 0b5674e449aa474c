#pragma once

#include "JanelaRelatorio.h"
#include "PainelProcuraQt.h"

class QGroupBox;
class QLabel;
class QPushButton;

// A report's selection dialog over the search-and-pick panel: the panel,
// the period (today from midnight to this minute with 59 seconds), OK and
// Cancel. OK takes the focus and hands the choice to the report's own check
// and run; the dialog closes once the preview is open and stays otherwise
// with the choices as they were.
class JanelaProcuraPeriodo : public JanelaRelatorio
{
    Q_OBJECT

public:
    struct Textos
    {
        qint32 caption, periodo, inicio, fim;
    };

    JanelaProcuraPeriodo(PerfilPainelProcura perfil, const Textos &textos, PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent);

    PainelProcuraQt *painel;
    QGroupBox *Frame4;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;
    // A refusal's message (warning icon, the dialog's caption or titulo),
    // the focus to the start when it is the period's.
    void Recusar(qint32 texto, bool periodo, qint32 titulo = 0);
};
