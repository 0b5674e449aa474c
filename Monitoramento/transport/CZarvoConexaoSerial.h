#pragma once

#include "IZarvoConexao.h"

#include <ZarvoBibliotecas.h>

#include <memory>

// Maintenance link over the serial library: a serial line, or a modem on it
// (Modem). Changing the port, speed or modem mode while open closes the port.
class CZarvoConexaoSerial final : public IZarvoConexao
{
public:
    CZarvoConexaoSerial();
    explicit CZarvoConexaoSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
    ~CZarvoConexaoSerial() override;
    CZarvoConexaoSerial(const CZarvoConexaoSerial &) = delete;
    CZarvoConexaoSerial &operator=(const CZarvoConexaoSerial &) = delete;

    quint8 NumPorta() const { return m_numPorta; }
    void setNumPorta(quint8 porta);
    qint32 Velocidade() const { return m_velocidade; }
    void setVelocidade(qint32 velocidade);
    bool Modem() const { return m_modem; }
    void setModem(bool modem);

    bool PortaAberta() const override { return m_portaAberta; }
    void setPortaAberta(bool aberta) override { m_portaAberta = aberta; }
    bool InicializarPorta() override;
    bool FinalizarPorta() override;
    bool Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho) override;
    bool Receber(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho) override;
    bool ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
                              qint32 protocolo) override;
    // The serial library answers the terminal of the last exchange.
    bool EnviarResposta(qint32 terminal, quint8 resposta) override;
    bool EnviarStringModem(const QByteArray &texto) override;
    qint16 ReceberRetornoModem() override;

private:
    template<typename T>
    void mudar(T &campo, T valor);

    std::shared_ptr<zarvo::BibliotecaZarvo> m_biblioteca;
    quint8 m_numPorta = 1;
    qint32 m_velocidade = 9600;
    bool m_modem = false;
    bool m_portaAberta = false;
};
