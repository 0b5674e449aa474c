// The monitor program of a station on a PostgreSQL server of its own, the
// demo site's entrance (T1) served by the simulator program, the person
// passing it: the server ends the monitor's session (pg_terminate_backend),
// then restarts (pg_ctl restart), both while the monitor is idle. The first
// card after each event is answered and its passage stored; the monitor
// stays up and says what happened. Headless, and on a station's desktop
// (Xvfb with openbox), where no message box may hold the doors.

#include "../CaminhoConstruido.h"
#include "../Client/TelaComGerenciador.h"
#include "../PortaLivre.h"
#include "../ServidorProprio.h"
#include "../VariavelDeAmbiente.h"
#include "../database/BancoDeTeste.h"
#include "SiteLivre.h"

#include <EstacaoMonitor.h>
#include <SimuladorTerminais.h>
#include <SiteDemo.h>
#include <Transacao.h>
#include <modDataBaseConexao.h>
#include <modRegistry.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace {

using platform::database::Conexao;
using platform::database::ParametrosConexao;

enum class Tela { Nenhuma, ComGerenciador };

std::string nomeDaTela(const ::testing::TestParamInfo<Tela> &info)
{
    return info.param == Tela::Nenhuma ? "Headless" : "XvfbOpenbox";
}

class ServidorReiniciado : public ::testing::TestWithParam<Tela>
{
protected:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            m_aplicacao.emplace(m_argc, m_argv);
        if (!teste::ServidorProprio::disponivel()) {
            if (teste::BancoDeTeste::postgreSQLObrigatorio())
                FAIL() << "no PostgreSQL server binaries";
            GTEST_SKIP() << "no PostgreSQL server binaries";
        }
        if (GetParam() == Tela::ComGerenciador) {
            QString motivo;
            if (!m_tela.iniciar(&motivo))
                GTEST_SKIP() << "no desktop: " << motivo.toStdString();
        }
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("site")));
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("site"))));
        QString erro;
        ASSERT_TRUE(m_servidor.iniciar(pasta.filePath(QStringLiteral("pg")), &erro))
            << erro.toStdString();
        ASSERT_NO_FATAL_FAILURE(prepararSite());
        ASSERT_NO_FATAL_FAILURE(abrirEstacao());
    }
    void TearDown() override
    {
        estacao.reset();
        simulador.reset();
        m_banco.fechar();
    }

    ParametrosConexao parametros() const
    {
        ParametrosConexao p;
        p.provedor = QStringLiteral("SQLOLEDB.1");
        p.local = QStringLiteral("127.0.0.1:") + m_servidor.porta();
        p.usuario = m_servidor.usuario();
        p.banco = QStringLiteral("portaris");
        return p;
    }

    // The demo site made by the build's tool on the server, everyone let
    // through every door at any hour.
    void prepararSite()
    {
        QProcess criar;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PORTARIS_DB_USER"), m_servidor.usuario());
        criar.setProcessEnvironment(ambiente);
        criar.setProcessChannelMode(QProcess::MergedChannels);
        criar.start(portaris::teste::CaminhoConstruido(PORTARIS_DB),
            { QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("postgresql"),
                QStringLiteral("--location"), parametros().local, QStringLiteral("--database"),
                QStringLiteral("portaris") });
        ASSERT_TRUE(criar.waitForFinished(120000));
        ASSERT_EQ(criar.exitCode(), 0) << criar.readAll().toStdString();
        porta = teste::portaLivre();
        ASSERT_TRUE(m_banco.abrir(parametros()).ok());
        ASSERT_NO_FATAL_FAILURE(
            teste::CriarSiteLivre(m_banco, pasta.filePath(QStringLiteral("export.txt")), porta));
        ASSERT_NO_FATAL_FAILURE(teste::RegistrarSite(parametros()));
    }

    // The station with the entrance alone, on the test's display when it has
    // one, T1 configured.
    void abrirEstacao()
    {
        const QString base = pasta.filePath(QStringLiteral("estacao"));
        simulador = std::make_unique<SimuladorTerminais>(
            portaris::teste::CaminhoConstruido(ZARVO_SIM_PATH), base + QStringLiteral("/sim"));
        QString erro;
        ASSERT_TRUE(simulador->iniciar(teste::CenarioSiteLivre(QStringLiteral("127.0.0.1"), porta,
                                           simulador->controle(), { SiteDemo::T1 }),
            &erro))
            << erro.toStdString();
        QStringList ambiente;
        if (GetParam() == Tela::ComGerenciador)
            ambiente << QStringLiteral("QT_QPA_PLATFORM=xcb")
                     << QStringLiteral("DISPLAY=") + m_tela.display();
        estacao = std::make_unique<EstacaoMonitor>(EstacaoMonitor::Opcoes {
            portaris::teste::CaminhoConstruido(PORTARIS_MON), base + QStringLiteral("/monitor"),
            pasta.filePath(QStringLiteral("site/registry.ini")),
            { SiteDemo::T2, SiteDemo::T3, SiteDemo::T4, SiteDemo::T5, SiteDemo::T6 },
            QStringLiteral("127.0.0.1"), ambiente });
        ASSERT_TRUE(estacao->iniciar(&erro)) << erro.toStdString();
        ASSERT_TRUE(esperarCondicao([&] { return estacao->configurados({ SiteDemo::T1 }); }, 60000))
            << estacao->rastro().right(4000).toStdString();
    }

    // Ana's passages at the entrance, read on the test's own connection,
    // opened again when the server ended it; -1 while it cannot be read.
    qint64 passagens()
    {
        auto r = m_banco.consultar(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ?"), { SiteDemo::T1 });
        if (!r.ok()) {
            m_banco.fechar();
            if (!m_banco.abrir(parametros()).ok())
                return -1;
            r = m_banco.consultar(
                QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ?"),
                { SiteDemo::T1 });
        }
        return r.ok() && !r.vazio() ? r.valor(0).toLongLong() : -1;
    }
    // A card at the entrance, answered and its passage stored.
    ::testing::AssertionResult passar(qint64 esperadas)
    {
        const QString r = simulador->controlar(QStringLiteral("card 1 1 1001"));
        if (!r.startsWith(QLatin1String("OK")))
            return ::testing::AssertionFailure() << "the simulator: " << r.toStdString();
        if (esperarCondicao([&] { return passagens() == esperadas; }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << passagens() << " passages, not " << esperadas << "; monitor "
            << (estacao->rodando() ? "running" : "ended") << "\n"
            << estacao->saida().right(3000).toStdString() << "\n"
            << estacao->rastro().right(4000).toStdString();
    }

    // Ends every session the monitor holds on the server (its own and its
    // readers'), as an administrator's pg_terminate_backend does.
    bool terminarSessoes()
    {
        auto r = m_banco.consultar(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
            "datname = 'portaris' AND pid <> pg_backend_pid() AND application_name LIKE "
            "'portaris%') t"));
        return r.ok() && !r.vazio() && r.valor(0).toInt() > 0;
    }
    bool reiniciarServidor(QString *erro) { return m_servidor.reiniciar(erro); }
    bool sinalizarServidor(int sinal) { return m_servidor.sinalizar(sinal); }
    // The monitor's output lines of refused cards at the entrance.
    qsizetype recusados() const
    {
        return estacao->saida().count("terminal 1, card 1001: ACESSO_NEG");
    }

    QTemporaryDir pasta;
    quint16 porta = 0;
    std::unique_ptr<SimuladorTerminais> simulador;
    std::unique_ptr<EstacaoMonitor> estacao;

private:
    int m_argc = 1;
    char m_nome[24] = "tst_ServidorReiniciado";
    char *m_argv[2] = { m_nome, nullptr };
    std::optional<QCoreApplication> m_aplicacao;
    teste::TelaComGerenciador m_tela;
    std::optional<teste::VariavelDeAmbiente> m_home;
    teste::ServidorProprio m_servidor;
    Conexao m_banco;
};

TEST_P(ServidorReiniciado, TheFirstCardAfterTheServerEndedTheSessionOrRestartedIsAnswered)
{
    ASSERT_TRUE(passar(1));

    // An administrator ends the monitor's sessions; the server stays up.
    ASSERT_TRUE(terminarSessoes()) << "no session of the monitor ended";
    ASSERT_TRUE(passar(2));

    // The server restarts (down about a second) while the monitor is idle.
    QString erro;
    ASSERT_TRUE(reiniciarServidor(&erro)) << erro.toStdString();
    ASSERT_TRUE(passar(3));

    EXPECT_TRUE(estacao->rodando());
    const QByteArray saida = estacao->saida();
    EXPECT_TRUE(saida.contains("The connection to the database")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("fechado automaticamente")) << saida.toStdString();
    EXPECT_TRUE(estacao->parar());
}

// The whole server stops answering (every process of it stopped: a paused
// machine, a stalled disk, a path that drops packets) while a card comes at
// the entrance every few seconds. The monitor bounds its calls on its own
// side: each card is answered, refused with its reason, while the server is
// silent; none opens the door when the server goes on; and the card after
// that passes, every passage stored once.
TEST_P(ServidorReiniciado, CardsWhileTheWholeServerStopsAnsweringAreRefusedAndNoneOpensLate)
{
    ASSERT_TRUE(passar(1));
    ASSERT_TRUE(sinalizarServidor(SIGSTOP));
    bool parado = true;
    const auto continuar = qScopeGuard([&] {
        if (parado)
            (void)sinalizarServidor(SIGCONT);
    });
    // The test's own connection stops with the server: only the monitor's
    // output and the simulator are asked meanwhile.
    for (qsizetype cartao = 1; cartao <= 4; ++cartao) {
        ASSERT_TRUE(
            simulador->controlar(QStringLiteral("card 1 1 1001")).startsWith(QLatin1String("OK")));
        ASSERT_TRUE(esperarCondicao([&] { return recusados() >= cartao; }, 20000))
            << "card " << cartao << " unanswered\n"
            << estacao->saida().right(3000).toStdString() << "\n"
            << estacao->rastro().right(3000).toStdString();
    }
    EXPECT_TRUE(estacao->saida().contains("did not answer within"))
        << estacao->saida().right(3000).toStdString();
    parado = false;
    ASSERT_TRUE(sinalizarServidor(SIGCONT));

    ASSERT_TRUE(passar(2));
    EXPECT_EQ(recusados(), 4);
    EXPECT_TRUE(estacao->rodando());
    EXPECT_TRUE(estacao->parar());
    EXPECT_EQ(passagens(), 2) << "a card of the silence opened the door";
}

INSTANTIATE_TEST_SUITE_P(
    Telas, ServidorReiniciado, ::testing::Values(Tela::Nenhuma, Tela::ComGerenciador), nomeDaTela);

} // namespace
