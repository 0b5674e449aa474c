/*
 * Checks the plain int and pointer arguments of a send, receive or respond call, narrows them to
 * the protocol's widths and hands them to the BlockingLink, whose result decides what the caller
 * gets. A bad argument ends the call before the link is used, so nothing is sent. Nothing is kept
 * here between calls.
 */
#include "ZarvoCalls.h"

#include "ZarvoStatus.h"

#include <cstring>

namespace zarvo::calls {

namespace {

// Guards the narrowing casts below, which would otherwise wrap: terminal 65537 would be addressed
// as 1.
bool validAddress(int terminal, int command)
{
    return terminal >= 0 && terminal <= 0xFFFF && command >= 0 && command <= 0xFF;
}

bool validLength(const char *buffer, int length)
{
    // The sign is tested before the cast, since -1 would become a huge size. A null buffer passes
    // only with length 0.
    return length >= 0 && static_cast<std::size_t>(length) <= kMaxPayload
        && (length == 0 || buffer != nullptr);
}

} // namespace

int send(BlockingLink *link, int terminal, const char *buffer, int command, int length)
{
    if (link == nullptr || !validAddress(terminal, command) || !validLength(buffer, length))
        return ZARVO_NADA_FEITO;
    return link->sendCommand(static_cast<std::uint16_t>(terminal),
        static_cast<std::uint8_t>(command), reinterpret_cast<const std::uint8_t *>(buffer),
        static_cast<std::size_t>(length));
}

int receive(
    BlockingLink *link, int terminal, char *buffer, int command, int length, bool acknowledge)
{
    if (link == nullptr || !validAddress(terminal, command) || !validLength(buffer, length))
        return ZARVO_NADA_FEITO;
    std::vector<std::uint8_t> reply;
    const int status = link->requestReply(static_cast<std::uint16_t>(terminal),
        static_cast<std::uint8_t>(command), static_cast<std::size_t>(length), acknowledge, reply);
    // The copy relies on ZARVO_RECEBIDO meaning a reply of exactly this length; on other results
    // the caller's buffer stays untouched.
    if (status == ZARVO_RECEBIDO && length > 0)
        std::memcpy(buffer, reply.data(), static_cast<std::size_t>(length));
    return status;
}

int respond(BlockingLink *link, int terminal, int response)
{
    if (link == nullptr || terminal < 0 || terminal > 0xFFFF || response < 0 || response > 0xFF)
        return 0;
    return link->sendResponse(
               static_cast<std::uint16_t>(terminal), static_cast<std::uint8_t>(response))
        ? 1
        : 0;
}

void traffic(const TrafegoZarvo &traffic, unsigned long long *counters)
{
    if (counters == nullptr)
        return;
    counters[0] = traffic.quadrosEnviados;
    counters[1] = traffic.bytesEnviados;
    counters[2] = traffic.quadrosRecebidos;
    counters[3] = traffic.bytesRecebidos;
}

} // namespace zarvo::calls
