// The monitor program and the simulator program on the demo site's database
// of either engine (a SQLite file, or a PostgreSQL server's database): the
// fixture of the tests that run a whole station, with what they read back
// from it (its traces, the frames each terminal received, the releases
// matched to their cards).
#pragma once

#include "../../bench/distante/Retardador.h"
#include "../CaminhoConstruido.h"
#include "../PortaLivre.h"
#include "../QuadrosDoSimulador.h"
#include "SiteLivre.h"
#include "TesteDosProgramas.h"

#include <EstacaoMonitor.h>
#include <SimuladorTerminais.h>
#include <SiteDemo.h>
#include <shared/RastrosGuardados.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace teste {

using platform::database::ParametrosConexao;

// How long a person waits at a door for the answer to a card: no door
// opens later than this after its card.
constexpr qint64 kPrazoCartaoMs = 5000;
// The people the door answers at once (Dan is greeted on the display a few
// seconds first): Ana, Bruno, Carla, Eva.
const QStringList kCartoesSemSaudacao { QStringLiteral("1001"), QStringLiteral("1002"),
    QStringLiteral("1003"), QStringLiteral("1005") };

class ProgramaEstacao : public teste::TesteDosProgramas
{
protected:
    ProgramaEstacao()
        : TesteDosProgramas("tst_e2e")
    { }

    void SetUp() override
    {
        teste::TesteDosProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        porta = teste::portaLivre();
        ASSERT_NE(porta, 0);
    }
    void TearDown() override
    {
        estacao.reset();
        simulador.reset();
        rele.reset();
        teste::TesteDosProgramas::TearDown();
    }

    // The demo site in the test's database (on PostgreSQL a copy by the
    // programs' name), the simulator program playing the terminals given
    // and a station serving them alone, each taken through its configuration.
    void abrir(const QList<int> &terminais)
    {
        ASSERT_NO_FATAL_FAILURE(
            teste::CriarSiteLivre(conexao(), pasta.filePath(QStringLiteral("export.txt")), porta));
        const ParametrosConexao p = bancoDosProgramas();
        ASSERT_FALSE(HasFailure());
        parametros = p;
        if (rele) {
            // The programs reach the server through the test's relay.
            ParametrosConexao pelaRede = p;
            pelaRede.local = QStringLiteral("127.0.0.1:%1").arg(rele->porta());
            ASSERT_NO_FATAL_FAILURE(teste::RegistrarSite(pelaRede));
        } else {
            ASSERT_NO_FATAL_FAILURE(teste::RegistrarSite(p));
        }
        simulador = std::make_unique<SimuladorTerminais>(
            portaris::teste::CaminhoConstruido(ZARVO_SIM_PATH),
            pasta.filePath(QStringLiteral("sim")));
        QString erro;
        ASSERT_TRUE(simulador->iniciar(teste::CenarioSiteLivre(QStringLiteral("127.0.0.1"), porta,
                                           simulador->controle(), terminais),
            &erro))
            << erro.toStdString();
        QList<int> outros;
        for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados())
            if (!terminais.contains(t.numero))
                outros << t.numero;
        estacao = std::make_unique<EstacaoMonitor>(
            EstacaoMonitor::Opcoes { portaris::teste::CaminhoConstruido(PORTARIS_MON),
                pasta.filePath(QStringLiteral("estacao")),
                pasta.filePath(QStringLiteral("site/registry.ini")), outros,
                QStringLiteral("127.0.0.1") });
        ASSERT_TRUE(estacao->iniciar(&erro)) << erro.toStdString();
        ASSERT_TRUE(esperarCondicao([&] { return estacao->configurados(terminais); }, 90000))
            << estacao->rastro().right(4000).toStdString();
    }

    QString controlar(const QString &comando) const { return simulador->controlar(comando); }
    qint64 contar(const QString &sql) { return valor(sql).toLongLong(); }
    // Every trace of the station's starts, the kept ones and the last, whole.
    QByteArray rastros() const
    {
        QByteArray todos;
        for (const QString &arquivo : RastrosGuardados::EmOrdem(estacao->pasta())) {
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly))
                todos += f.readAll();
        }
        return todos;
    }
    // What the station last did, for a failure's message.
    std::string fim() const
    {
        return estacao->saida().right(2000).toStdString() + "\n--- trace ---\n"
            + estacao->rastro().right(6000).toStdString();
    }
    // The frames the terminal received after the first `desde` ones, oldest
    // first; how many it received so far.
    qint64 quadrosRecebidos(int terminal) const
    {
        return controlar(QStringLiteral("log %1 count").arg(terminal))
            .section(QLatin1Char(' '), 1, 1)
            .toLongLong();
    }
    QList<QuadroRecebido> quadrosDesde(int terminal, qint64 desde) const
    {
        const qint64 total = quadrosRecebidos(terminal);
        return teste::quadrosDoLog(controlar(QStringLiteral("log %1").arg(terminal)), total, desde);
    }
    // The moments the terminal took a relay command (a release going out)
    // after its first `desde` frames.
    QList<QDateTime> relesDesde(int terminal, qint64 desde) const
    {
        QList<QDateTime> momentos;
        for (const QuadroRecebido &q : quadrosDesde(terminal, desde))
            if (q.tipo == QLatin1String("command") && q.codigo == 1)
                momentos.append(q.momento);
        return momentos;
    }
    // The trace's lines of the terminal that end a card read: released,
    // refused or not decided.
    QList<QByteArray> veredictos(int terminal) const
    {
        const QByteArray zarvo = QStringLiteral("(Zarvo: %1)").arg(terminal).toLatin1();
        QList<QByteArray> linhas;
        for (const QByteArray &linha : rastros().split('\n'))
            if (linha.contains(zarvo)
                && (linha.contains("ACESSO_LIB") || linha.contains("ACESSO_NEG")
                    || linha.contains("not decided") || linha.contains("not released")))
                linhas << linha;
        return linhas;
    }
    // Each release (the moment its relay command reached the terminal)
    // matched to a card of its own read at most limiteMs before it, the
    // earliest one free (the reads need not be decided in the order they
    // came): the releases left without one, as "release at T: no card
    // within L ms".
    static QStringList liberacoesTardias(
        const QList<QDateTime> &cartoes, QList<QDateTime> reles, qint64 limiteMs)
    {
        std::sort(reles.begin(), reles.end());
        QList<bool> tomado(cartoes.size(), false);
        QStringList tardias;
        for (const QDateTime &rele : reles) {
            qsizetype escolhido = -1;
            for (qsizetype i = 0; i < cartoes.size() && escolhido < 0; ++i)
                if (!tomado[i] && cartoes[i].msecsTo(rele) <= limiteMs
                    && cartoes[i].msecsTo(rele) >= -50)
                    escolhido = i;
            if (escolhido >= 0) {
                tomado[escolhido] = true;
                continue;
            }
            tardias << QStringLiteral("release at %1: no card of its own within %2 ms")
                           .arg(rele.toString(Qt::ISODateWithMs))
                           .arg(limiteMs);
        }
        return tardias;
    }

    // Between the monitor program and the PostgreSQL server, when a test
    // starts it before abrir().
    std::unique_ptr<Retardador> rele;
    // The database the programs open (on PostgreSQL, their copy of the
    // test's), as abrir() registered it for them, the relay left aside.
    ParametrosConexao parametros;
    quint16 porta = 0;
    std::unique_ptr<SimuladorTerminais> simulador;
    std::unique_ptr<EstacaoMonitor> estacao;
};

} // namespace teste
