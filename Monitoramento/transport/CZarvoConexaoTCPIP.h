#pragma once

#include "transport/CZarvoConexaoBiblioteca.h"

// Maintenance link over the TCP library: terminals that connect to the port
// the monitor listens on. It has no modem.
class CZarvoConexaoTCPIP final : public CZarvoConexaoBiblioteca
{
public:
    explicit CZarvoConexaoTCPIP(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);

    qint32 NumPorta() const { return m_numPorta; }
    void setNumPorta(qint32 porta) { m_numPorta = porta; }
    qint32 Velocidade() const { return m_velocidade; }
    void setVelocidade(qint32 velocidade) { m_velocidade = velocidade; }
    // Kept for the settings dialogue's sake; a TCP link has no modem.
    bool Modem() const { return m_modem; }
    void setModem(bool modem) { m_modem = modem; }

    bool InicializarPorta() override;
    bool ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
        qint32 protocolo) override;
    bool EnviarResposta(qint32 terminal, quint8 resposta) override;
    // Raise ErroZarvo(-1, "Não implementado nessa classe").
    bool EnviarStringModem(const QByteArray &texto) override;
    qint16 ReceberRetornoModem() override;

private:
    qint32 m_numPorta = 1;
    qint32 m_velocidade = 9600;
    bool m_modem = false;
};
