#pragma once

#include "transport/CZarvoConexaoBiblioteca.h"

// Maintenance link over the serial library: a serial line, or a modem on it
// (Modem). Changing the port, speed or modem mode while open closes the port.
class CZarvoConexaoSerial final : public CZarvoConexaoBiblioteca
{
public:
    explicit CZarvoConexaoSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);

    quint8 NumPorta() const { return m_numPorta; }
    void setNumPorta(quint8 porta);
    qint32 Velocidade() const { return m_velocidade; }
    void setVelocidade(qint32 velocidade);
    bool Modem() const { return m_modem; }
    void setModem(bool modem);

    bool InicializarPorta() override;
    bool ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
        qint32 protocolo) override;
    // The serial library answers the terminal of the last exchange.
    bool EnviarResposta(qint32 terminal, quint8 resposta) override;
    bool EnviarStringModem(const QByteArray &texto) override;
    qint16 ReceberRetornoModem() override;

private:
    template<typename T> void mudar(T &campo, T valor);

    quint8 m_numPorta = 1;
    qint32 m_velocidade = 9600;
    bool m_modem = false;
};
