/*
 * Runs exchanges with terminals over a frame transport and turns their outcome into status codes.
 * sendCommand and requestReply check their input and that the terminal is reachable, send a frame
 * with a fresh sequence number, then wait until a deadline for the answer with the same terminal
 * and number. sendResponse sends without waiting. The terminal of the last command or request sent
 * is remembered, so that a later response can be addressed to it.
 */
#include "ZarvoBlockingLink.h"

#include "ZarvoStatus.h"

namespace zarvo {

BlockingLink::BlockingLink(BlockingTransport &transport)
    : m_transport(transport)
{ }

// The number is one byte and comes round again after 256 frames; it serves to tell an answer from
// recent stale ones.
std::uint8_t BlockingLink::nextSequence()
{
    return ++m_sequence;
}

// Adds the time the bytes take on the line: 480 bytes at 960 bytes per second add 500 ms. A speed
// of zero or less adds nothing. The product is taken in long long so that a large size does not
// overflow an int.
Clock::time_point BlockingLink::deadlineFor(int baseMs, std::size_t bytes) const
{
    const int bps = m_transport.bytesPerSecond();
    const long long lineMs = bps > 0 ? static_cast<long long>(bytes) * 1000 / bps : 0;
    return Clock::now() + std::chrono::milliseconds(baseMs + lineMs);
}

std::optional<Frame> BlockingLink::awaitAnswer(
    std::uint16_t terminal, std::uint8_t sequence, Clock::time_point deadline)
{
    std::vector<Frame> frames;
    // The body runs once even if sending used up the whole deadline, so the transport is still
    // asked for an answer.
    do {
        frames.clear();
        m_transport.receive(remainingMs(deadline), frames);
        for (Frame &frame : frames) {
            if (frame.type == FrameType::Ticket) {
                // This link polls; a terminal that pushes is told no, and keeps its record.
                Frame no { FrameType::TicketAnswer, frame.terminal, frame.command, frame.packet,
                    frame.sequence, { 0 } };
                m_transport.sendFrame(no, Clock::now() + std::chrono::milliseconds(kAckWaitMs));
                continue;
            }
            const bool answer = frame.type == FrameType::Ack || frame.type == FrameType::Nak
                || frame.type == FrameType::Reply || frame.type == FrameType::NoData;
            // Anything else, or an answer to an earlier call that gave up, is stale.
            if (answer && frame.terminal == terminal && frame.sequence == sequence)
                return std::move(frame);
        }
    } while (remainingMs(deadline) > 0);
    return std::nullopt;
}

int BlockingLink::sendCommand(std::uint16_t terminal, std::uint8_t command,
    const std::uint8_t *data, std::size_t size, std::uint8_t packet)
{
    if (size > kMaxPayload || (size > 0 && data == nullptr))
        return ZARVO_NADA_FEITO;
    if (!m_transport.reachable(terminal))
        return ZARVO_NAO_CONECTADO;
    Frame frame { FrameType::Command, terminal, command, packet, nextSequence(), {} };
    if (size > 0)
        frame.payload.assign(data, data + size);
    const auto deadline = deadlineFor(kAckWaitMs, size + kHeaderSize + kTrailerSize);
    if (!m_transport.sendFrame(frame, deadline))
        return ZARVO_FALHA_LINHA;
    // Recorded only after the frame went out, so a failed send does not redirect a later response.
    m_lastTerminal = terminal;
    const auto answer = awaitAnswer(terminal, frame.sequence, deadline);
    if (!answer)
        return ZARVO_SEM_CONFIRMACAO;
    // awaitAnswer also lets Reply and NoData through; for a command, anything but Ack counts as
    // refused.
    return answer->type == FrameType::Ack ? ZARVO_ENVIADO : ZARVO_RECUSADO;
}

int BlockingLink::requestReply(std::uint16_t terminal, std::uint8_t code, std::size_t length,
    bool acknowledge, std::vector<std::uint8_t> &reply)
{
    if (length > kMaxPayload)
        return ZARVO_NADA_FEITO;
    if (!m_transport.reachable(terminal))
        return ZARVO_NAO_CONECTADO;
    // The wanted length travels as three bytes, high byte first: 300 goes out as 00 01 2C.
    const auto wanted = static_cast<std::uint32_t>(length);
    Frame request { FrameType::Request, terminal, code, 0, nextSequence(),
        { static_cast<std::uint8_t>(wanted >> 16), static_cast<std::uint8_t>(wanted >> 8),
            static_cast<std::uint8_t>(wanted) } };
    // Counts both directions: two headers and trailers, the request's 3 payload bytes and the
    // expected reply.
    const auto deadline = deadlineFor(kReplyWaitMs, length + 2 * (kHeaderSize + kTrailerSize) + 3);
    if (!m_transport.sendFrame(request, deadline))
        return ZARVO_FALHA_LINHA;
    m_lastTerminal = terminal;
    const auto answer = awaitAnswer(terminal, request.sequence, deadline);
    if (!answer)
        return ZARVO_SEM_RESPOSTA;
    if (answer->type == FrameType::NoData || answer->type == FrameType::Nak)
        return ZARVO_SEM_DADOS;
    if (answer->type != FrameType::Reply || answer->command != code
        || answer->payload.size() != length) {
        // Tell the terminal the reply was not taken, so that it keeps what it sent.
        Frame no { FrameType::Nak, terminal, answer->command, 0, answer->sequence, {} };
        m_transport.sendFrame(no, Clock::now() + std::chrono::milliseconds(kAckWaitMs));
        return ZARVO_RESPOSTA_INVALIDA;
    }
    // Without acknowledge the terminal gets no confirmation here; the caller can give its own
    // afterwards through sendResponse.
    if (acknowledge) {
        Frame ack { FrameType::Ack, terminal, code, 0, answer->sequence, {} };
        m_transport.sendFrame(ack, Clock::now() + std::chrono::milliseconds(kAckWaitMs));
    }
    reply = std::move(answer->payload);
    return ZARVO_RECEBIDO;
}

// True means only that the frame was sent, as no answer is awaited.
bool BlockingLink::sendResponse(std::uint16_t terminal, std::uint8_t response)
{
    if (!m_transport.reachable(terminal))
        return false;
    Frame frame { FrameType::Response, terminal, 0, 0, nextSequence(), { response } };
    return m_transport.sendFrame(frame, Clock::now() + std::chrono::milliseconds(kAckWaitMs));
}

} // namespace zarvo
