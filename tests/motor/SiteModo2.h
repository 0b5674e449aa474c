#pragma once

// A site of the simulator program's terminals over the event library: each
// with door 1 without a sensor on relay 1 (opened half a second after its
// relay, closed half a second later), in the database, and the engine that
// polls them. Another connection of the test's own (outra) is closed with
// the engine at the end.

#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"

#include <Conexao.h>

#include <QStringList>

#include <memory>

class SiteModo2 : public Acesso
{
protected:
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        colecao.reset();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        sim.reset();
        if (outra.aberta())
            outra.fechar();
        Acesso::TearDown();
    }
    // Terminals 1 to `terminais` of the simulator, not in the database yet
    // (registrar).
    void prepararSimulador(int terminais = 1)
    {
        sim = std::make_unique<SimProcesso>();
        QString secoes;
        for (int n = 1; n <= terminais; ++n)
            secoes
                += terminalTcp(QStringLiteral("wire %1 1 1 0;walk %1 1 open 500 close 500").arg(n))
                       .replace(
                           QLatin1String("[terminal.1]"), QStringLiteral("[terminal.%1]").arg(n));
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim, secoes));
        m_terminais = terminais;
    }
    // The simulator's terminal registered in the database.
    void registrar(quint8 numero)
    {
        inserirZarvo(numero,
            porta({ { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } }));
    }
    // Terminals 1 to `terminais` of the simulator, in the database; the
    // engine not started, and the people not identified yet
    // (identificacao): the caller's settings for that come first.
    void prepararSite(int terminais = 1)
    {
        ASSERT_NO_FATAL_FAILURE(prepararSimulador(terminais));
        for (int n = 1; n <= terminais; ++n)
            registrar(quint8(n));
    }
    // The engine made and polling, every terminal waiting for a card.
    void iniciarMotor()
    {
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        for (int n = 1; n <= m_terminais; ++n)
            ASSERT_TRUE(chegou(zarvo(n), estEsperaCartao)) << rastro().toStdString();
    }
    // The passages the simulator's terminal 1 counted.
    int passagensNoTerminal()
    {
        const QString r = sim->controle(QStringLiteral("passages 1"));
        return r.startsWith(QLatin1String("OK ")) ? r.mid(3).toInt() : -1;
    }
    // Ana's first card at reader 1 of the simulator's terminal 1: the engine
    // lets her through and the terminal counts her passage.
    void passarAnaNoTerminal()
    {
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar(
            [&] {
                return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                    && passagensNoTerminal() == 1;
            },
            30000))
            << rastro().toStdString();
    }
    QString rastro() const { return gravadora.debug.join(QLatin1Char('\n')); }
    // The Eventos rows, for a failure's message.
    std::string eventosGravados()
    {
        QString r;
        platform::database::Registros l
            = conexao().consultar(QStringLiteral("SELECT Tipo, nZarvo, Observacao FROM Eventos"));
        for (; l.ok() && !l.eof(); l.proximo())
            r += QStringLiteral("%1 %2 [%3]\n")
                     .arg(l.inteiro(QStringLiteral("Tipo")))
                     .arg(l.inteiro(QStringLiteral("nZarvo")))
                     .arg(l.texto(QStringLiteral("Observacao")));
        return r.toStdString();
    }

    std::unique_ptr<SimProcesso> sim;
    platform::database::Conexao outra;
    int m_terminais = 1;
};
