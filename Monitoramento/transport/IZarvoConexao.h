#pragma once

#include <ZarvoCom.h>

#include <QByteArray>

// A maintenance link to terminals: what a terminal's command object
// (CZarvoGerenciador) talks through. Three adapters implement it over the
// serial library (line and modem), the TCP library and the event library's
// blocking class. Payload texts hold one byte per character. Failures of the
// libraries are results (false, or the modem's code); members a link kind
// does not have raise ErroZarvo(-1). The bodies here do nothing and give 0.
class IZarvoConexao
{
public:
    virtual ~IZarvoConexao() = default;

    virtual bool PortaAberta() const { return false; }
    virtual void setPortaAberta(bool) { }
    virtual bool InicializarPorta() { return false; }
    virtual bool FinalizarPorta() { return false; }
    virtual bool Enviar(
        qint32 /*terminal*/, qint32 /*comando*/, QByteArray /*dados*/, qint32 /*tamanho*/)
    {
        return false;
    }
    virtual bool EnviarBuffer(
        qint32 /*terminal*/, qint32 /*comando*/, ZarvoBytes & /*dados*/, qint32 /*tamanho*/)
    {
        return false;
    }
    virtual bool ReceberBuffer(
        qint32 /*terminal*/, qint32 /*comando*/, ZarvoBytes & /*dados*/, qint32 /*tamanho*/)
    {
        return false;
    }
    virtual bool Receber(
        qint32 /*terminal*/, qint32 /*comando*/, QByteArray & /*dados*/, qint32 /*tamanho*/)
    {
        return false;
    }
    virtual bool ReceberENaoResponder(qint32 /*terminal*/, qint32 /*comando*/,
        QByteArray & /*dados*/, qint32 /*tamanho*/, qint32 /*protocolo*/)
    {
        return false;
    }
    virtual bool EnviarResposta(qint32 /*terminal*/, quint8 /*resposta*/) { return false; }
    virtual bool EnviarStringModem(const QByteArray & /*texto*/) { return false; }
    virtual qint16 ReceberRetornoModem() { return 0; }
};
