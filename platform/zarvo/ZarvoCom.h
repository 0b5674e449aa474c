#pragma once

// libZarvoCom.so: the terminal library with events (communication mode 2)
// and its blocking class. The monitor loads it by name and creates its
// objects through the factories below, as it would create the maker's
// classes by class identifier. The interfaces are C++ abstract classes: a
// replacement library must be built with the same compiler and standard
// library.

#include "ZarvoExport.h"

#include <cstdint>
#include <string>
#include <vector>

using ZarvoBytes = std::vector<std::uint8_t>;

// Events of the event-driven class. They are delivered on the thread that
// opened the link (its Qt event loop), between calls: never inside the call
// that caused them.
class IEventos
{
public:
    virtual ~IEventos() = default;
    virtual void Ack(std::int32_t terminal, std::uint8_t command) = 0;
    virtual void Nack(std::int32_t terminal, std::uint8_t command) = 0;
    virtual void Timeout(std::int32_t terminal, std::uint8_t command) = 0;
    virtual void Data(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet) = 0;
    // answerAck starts false; what the handler leaves in it goes back to the
    // terminal as the ticket's acknowledgement (true) or refusal (false).
    virtual void Ticket(std::int32_t terminal, const ZarvoBytes &record, bool &answerAck) = 0;
    virtual void Connected(std::int32_t terminal) = 0;
    virtual void Disconnected(std::int32_t terminal) = 0;
};

// Not among the maker's types: a terminal that may connect over TCP, from
// its address only unless verificarEndereco is false (a terminal behind
// changing addresses).
struct TerminalAdmitido
{
    std::int32_t numero = 0;
    std::string endereco; // IPv4, dotted
    bool verificarEndereco = true;
};

// Not among the maker's types: what went over a link, as the link counts
// it: every byte it wrote and read (garbage and the modem's text included),
// and the whole frames among them.
struct TrafegoZarvo
{
    std::uint64_t quadrosEnviados = 0;
    std::uint64_t bytesEnviados = 0;
    std::uint64_t quadrosRecebidos = 0;
    std::uint64_t bytesRecebidos = 0;

    TrafegoZarvo &operator+=(const TrafegoZarvo &outro)
    {
        quadrosEnviados += outro.quadrosEnviados;
        bytesEnviados += outro.bytesEnviados;
        quadrosRecebidos += outro.quadrosRecebidos;
        bytesRecebidos += outro.bytesRecebidos;
        return *this;
    }
};

// The event-driven class ZarvoInterface.
class IZarvo
{
public:
    virtual ~IZarvo() = default;
    // Listens on the TCP port; true when listening. Must be called on a
    // thread with a Qt event loop, where the events will arrive.
    virtual bool InitComm(std::int32_t port) = 0;
    virtual void FinishComm() = 0;
    // True when the frame went out to a connected terminal; Ack, Nack or
    // Timeout follows.
    virtual bool SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
        std::uint8_t packetNumber)
        = 0;
    // True when the request went out; Data (or Nack when the terminal has
    // nothing, or Timeout) follows.
    virtual bool ReceiveData(std::int32_t terminal, std::uint8_t command, std::int32_t length) = 0;
    // The sink of the events (one; null to stop delivery). Not owned.
    virtual void Advise(IEventos *sink) = 0;
    // Not among the maker's members: gives up every command and request of
    // the terminal that still waits for its answer, as a lost connection
    // does: no event follows for them, and an answer that comes later is
    // dropped.
    virtual void DesistirDasEsperas(std::int32_t terminal) = 0;
    // Not among the maker's members: the port really listened on.
    virtual std::int32_t Porta() const = 0;
    // Not among the maker's members: the terminals that may identify
    // themselves; any other number, another address, or a second connection
    // for a terminal connected from elsewhere is refused and logged. Until
    // it is called every number is taken from any address.
    virtual void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) = 0;
    // Not among the maker's members: the traffic of every connection since
    // the object was made. An implementation that does not count gives zeros.
    virtual TrafegoZarvo Trafego() const { return {}; }
    // Not among the maker's members: why the last InitComm failed; empty
    // when it did not, or the implementation does not say.
    virtual std::string UltimoErro() const { return {}; }
};

// The blocking class BlockingInterface: each result is final when the call
// returns, within the call's own bounded wait.
class IBlockingInterface
{
public:
    virtual ~IBlockingInterface() = default;
    virtual bool InitComm(std::int32_t port) = 0;
    virtual bool FinishComm() = 0;
    virtual bool SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
        std::uint8_t packetNumber)
        = 0;
    // The packet is replaced by the reply on true.
    virtual bool ReceiveData(
        std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet, std::int32_t length)
        = 0;
    virtual bool ReceiveDataNoResponse(
        std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet, std::int32_t length)
        = 0;
    virtual bool SendResponse(std::int32_t terminal, std::uint8_t response) = 0;
    virtual bool Conectado(std::int32_t terminal) = 0;
    // Not among the maker's members: the port really listened on.
    virtual std::int32_t Porta() const = 0;
    // As IZarvo::DefinirTerminais.
    virtual void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) = 0;
};

#define ZARVO_CLSID_ZARVOINTERFACE "{15159C03-8397-4AEA-8464-0F15E7F17382}"
#define ZARVO_CLSID_BLOCKINGINTERFACE "{9AB20246-C3F8-4053-8EEE-961EF6E7A71C}"

extern "C" {
// New objects, owned by the caller (delete through the interface).
ZARVO_EXPORT IZarvo *ZarvoCom_CriarZarvoInterface();
ZARVO_EXPORT IBlockingInterface *ZarvoCom_CriarBlockingInterface();
// By class identifier: an IZarvo* or IBlockingInterface* as the class says,
// null for a class this library does not have.
ZARVO_EXPORT void *ZarvoCom_CriarObjeto(const char *classId);
}
