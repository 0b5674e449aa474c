/*
 * Carries out the blocking calls by passing them to one TCP link and reducing its results to true
 * or false. InitComm has to succeed before data can be exchanged, as the exchange methods answer
 * false while the link is closed. They also check the terminal number before narrowing it to 16
 * bits.
 */
#include "BlockingInterface.h"

#include "ZarvoStatus.h"

bool BlockingInterface::InitComm(std::int32_t port)
{
    std::string error;
    // Closing first lets InitComm be called again, for instance with another port. The error text
    // is dropped, so the caller learns only whether opening worked.
    m_link.close();
    return m_link.open(port, error);
}

bool BlockingInterface::FinishComm()
{
    m_link.close();
    return true;
}

bool BlockingInterface::SendData(std::int32_t terminal, std::uint8_t command,
    const ZarvoBytes &packet, std::uint8_t packetNumber)
{
    // Without the range check the cast would wrap, and 65536 would address terminal 0.
    if (!m_link.isOpen() || terminal < 0 || terminal > 0xFFFF)
        return false;
    return m_link.link().sendCommand(static_cast<std::uint16_t>(terminal), command, packet.data(),
               packet.size(), packetNumber)
        == ZARVO_ENVIADO;
}

bool BlockingInterface::receive(
    std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet, std::int32_t length, bool ack)
{
    // A negative length would turn into a huge size when cast to size_t.
    if (!m_link.isOpen() || terminal < 0 || terminal > 0xFFFF || length < 0)
        return false;
    ZarvoBytes reply;
    if (m_link.link().requestReply(static_cast<std::uint16_t>(terminal), command,
            static_cast<std::size_t>(length), ack, reply)
        != ZARVO_RECEBIDO)
        return false;
    // The caller's packet is replaced only after a complete success; on failure it keeps its
    // content.
    packet = std::move(reply);
    return true;
}

bool BlockingInterface::ReceiveData(
    std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet, std::int32_t length)
{
    return receive(terminal, command, packet, length, true);
}

bool BlockingInterface::ReceiveDataNoResponse(
    std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet, std::int32_t length)
{
    return receive(terminal, command, packet, length, false);
}

bool BlockingInterface::SendResponse(std::int32_t terminal, std::uint8_t response)
{
    return m_link.isOpen() && terminal >= 0 && terminal <= 0xFFFF
        && m_link.link().sendResponse(static_cast<std::uint16_t>(terminal), response);
}

bool BlockingInterface::Conectado(std::int32_t terminal)
{
    return m_link.isOpen() && terminal >= 0 && terminal <= 0xFFFF
        && m_link.isConnected(static_cast<std::uint16_t>(terminal));
}

void BlockingInterface::DefinirTerminais(const std::vector<TerminalAdmitido> &terminais)
{
    // Passed on whether or not the link is open.
    m_link.server().setAdmission(terminais);
}
