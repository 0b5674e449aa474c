#pragma once

#include <ZarvoCom.h>

#include <QDateTime>

#include <memory>

// The run's state of the polling engine's one transport, which the engine
// changes and the links read: the port it was opened on, the event
// library's object of mode 2, the extended offline list on its way through
// it, and whether the engine is stopping. One per run; the run's context
// holds it.
class EstadoTransporte
{
public:
    // The port the transport was last opened on, read from Configuracoes at
    // each opening: the serial port in mode 0, the TCP port in modes 1 and
    // 2; each stays 0 in the other modes. The maintenance links open the
    // same ports.
    struct Porta
    {
        quint8 Serial = 0;
        qint32 VelocidadeSerial = 0;
        qint32 TCPIP = 0;
    };
    const Porta &PortaAberta() const { return m_porta; }
    void RegistrarPortaAberta(const Porta &porta) { m_porta = porta; }

    // The event library's object of mode 2: the polling engine creates it,
    // advises its own event handlers and lets it go; the transport only
    // calls it. Null when there is none.
    IZarvo *ObjetoEventos() const { return m_objetoEventos.get(); }
    void DefinirObjetoEventos(std::unique_ptr<IZarvo> objeto)
    {
        m_objetoEventos = std::move(objeto);
    }
    void SoltarObjetoEventos() { m_objetoEventos.reset(); }

    // An extended offline list (command 136) is on its way to an
    // access-line terminal; such lists go out one terminal at a time. The
    // engine takes the way and frees it; the transport frees it when the
    // library refuses a packet.
    bool EnviandoListaEstendida() const { return m_enviandoListaEstendida; }
    void IniciarListaEstendida() { m_enviandoListaEstendida = true; }
    void EncerrarListaEstendida() { m_enviandoListaEstendida = false; }
    // When the list's second packet was accepted (stamped by the transport);
    // null for none. Forgetting the list frees the way too.
    const QDateTime &UltimoPacoteLista() const { return m_ultimoPacoteLista; }
    void MarcarUltimoPacoteLista(const QDateTime &momento) { m_ultimoPacoteLista = momento; }
    void EsquecerListaEstendida()
    {
        m_enviandoListaEstendida = false;
        m_ultimoPacoteLista = QDateTime();
    }

    // Set while the polling engine stops (from its stop request until it
    // polls again): an exchange with a terminal is then tried once, so that
    // terminals that do not answer cannot hold the program's end up.
    bool Encerrando() const { return m_encerrando; }
    void DefinirEncerrando(bool encerrando) { m_encerrando = encerrando; }

private:
    Porta m_porta;
    std::unique_ptr<IZarvo> m_objetoEventos;
    bool m_enviandoListaEstendida = false;
    QDateTime m_ultimoPacoteLista;
    bool m_encerrando = false;
};
