#pragma once

#include "SimRelogio.h"
#include "SimTerminal.h"

#include <ZarvoFrame.h>

#include <functional>
#include <map>

// The terminal simulator's engine: the terminals, their state and the
// answers they give. It knows frames, not lines: the program (serial over a
// pseudo-terminal, TCP) and the in-process loopback feed it frames and send
// what it returns. Every command and reply code is an entry of the command
// table (SimComandos.cpp).
class SimMotor
{
public:
    struct Saida
    {
        zarvo::Frame quadro;
        bool corromper = false; // send it with a broken checksum

        // The frame as it goes on the line, its last checksum byte flipped
        // when it is to be corrupted.
        std::vector<std::uint8_t> bytes() const
        {
            auto b = zarvo::encodeFrame(quadro);
            if (corromper && !b.empty())
                b.back() ^= 0xFF;
            return b;
        }
    };

    SimTerminal &adicionar(quint16 numero, const PerfilFirmware &perfil);
    SimTerminal *terminal(quint16 numero);
    std::map<quint16, SimTerminal> &terminais() { return m_terminais; }
    SimRelogio &relogio() { return m_relogio; }
    QDateTime agora() const { return m_relogio.agora(); }

    // A frame from the monitor; the frames to send back.
    std::vector<Saida> receber(const zarvo::Frame &entrada);

    // Event link: the next ticket to push to the monitor for that terminal,
    // none while one is waiting for its answer or when there is nothing.
    std::optional<zarvo::Frame> proximoTicket(quint16 numero);
    // The link of that terminal was lost: a ticket in flight counts as unanswered.
    void conexaoPerdida(quint16 numero);

    // Operator actions.
    bool apresentarCartao(quint16 numero, int leitor, const QString &digitos);
    bool teclar(quint16 numero, const QString &digitos, bool funcao);
    bool porta(quint16 numero, int sensor, bool aberta);
    bool girar(quint16 numero, bool girou);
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
    };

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
};
