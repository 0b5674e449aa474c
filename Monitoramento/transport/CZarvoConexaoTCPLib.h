#pragma once

#include "transport/IZarvoConexao.h"

#include <QString>

#include <functional>
#include <memory>

// Maintenance link over the event library's blocking class (BlockingInterface),
// whose object the adapter creates with itself. When the library cannot be
// loaded the adapter still exists: the receives give false and every other
// call raises the loading error (zarvo::ErroBiblioteca), so that a site
// without that library can still use its serial and TCP links.
class CZarvoConexaoTCPLib final : public IZarvoConexao
{
public:
    explicit CZarvoConexaoTCPLib(std::function<std::unique_ptr<IBlockingInterface>()> fabrica);
    ~CZarvoConexaoTCPLib() override;
    CZarvoConexaoTCPLib(const CZarvoConexaoTCPLib &) = delete;
    CZarvoConexaoTCPLib &operator=(const CZarvoConexaoTCPLib &) = delete;

    qint32 NumPorta() const { return m_numPorta; }
    void setNumPorta(qint32 porta) { m_numPorta = porta; }
    // Not read: kept alongside the other adapters' settings.
    qint32 Velocidade() const { return m_velocidade; }
    void setVelocidade(qint32 velocidade) { m_velocidade = velocidade; }
    bool Modem() const { return m_modem; }
    void setModem(bool modem) { m_modem = modem; }
    // Why the library object could not be created; empty when it exists.
    const QString &ErroCriacao() const { return m_erroCriacao; }

    bool PortaAberta() const override { return m_portaAberta; }
    void setPortaAberta(bool aberta) override { m_portaAberta = aberta; }
    bool InicializarPorta() override;
    bool FinalizarPorta() override;
    bool Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho) override;
    bool EnviarBuffer(qint32 terminal, qint32 comando, ZarvoBytes &dados, qint32 tamanho) override;
    bool ReceberBuffer(qint32 terminal, qint32 comando, ZarvoBytes &dados, qint32 tamanho) override;
    bool Receber(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho) override;
    bool ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
        qint32 protocolo) override;
    bool EnviarResposta(qint32 terminal, quint8 resposta) override;
    // Raise ErroZarvo(-1, "Não implementado nessa classe").
    bool EnviarStringModem(const QByteArray &texto) override;
    qint16 ReceberRetornoModem() override;

    // True when the terminal is connected to the listening port.
    bool VerificarConexao(qint32 terminal);

private:
    IBlockingInterface &objeto();

    std::unique_ptr<IBlockingInterface> m_objeto;
    QString m_erroCriacao;
    qint32 m_numPorta = 1;
    qint32 m_velocidade = 9600;
    bool m_modem = false;
    bool m_portaAberta = false;
};
