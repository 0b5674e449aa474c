#pragma once

#include "BotoesSelecao.h"
#include "QuadroPeriodo.h"
#include "SequenciaRelatorio.h"

#include <QDialog>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;
class SeletorDataHora;

// What every report selection dialog shares: its window (name, caption,
// frame), the period's pickers with their defaults, OK and Cancel (OK takes
// the focus and hands over to the dialog's own check and run, Cancel
// closes), the refusals' messages, and the run that closes the dialog once
// the preview is open; a refusal, an empty result or an error leaves it
// open with the choices.
class JanelaRelatorio : public QDialog
{
    Q_OBJECT

public:
    SeletorDataHora *dtpInicio = nullptr;
    SeletorDataHora *dtpFim = nullptr;

protected:
    enum class Moldura {
        Padrao, // the window system's dialog frame
        Dialogo, // a dialog of fixed size with its caption and close button
        Ferramenta, // the same, a tool window: no entry of its own in the task bar
    };
    // How the dialog goes once the preview is open.
    enum class AoMostrar {
        Aceitar, // accepted, as a modal dialog's OK
        Fechar, // closed, as a dialog left open beside the program
    };

    JanelaRelatorio(const QString &nome, const QString &titulo, Moldura moldura,
        PortarisData &dados, IApresentacaoRelatorio &apresentacao, QWidget *parent);

    // OK's work after it took the focus: the dialog's checks and its run.
    virtual void Confirmar() = 0;

    // The period's frame, its pickers kept as dtpInicio and dtpFim.
    QuadroPeriodo Periodo(const QuadroPeriodo &quadro);
    // The pickers kept as dtpInicio and dtpFim, where the dialog lays them
    // out without a frame.
    void Periodo(SeletorDataHora *inicio, SeletorDataHora *fim);
    void DefinirPeriodo(const QDateTime &inicio, const QDateTime &fim);

    // OK and Cancel wired: OK to Confirmar, Cancel to reject.
    BotoesSelecao Botoes(const BotoesSelecao &botoes);
    // OK and Cancel at the right of a row at the end of coluna, wired; the
    // dialog of fixed size when fixo. The captions are texts 8 and 9 unless
    // given.
    BotoesSelecao BotoesAoFim(QVBoxLayout *coluna, const QString &nomeOk, bool fixo = true,
        const QString &textoOk = {}, const QString &textoCancelar = {});
    // OK ("cmdOK") and Cancel, wired, neither pressed by Enter: it belongs
    // to the dialog's search text. At the end of base: a column at the top
    // when base is a row, a row at the right when base is a column.
    BotoesSelecao BotoesDaProcura(QBoxLayout *base);

    // A refusal's message (warning icon, the dialog's caption or titulo),
    // the focus to foco when there is one.
    void Recusar(qint32 texto, QWidget *foco = nullptr, qint32 titulo = 0);
    // An end before the start: the error's message, the focus to the start.
    void RecusarPeriodo();

    // Runs the report; once the preview is open the dialog goes as
    // m_aoMostrar says (Concluir, for a run of the dialog's own).
    void Executar(PedidoRelatorio pedido);
    void Concluir(DesfechoRelatorio desfecho);

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
    AoMostrar m_aoMostrar = AoMostrar::Aceitar;

private:
    QPushButton *m_ok = nullptr;
};
