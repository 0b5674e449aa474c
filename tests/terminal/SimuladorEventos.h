#pragma once

// The simulator program reached over the event library (communication
// mode 2) on a real socket, for the tests of the terminal object.

#include "../zarvo/SimProcesso.h"
#include "AmbienteTerminal.h"

#include <ZarvoBibliotecas.h>

#include <gtest/gtest.h>

// The bytes an event of the library carries.
inline QByteArray bytesDoEvento(const ZarvoBytes &d)
{
    return QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
}

// Event handlers that only count the connections; a test overrides the
// events its path needs.
class EventosSimulador : public IEventos
{
public:
    int conectados = 0;

    void Ack(std::int32_t, std::uint8_t) override { }
    void Nack(std::int32_t, std::uint8_t) override { }
    void Timeout(std::int32_t, std::uint8_t) override { }
    void Data(std::int32_t, std::uint8_t, const ZarvoBytes &) override { }
    void Ticket(std::int32_t, const ZarvoBytes &, bool &) override { }
    void Connected(std::int32_t) override { ++conectados; }
    void Disconnected(std::int32_t) override { }
};

// Starts the simulator on a free loopback port with the given terminal
// sections and brings the context's event library up towards it, its events
// going to the given sink. The caller waits for the connections it needs.
inline ::testing::AssertionResult ligarSimuladorEventos(
    ContextoMonitor &contexto, SimProcesso &sim, const QString &terminais, IEventos *eventos)
{
    garantirAplicacao();
    const quint16 porta = portaLivre();
    if (!sim.iniciar(
            QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n").arg(porta)
            + terminais))
        return ::testing::AssertionFailure() << "the simulator program did not start";
    contexto.Comunicacao = ContextoMonitor::ComunicacaoTCPLib;
    contexto.ZarvoTCPLib = zarvo::criarZarvoInterface(QStringLiteral(ZARVOCOM_PATH));
    if (!contexto.ZarvoTCPLib)
        return ::testing::AssertionFailure() << "the event library did not load";
    contexto.ZarvoTCPLib->Advise(eventos);
    if (modZarvo2K::InicializarComunicacao(contexto, porta, 9600) != 1)
        return ::testing::AssertionFailure() << "the event library did not start";
    return ::testing::AssertionSuccess();
}
