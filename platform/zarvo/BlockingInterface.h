/*
 * Declares the implementation of IBlockingInterface whose calls all go through a single link
 * object, so they share its open or closed state and its port.
 */
#pragma once

#include "ZarvoCom.h"
#include "ZarvoTcpLink.h"

// The COM library's blocking class: the TCP link's blocking exchanges.
class BlockingInterface final : public IBlockingInterface
{
public:
    bool InitComm(std::int32_t port) override;
    bool FinishComm() override;
    bool SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
        std::uint8_t packetNumber) override;
    bool ReceiveData(std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet,
        std::int32_t length) override;
    bool ReceiveDataNoResponse(std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet,
        std::int32_t length) override;
    bool SendResponse(std::int32_t terminal, std::uint8_t response) override;
    bool Conectado(std::int32_t terminal) override;
    std::int32_t Porta() const override { return m_link.port(); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override;

private:
    // Common path of ReceiveData, which passes true for ack, and ReceiveDataNoResponse, which
    // passes false.
    bool receive(std::int32_t terminal, std::uint8_t command, ZarvoBytes &packet,
        std::int32_t length, bool ack);

    // Held by value, so the link lives as long as this object and InitComm reopens the same one.
    zarvo::TcpLink m_link;
};
