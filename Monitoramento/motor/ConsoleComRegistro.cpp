/*
 * Sits between the callers and the console they report to. An event call that stores something
 * hands its row to m_gravador first, turns the outcome into a debug line, passes on the writer's
 * warnings through avisar, and last repeats the call on m_console. A failed write does not stop
 * that path, so the console is told in either case. Escoar instead works through the rows the
 * writer still keeps, and shows counts and warnings.
 */
#include "motor/ConsoleComRegistro.h"

#include "motor/GravadorRegistros.h"
#include "terminal/CZarvo.h"

namespace {

// Says nothing when the record was stored and its turn cleared. The kept case is tested first,
// because a kept record also carries an error message and must not be reported as one that was not
// recorded.
void relatarBilhete(
    IConsoleZarvos &console, const modBilhetes::ResultadoBilhete &r, const CZarvo &zarvo)
{
    if (r.guardado)
        console.GravarDebug(QStringLiteral("Journal: the passage of terminal %1 is kept at this "
                                           "station until the database takes it: %2")
                                .arg(zarvo.Configuracao().Numero)
                                .arg(r.erro.mensagem));
    else if (!r.ok())
        // Stored, and then the person's pending turn could not be cleared
        // (the connection dropped right after the commit): the trace must not
        // send anyone looking for a passage that is there.
        console.GravarDebug(ConsoleComRegistro::InicioFalhaBilhete()
            + (r.gravado
                    ? QStringLiteral("the passage of terminal %1 was recorded, but its pending "
                                     "turn was not cleared: %2")
                    : QStringLiteral("the passage of terminal %1 was not recorded: %2"))
                  .arg(zarvo.Configuracao().Numero)
                  .arg(r.erro.mensagem));
}

} // namespace

ConsoleComRegistro::ConsoleComRegistro(GravadorRegistros &gravador, IConsoleZarvos &console)
    : m_gravador(gravador)
    , m_console(console)
{ }

// A line with this start does not by itself mean that the record is missing: relatarBilhete uses
// it as well when the record was stored but the pending turn stayed.
QString ConsoleComRegistro::InicioFalhaBilhete()
{
    return QStringLiteral("Bilhetes: ");
}

void ConsoleComRegistro::Evento(EventosZarvo evento, CZarvo &zarvo)
{
    // A card put back undecided when its terminal went back to its
    // configuration has its reading stored from the first time.
    const bool leituraGravada
        = evento == EventosZarvo::PassouCartao && zarvo.Leitura().LeituraGravada;
    if (evento == EventosZarvo::AcessoLiberado)
        zarvo.CartaoDecidido();
    // The access record has its own writer call, so it does not go through the type lookup. For
    // the other events a type of 0 means no row. A PassouCartao whose reading was stored before
    // also writes none, yet the console below still hears of it.
    if (evento == EventosZarvo::GravaBilhete)
        relatarBilhete(m_console, m_gravador.GravarBilhete(zarvo), zarvo);
    else if (const qint32 tipo = GravadorRegistros::TipoDoEvento(evento);
             tipo != 0 && !leituraGravada)
        gravarEvento(tipo, zarvo);
    avisar(zarvo);
    m_console.Evento(evento, zarvo);
}

void ConsoleComRegistro::EventoDaLiberacao(
    EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa)
{
    if (const qint32 tipo = GravadorRegistros::TipoDoEvento(evento); tipo != 0)
        gravarEvento(tipo, zarvo, &pessoa);
    avisar(zarvo);
    m_console.EventoDaLiberacao(evento, zarvo, pessoa);
}

void ConsoleComRegistro::PassagemGravada(CZarvo &zarvo)
{
    avisar(zarvo);
    // Goes to m_console directly, because this class's own Evento would store the passage a second
    // time.
    m_console.Evento(EventosZarvo::GravaBilhete, zarvo);
}

void ConsoleComRegistro::Escoar(CZarvo &zarvo)
{
    const GravadorRegistros::Escoamento e = m_gravador.Escoar();
    // Quiet when the try changed nothing. Pendentes is asked after the run, so 3 stored, 1 refused
    // and 2 left reads "3 kept rows stored, 1 refused, 2 wait".
    if (e.gravados > 0 || e.recusados > 0)
        m_console.GravarDebug(QStringLiteral("Journal: %1 kept rows stored, %2 refused, %3 wait")
                                  .arg(e.gravados)
                                  .arg(e.recusados)
                                  .arg(m_gravador.Pendentes()));
    avisar(zarvo);
}

void ConsoleComRegistro::avisar(CZarvo &zarvo)
{
    // In the alert list: a message box would hold every terminal. And in
    // the trace, which the debug window shows.
    for (const QString &aviso : m_gravador.TomarAvisos()) {
        m_console.GravarDebug(QStringLiteral("Journal: ") + aviso);
        // Calls m_console and not this class's AdicionaEvento, which would enter avisar again from
        // inside this loop.
        m_console.AdicionaEvento(AlertaDoMotor, zarvo, aviso);
    }
}

void ConsoleComRegistro::AcessoNegado(qint32 motivo, CZarvo &zarvo)
{
    // Settled before the write, so a row that fails does not leave the card undecided. The reason
    // for the denial then serves as the event type of its row.
    zarvo.CartaoDecidido();
    gravarEvento(motivo, zarvo);
    avisar(zarvo);
    m_console.AcessoNegado(motivo, zarvo);
}

void ConsoleComRegistro::GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete)
{
    relatarBilhete(m_console, m_gravador.GravarBilheteTipo(zarvo, tipoBilhete), zarvo);
    avisar(zarvo);
    m_console.GravaBilheteNegadoBloqueado(zarvo, tipoBilhete);
}

void ConsoleComRegistro::AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto)
{
    // The engine's own alerts are shown, never stored.
    if (tipo != AlertaDoMotor)
        gravarEvento(tipo, zarvo);
    avisar(zarvo);
    m_console.AdicionaEvento(tipo, zarvo, texto);
}

void ConsoleComRegistro::gravarEvento(qint32 tipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao)
{
    const std::optional<GravadorRegistros::EventoGravado> r
        = m_gravador.GravarEvento(tipo, zarvo, daLiberacao);
    // No value means that the writer does not know the type. The return below is needed, since the
    // tests after it read the result.
    if (!r) {
        m_console.GravarDebug(QStringLiteral("Eventos: event of unknown type %1 for terminal %2")
                                  .arg(tipo)
                                  .arg(zarvo.Configuracao().Numero));
        return;
    }
    if (r->guardado)
        m_console.GravarDebug(QStringLiteral("Journal: the event of type %1 of terminal %2 is kept "
                                             "at this station until the database takes it: %3")
                                  .arg(tipo)
                                  .arg(zarvo.Configuracao().Numero)
                                  .arg(r->erro.mensagem));
    else if (!r->erro.ok())
        m_console.GravarDebug(QStringLiteral("Eventos: the event of type %1 of terminal %2 was not "
                                             "recorded: %3")
                                  .arg(tipo)
                                  .arg(zarvo.Configuracao().Numero)
                                  .arg(r->erro.mensagem));
}
