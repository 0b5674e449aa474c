#pragma once

#include <QString>
#include <QtGlobal>

class CZarvo;
class COLZarvo;
struct PessoaDoEvento;

// The events the terminal collection raises to the console, numbered in
// their declaration order (the main window's event types are another table).
enum class EventosZarvo : qint32 {
    ZarvoRespondeu = 1,
    ZarvoNaoRespondeu = 2,
    PassouCartao = 3,
    AcessoNegado = 4, // raised through IConsoleZarvos::AcessoNegado
    AcessoLiberado = 5,
    GirouCatraca = 6,
    PortaAberta = 7,
    PortaFechada = 8,
    PortaNaoFoiAberta = 9,
    PortaEsquecidaAberta = 10,
    Arrombamento = 11,
    ZarvosAbertos = 12,
    ZarvosFechados = 13,
    ZarvoPrincipalFechado = 14,
    ZarvoPrincipalAberto = 15,
    ZarvoAuxiliarFechado = 16,
    ZarvoAuxiliarAberto = 17,
    ModeloBioSemResposta = 18,
    InicioColetaBilhetesOFF = 19,
    FimColetaBilhetesOFF = 20,
    NaoGirouCatraca = 21,
    GravaBilhete = 22,
    EnviarEmail = 23,
    TipoBioInvalido = 24,
    ModeloBioInvalido = 25,
    teTipoBioInvalido16DigitosInferiorFW5 = 26,
    UrnaCheia = 27,
    GravaBilheteNegadoBloqueado = 28, // raised through IConsoleZarvos::GravaBilheteNegadoBloqueado
};

// Where the polling engine is in its life.
enum class EstadoPolling {
    Criado, // made, Create run, polling not started yet
    Rodando, // the first pass or the visit loop
    PausaLista, // paused while the offline lists are sent
    PausaTemplates, // paused while the biometric templates are maintained
    Parado, // ended; IniciaPolling starts it again
};

// What the polling engine tells the console and asks of it: the main window
// in the program, a recording console in the tests. Every call is
// synchronous: the console's handler runs to its end before the step that
// raised the event goes on.
class IConsoleZarvos
{
public:
    virtual ~IConsoleZarvos() = default;

    // Every event but AcessoNegado and GravaBilheteNegadoBloqueado.
    virtual void Evento(EventosZarvo evento, CZarvo &zarvo) = 0;
    // An event about a release whose access is over (the turn of an
    // earlier run's release, or of one whose access was cut short): its row
    // names the release's person, given, never the one the terminal's
    // reader holds now.
    virtual void EventoDaLiberacao(EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa)
        = 0;
    // motivo: the event type the denial is listed and recorded under.
    virtual void AcessoNegado(qint32 motivo, CZarvo &zarvo) = 0;
    virtual void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete) = 0;

    // The debug window and file; the console stamps the time.
    virtual void GravarDebug(const QString &texto) = 0;
    // The status line; with timer it hides itself again after 5 s.
    virtual void SetaStatus(const QString &texto, bool timer) = 0;
    // A row of the given event type for the terminal in the alert or event
    // list (and in Eventos when that type is stored). With AlertaDoMotor the
    // row goes to the alert list with the text in place of a type's text and
    // is never stored: what the engine must tell the operator without
    // stopping the polling (a list that could not be sent).
    static constexpr qint32 AlertaDoMotor = 0;
    virtual void AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto) = 0;
    // The person at the terminal's current reader in the photo window.
    virtual void IncluirFoto(CZarvo &zarvo) = 0;

    // Polling paused for the offline lists: the console shows the list
    // window on the collection and, once it closed, calls
    // COLZarvo::RetomarPolling. Nothing is polled in between.
    virtual void PausaLista(COLZarvo &colecao) = 0;
    // The same for the biometric template maintenance window; the terminal
    // transport is closed meanwhile.
    virtual void PausaTemplates(COLZarvo &colecao) = 0;
    // Polling entered another of its states.
    virtual void EstadoPollingMudou(EstadoPolling estado) = 0;
    // Terminals registered after the start were loaded into the collection
    // (it had none): the console shows them; polling starts.
    virtual void ZarvosCarregados() { }
    // The database connection was lost: the message was shown, the program
    // must end now (the main window's unload).
    virtual void EncerrarPrograma() = 0;
};
