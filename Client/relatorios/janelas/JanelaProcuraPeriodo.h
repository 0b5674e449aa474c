#pragma once

#include "PainelProcuraQt.h"
#include "SequenciaRelatorio.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class SeletorDataHora;

// A report's selection dialog over the search-and-pick panel: the panel,
// the period (today from midnight to this minute with 59 seconds), OK and
// Cancel. OK takes the focus and hands the choice to the report's own check
// and run; the dialog closes once the preview is open and stays otherwise
// with the choices as they were.
class JanelaProcuraPeriodo : public QDialog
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
    SeletorDataHora *dtpInicio;
    QLabel *Label2;
    SeletorDataHora *dtpFim;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;
    // The report's check and run, after OK took the focus.
    virtual void Confirmar() = 0;
    // A refusal's message (warning icon, the dialog's caption or titulo),
    // the focus to the start when it is the period's.
    void Recusar(qint32 texto, bool periodo, qint32 titulo = 0);
    // Runs the report and closes the dialog when the preview is open.
    void Executar(PedidoRelatorio pedido);

private:
    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
