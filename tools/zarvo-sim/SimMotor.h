#pragma once

#include "SimRelogio.h"
#include "SimTerminal.h"

#include <ZarvoFrame.h>

#include <functional>
#include <map>
#include <random>

// The terminal simulator's engine: the terminals, their state and the
// answers they give. It knows frames, not lines: the program (serial over a
// pseudo-terminal, TCP) and the in-process loopback feed it frames and send
// what it returns. Every command and reply code is an entry of the command
// table (SimComandos.cpp).
class SimMotor
{
public:
    static constexpr quint8 kSentidoB = 66;

    struct Saida
    {
        Saida(zarvo::Frame q, bool corrompida = false)
            : quadro(std::move(q))
            , corromper(corrompida)
        { }

        zarvo::Frame quadro;
        bool corromper = false; // send it with a broken checksum
        int atrasoMs = 0; // send it this much later
        // Line noise: bits flipped on the way (byte index, mask).
        std::vector<std::pair<std::size_t, std::uint8_t>> bitsTrocados;

        // The frame as it goes on the line, its last checksum byte flipped
        // when it is to be corrupted and its noise applied.
        std::vector<std::uint8_t> bytes() const;
    };

    SimTerminal &adicionar(quint16 numero, const PerfilFirmware &perfil);
    SimTerminal *terminal(quint16 numero);
    std::map<quint16, SimTerminal> &terminais() { return m_terminais; }
    SimRelogio &relogio() { return m_relogio; }
    QDateTime agora() const { return m_relogio.agora(); }

    // A frame from the monitor; the frames to send back.
    std::vector<Saida> receber(const zarvo::Frame &entrada);
    // A frame the terminal sends of its own (a ticket, its identification):
    // counted, and passed through the line's noise.
    Saida enviar(quint16 numero, const zarvo::Frame &quadro);

    // Timed actions of the physical models (a door that opens, a turn, the
    // load generator), run when the simulator's clock reaches them.
    void agendar(qint64 ms, quint16 numero, std::function<void(SimTerminal &)> acao);
    void processarAgenda();
    // Tells the passages whose events the monitor took.
    void contarPassagens(SimTerminal &t);
    // Tells what the terminal handed over and showed (aoVisor).
    void contarVisor(SimTerminal &t);
    // The moment of the action running now, else the clock.
    QDateTime instante() const;
    void semear(quint64 semente) { m_aleatorio.seed(semente); }
    double sorteio() { return std::uniform_real_distribution<double>(0, 1)(m_aleatorio); }
    int sorteio(int de, int ate)
    {
        return std::uniform_int_distribution<int>(de, ate)(m_aleatorio);
    }

    // The link to that terminal is lost for this long: a TCP connection is
    // dropped through aoCair; any other link hears and says nothing.
    void cair(quint16 numero, int ms);
    bool surdo(quint16 numero) const;
    std::function<bool(quint16 numero, int ms)> aoCair;

    // A passage the terminal saw completed (a door that opened after its
    // release, a turn after one), with the card the release was for and the
    // link's run the release came over: counted now, and told (aoPassar)
    // once the monitor took its event and either sent the terminal a command
    // after it over the same link (it lived to act on the door's opening) or
    // did not (the link's run ended first, or the event was taken over a new
    // one: the monitor that released it ended or lost the link, and the
    // passage is left to a monitor that never released it).
    void passou(SimTerminal &t, const QString &cartao, quint32 sessaoLiberacao);
    std::function<void(const SimTerminal &t, const SimTerminal::PassagemVista &p)> aoPassar;
    // A release whose door stood open when it would have opened: nobody new
    // went through, no passage. Told at once (aoLiberarAberta) with the
    // moment on the terminal's clock and on the simulator's own, and the
    // cards the release may have been for, newest first.
    void liberouAberta(SimTerminal &t, const QString &cartao);
    std::function<void(const SimTerminal &t, const QDateTime &quando, const QDateTime &real,
        const QString &cartao)>
        aoLiberarAberta;

    // A card the monitor took from the terminal, a message the terminal
    // put on its display: told in order (aoVisor) with the moment on the
    // simulator's own clock, as the frame that did it is handled.
    std::function<void(
        const SimTerminal &t, const QDateTime &real, const SimTerminal::NotaVisor &nota)>
        aoVisor;

    // Event link: the next ticket to push to the monitor for that terminal,
    // none while one is waiting for its answer or when there is nothing. A
    // ticket with no answer a while after it went (garbled on the line, its
    // answer lost, a monitor still busy with it) goes again, the same, with
    // its sequence number, as a terminal that heard no answer repeats it; so
    // does one in flight when the link dropped, once it is back. The monitor
    // tells a repeat by its sequence number.
    std::optional<zarvo::Frame> proximoTicket(quint16 numero);
    // The link of that terminal was lost: a ticket in flight counts as
    // unanswered, and goes again first when the link is back.
    void conexaoPerdida(quint16 numero);

    // Operator actions. Every event carries the direction it is given (66
    // and 67 the direction keys, 65 the function key, 35 #, 42 *, 255 none,
    // 0 and 1 directions already resolved, 37 and 38 fingers).
    bool apresentarCartao(
        quint16 numero, int leitor, const QString &digitos, quint8 sentido = kSentidoB);
    // A card at reader 1 reported with the verdict of the terminal's own
    // lists: type 98 (allowed list) or 99 (blocked list).
    bool apresentarCartaoLista(quint16 numero, const QString &digitos, quint8 tipo);
    bool teclar(quint16 numero, const QString &digitos, quint8 sentido);
    // A sensor input (1-3) at a new level; a door opening or closing at the
    // level its sensor logic gives.
    bool entrada(quint16 numero, int sensor, quint8 nivel);
    bool porta(quint16 numero, int sensor, bool aberta);
    bool girar(quint16 numero, bool girou, quint8 sentido = kSentidoB);
    // Any online event; an input the monitor switched off (command 107)
    // reports nothing.
    bool evento(quint16 numero, quint8 tipo, quint8 sentido, const QString &digitos);
    bool colocarDedo(quint16 numero, int leitor, const QString &usuario);
    bool armazenarOffline(quint16 numero, const RegistroOffline &registro);

    // Called after every change an operator or a frame made (the program
    // uses it to push tickets at once).
    std::function<void(quint16 numero)> aoMudar;

private:
    struct Pendente
    {
        quint8 codigo = 0;
        quint8 sequencia = 0;
    };
    enum class TipoTicket { Online, Veredito, Offline };
    struct TicketEmVoo
    {
        quint8 sequencia = 0;
        TipoTicket tipo = TipoTicket::Online;
        zarvo::Frame quadro; // sent again, the same, until it is answered
        QDateTime enviado;
        bool linhaCaiu = false; // the link dropped since: it goes again as soon as it is back
        bool perderResposta = false; // its answer is lost (a fault strikes as it goes)
    };

    struct Acao
    {
        quint16 numero = 0;
        std::function<void(SimTerminal &)> fazer;
    };

    bool linhaCaiu(SimTerminal &t);
    // The fault booked for the door's opening (closing), as the door moves.
    void falhaNaPorta(SimTerminal &t, bool aberta);
    void falhar(SimTerminal &t, const Falhas::NaPorta &falha);
    void alterarRespostas(SimTerminal &t, std::vector<Saida> &saida);
    void aposComando(SimTerminal &t, quint8 codigo);
    bool calado(SimTerminal &t, const zarvo::Frame &entrada);
    Saida comando(SimTerminal &t, const zarvo::Frame &entrada);
    std::vector<Saida> resposta(SimTerminal &t, const zarvo::Frame &entrada);
    void confirmar(SimTerminal &t, quint8 sequencia);
    void respostaAoTicket(SimTerminal &t, const zarvo::Frame &entrada);
    void mudou(quint16 numero);

    std::map<quint16, SimTerminal> m_terminais;
    std::map<quint16, Pendente> m_pendentes;
    std::map<quint16, TicketEmVoo> m_tickets;
    std::map<quint16, QDateTime> m_offlineNaoAntesDe;
    SimRelogio m_relogio;
    quint8 m_sequenciaTicket = 0;
    std::multimap<QDateTime, Acao> m_agenda;
    QDateTime m_instanteAgenda; // valid while an action runs
    std::map<quint16, QDateTime> m_surdoAte;
    std::mt19937_64 m_aleatorio { 1 };
};
