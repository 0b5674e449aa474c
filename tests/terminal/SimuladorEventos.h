#pragma once

// The simulator program reached over the event library (communication
// mode 2) on a real socket, for the tests of the terminal object.

#include "../CaminhoConstruido.h"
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

// Starts the simulator program with its control channel and the given
// terminal sections, listening on the loopback port given.
inline ::testing::AssertionResult iniciarSimuladorTcp(
    SimProcesso &sim, quint16 porta, const QString &terminais)
{
    if (!sim.iniciar(
            QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n").arg(porta)
            + terminais))
        return ::testing::AssertionFailure() << "the simulator program did not start";
    return ::testing::AssertionSuccess();
}

// The section of terminal 1 on TCP: a keypad terminal whose firmware beeps on
// a release itself, with these setup commands of the simulator (none when
// empty).
inline QString terminalTcp(const QString &setup = {})
{
    QString secao = QStringLiteral("[terminal.1]\nlink=tcp\nprofile=classico\nfirmware=8.79\n");
    if (!setup.isEmpty())
        secao += QStringLiteral("setup=\"%1\"\n").arg(setup);
    return secao;
}

// Starts the simulator on a free loopback port with the given terminal
// sections and brings the context's event library up towards it, its events
// going to the given sink. The caller waits for the connections it needs.
inline ::testing::AssertionResult ligarSimuladorEventos(
    ContextoMonitor &contexto, SimProcesso &sim, const QString &terminais, IEventos *eventos)
{
    garantirAplicacao();
    const quint16 porta = portaLivre();
    if (auto r = iniciarSimuladorTcp(sim, porta, terminais); !r)
        return r;
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    contexto.Estado().DefinirObjetoEventos(
        zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH)));
    if (!contexto.Estado().ObjetoEventos())
        return ::testing::AssertionFailure() << "the event library did not load";
    contexto.Estado().ObjetoEventos()->Advise(eventos);
    if (modZarvo2K::InicializarComunicacao(contexto, porta, 9600) != 1)
        return ::testing::AssertionFailure() << "the event library did not start";
    return ::testing::AssertionSuccess();
}

// Starts the simulator on a free loopback port with the given terminal
// sections for a collection that brings the event library up itself: the
// port goes to Configuracoes, the context to mode 2 with the library to load
// and to real time, as the simulator runs on it. The terminals go into the
// database with the simulator's address (EnderecoIP 127.0.0.1), the only one
// the port admits.
inline ::testing::AssertionResult prepararSimuladorModo2(ContextoMonitor &contexto,
    platform::database::Conexao &banco, SimProcesso &sim, const QString &terminais)
{
    garantirAplicacao();
    const quint16 porta = portaLivre();
    const platform::database::Execucao r
        = banco.executar(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?, Comunicacao = ?"),
            { porta, ContextoMonitor::ComunicacaoTCPLib });
    if (!r.ok())
        return ::testing::AssertionFailure() << r.erro.mensagem.toStdString();
    if (auto iniciado = iniciarSimuladorTcp(sim, porta, terminais); !iniciado)
        return iniciado;
    contexto.DefinirFabricaZarvoInterface([] {
        return zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH));
    });
    contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    contexto.DefinirRelogio(nullptr);
    return ::testing::AssertionSuccess();
}

// Runs the event loop until the terminal is in the state; the simulator
// program's terminals on real time are given 30 s.
inline ::testing::AssertionResult chegou(const CZarvo &z, qint32 estado)
{
    if (esperar([&] { return z.EstadoAtual() == estado; }, 30000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "terminal " << int(z.Configuracao().Numero)
                                         << " in state " << z.EstadoAtual() << ", not " << estado;
}
