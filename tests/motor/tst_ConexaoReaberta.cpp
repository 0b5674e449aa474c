// The run's database connection lost while the terminals are served: the
// server ends the session (a restart, pg_terminate_backend), or the database
// stays out of reach for a while. The connection is opened again as soon as
// the database takes it, the person after the event is answered (decided
// when the database is back, refused with the reason while it is not), and
// what waited in the station's journal meanwhile is stored once the
// connection is back, not at the next start; nothing waits on an operator.
// Against the simulator program over the event library, on databases of
// both engines.

#include "../RegistroCapturado.h"
#include "SiteModo2.h"

#include "motor/GravadorRegistros.h"

#include <modInternacional.h>

#include <QFile>
#include <QScopeGuard>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

using platform::database::Conexao;
using platform::database::TipoErro;

// How the database goes away.
enum class Queda {
    // PostgreSQL: the server ends the session, and takes a new one at once
    // (what a restart that is over leaves, or pg_terminate_backend).
    SessaoEncerrada,
    // PostgreSQL: the session ended and no new one taken for a while.
    ServidorFora,
    // SQLite: the connection gone and its file out of reach for a while.
    ArquivoFora,
};

class ConexaoReaberta : public SiteModo2
{
protected:
    // Terminals 1 to `terminais`, every event type recorded; the engine
    // polling them, which opens its connection again.
    void iniciar(int terminais = 1)
    {
        ASSERT_NO_FATAL_FAILURE(prepararSite(terminais));
        for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
            tipo.Gravar = true;
        identificacao();
        ambiente->contexto->DefinirReabreConexao(true);
        ASSERT_NO_FATAL_FAILURE(iniciarMotor());
        if (postgres()) {
            // The server's own database: the test's database can be closed
            // to new connections only from outside it.
            platform::database::ParametrosConexao p = m_banco->parametros();
            p.banco = QStringLiteral("postgres");
            ASSERT_TRUE(outra.abrir(p).ok());
        }
    }
    // The database goes away as the case says, while the engine is idle.
    void derrubar(Queda queda)
    {
        if (queda == Queda::ArquivoFora) {
            conexao().fechar();
            const QString arquivo = m_banco->parametros().local;
            ASSERT_TRUE(QFile::rename(arquivo, arquivo + QStringLiteral(".fora")));
            return;
        }
        const qint64 sessao = valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        if (queda == Queda::ServidorFora)
            permitirConexoes(false);
        const auto r = outra.consultar(
            QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"), { sessao });
        ASSERT_TRUE(r.ok() && !r.vazio() && r.valor(0).toBool()) << r.erro().mensagem.toStdString();
    }
    void restaurar(Queda queda)
    {
        if (queda == Queda::ArquivoFora) {
            const QString arquivo = m_banco->parametros().local;
            ASSERT_TRUE(QFile::rename(arquivo + QStringLiteral(".fora"), arquivo));
        } else if (queda == Queda::ServidorFora) {
            permitirConexoes(true);
        }
    }
    void permitirConexoes(bool permitir)
    {
        const auto e
            = outra.executar(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                                 .arg(m_banco->parametros().banco,
                                     permitir ? QStringLiteral("true") : QStringLiteral("false")));
        ASSERT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
    }
    // Presents Ana's card and waits until the terminal is answered and waits
    // for the next.
    ::testing::AssertionResult respondido(size_t liberados, size_t negados)
    {
        if (sim->controle(QStringLiteral("card 1 1 1001 1")) != QStringLiteral("OK"))
            return ::testing::AssertionFailure() << "the simulator took no card";
        if (esperar(
                [&] {
                    return size_t(gravadora.contar(EventosZarvo::AcessoLiberado, 1)) == liberados
                        && gravadora.negados(1).size() == negados
                        && zarvo(1).EstadoAtual() == estEsperaCartao;
                },
                30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "granted " << gravadora.contar(EventosZarvo::AcessoLiberado, 1) << ", refused "
            << gravadora.negados(1).size() << ", program ended " << gravadora.encerramentos << "\n"
            << rastro().toStdString();
    }
    // The refusals at terminal 1 stored with the reason of a connection
    // that was interrupted.
    int recusasPorConexaoInterrompida()
    {
        const QString razao = modInternacional::CarregarTexto(2933);
        return valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = 1 AND Tipo = ? "
                                    "AND Observacao LIKE ?"),
            { 12, QString(razao + QLatin1Char('%')) })
            .toInt();
    }
    // The status bar showed the text.
    bool statusDito(qint32 id) const
    {
        const QString texto = modInternacional::CarregarTexto(id);
        return std::any_of(gravadora.status.begin(), gravadora.status.end(),
            [&](const auto &s) { return s.first == texto; });
    }
};

// The server ends the session between two cards and takes a new one at once
// (PostgreSQL restarted, or an administrator's pg_terminate_backend): the
// next card finds the link gone, the connection is opened again within that
// card's decision, and the person is let through; nothing ends, and no box
// waits for a click.
TEST_P(ConexaoReaberta, TheFirstCardAfterTheServerEndedTheSessionIsDecided)
{
    if (!postgres())
        GTEST_SKIP() << "a server's session";
    ASSERT_NO_FATAL_FAILURE(iniciar());
    ASSERT_TRUE(respondido(1, 0));
    ASSERT_NO_FATAL_FAILURE(derrubar(Queda::SessaoEncerrada));
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        ASSERT_TRUE(respondido(2, 0));
        saida = registro.linhas;
    }
    EXPECT_TRUE(esperar([&] { return passagensNoTerminal() == 2; }, 30000));
    EXPECT_EQ(gravadora.encerramentos, 0);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty()) << "no box";
    EXPECT_EQ(colecao->Estado(), EstadoPolling::Rodando);
    EXPECT_EQ(saida.filter(QStringLiteral("The connection to the database was lost")).size(), 1)
        << saida.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(esperar(
        [&] {
            return ambiente->contexto->Gravador().Pendentes() == 0
                && valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"),
                       { Ana })
                       .toInt()
                == 2;
        },
        30000))
        << rastro().toStdString();
}

// The database stays out of reach for a while: a card meanwhile is refused
// with the reason (trace, output, the refusal's event), the monitor says the
// connection is lost and goes on serving the door; as soon as the database
// takes connections again the connection is open, the next card is let
// through, and the refusal's event row, kept in the station's journal, is
// stored in this run, once.
TEST_P(ConexaoReaberta, ACardWhileTheDatabaseIsAwayIsRefusedWithItsReasonAndTheNextDecided)
{
    const Queda queda = postgres() ? Queda::ServidorFora : Queda::ArquivoFora;
    ASSERT_NO_FATAL_FAILURE(iniciar());
    ASSERT_TRUE(respondido(1, 0));
    bool restaurado = false;
    const auto guarda = qScopeGuard([&] {
        if (!restaurado)
            restaurar(queda);
    });
    ASSERT_NO_FATAL_FAILURE(derrubar(queda));
    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        ASSERT_TRUE(respondido(1, 1));
        saida = registro.linhas;
    }
    const QString motivo = modInternacional::CarregarTexto(2932);
    EXPECT_TRUE(rastro().contains(
        QStringLiteral("(PassouCartao) (Zarvo: 1) %1 Cartão: [1001]").arg(motivo)))
        << rastro().toStdString();
    EXPECT_EQ(saida.filter(QStringLiteral("the connection to the database was lost")).size(), 1)
        << saida.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(statusDito(2930));
    EXPECT_TRUE(colecao->SemBanco());
    EXPECT_EQ(passagensNoTerminal(), 1);
    EXPECT_GT(ambiente->contexto->Gravador().Pendentes(), 0) << "the refusal's event waits";

    restaurado = true;
    restaurar(queda);
    ASSERT_TRUE(esperar([&] { return !colecao->SemBanco() && conexao().aberta(); }, 30000))
        << rastro().toStdString();
    EXPECT_TRUE(statusDito(2931));
    ASSERT_TRUE(respondido(2, 1));
    EXPECT_TRUE(esperar([&] { return passagensNoTerminal() == 2; }, 30000));
    ASSERT_TRUE(esperar(
        [&] {
            return ambiente->contexto->Gravador().Pendentes() == 0
                && recusasPorConexaoInterrompida() == 1;
        },
        30000))
        << eventosGravados() << rastro().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        2);
    EXPECT_EQ(gravadora.encerramentos, 0);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty()) << "no box";
}

// The server's process that holds the monitor's session stops answering
// without closing its link (SIGSTOP: what a paused machine, a stalled disk
// or a path that drops packets looks like), and cards come at two doors.
// The card whose decision meets the silence is refused with its reason
// within the decision's own bound, not held for the whole silence; the
// session is given up and opened again, and the card at the other door is
// answered too, all while the process is still stopped: no door waits for
// it to go on, and none opens for a card of before when it does. Once it
// goes on, the refusal's event and the passages are stored once.
TEST_P(ConexaoReaberta, ACardWhileTheServerStopsAnsweringIsRefusedWithinItsBoundAndTheDoorsServed)
{
    if (!postgres())
        GTEST_SKIP() << "a server's process";
    ASSERT_NO_FATAL_FAILURE(iniciar(2));
    ASSERT_TRUE(respondido(1, 0));
    const auto processo = pid_t(valor(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    ASSERT_GT(processo, 0);

    // The process goes on when the test says so, or after a minute whatever
    // happens (a monitor that waits for it would then be answered).
    std::mutex trava;
    std::condition_variable sinal;
    bool retomar = false;
    bool retomadoPeloPrazo = false;
    ASSERT_EQ(::kill(processo, SIGSTOP), 0);
    std::thread parada([&] {
        std::unique_lock l(trava);
        if (!sinal.wait_for(l, std::chrono::seconds(60), [&] { return retomar; }))
            retomadoPeloPrazo = true;
        ::kill(processo, SIGCONT);
    });
    const auto seguir = [&] {
        {
            const std::lock_guard l(trava);
            retomar = true;
        }
        sinal.notify_one();
        if (parada.joinable())
            parada.join();
    };
    const auto guarda = qScopeGuard(seguir);

    QStringList saida;
    {
        const teste::RegistroCapturado registro;
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
        ASSERT_EQ(sim->controle(QStringLiteral("card 2 1 1001 1")), QStringLiteral("OK"));
        const bool respondidos = esperar(
            [&] {
                return gravadora.negados(1).size() == 1
                    && gravadora.contar(EventosZarvo::AcessoLiberado, 2)
                        + gravadora.negados(2).size()
                    == 1
                    && zarvo(1).EstadoAtual() == estEsperaCartao
                    && zarvo(2).EstadoAtual() == estEsperaCartao;
            },
            45000);
        {
            const std::lock_guard l(trava);
            EXPECT_FALSE(retomadoPeloPrazo) << "the doors waited for the stopped process";
        }
        ASSERT_TRUE(respondidos) << "granted " << gravadora.contar(EventosZarvo::AcessoLiberado)
                                 << "\n"
                                 << rastro().toStdString();
        saida = registro.linhas;
    }
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 1) << "no door opened late";
    const QString motivo = modInternacional::CarregarTexto(2932);
    EXPECT_TRUE(rastro().contains(QStringLiteral("(Zarvo: 1) %1 Cartão: [1001]").arg(motivo)))
        << rastro().toStdString();
    EXPECT_FALSE(
        saida.filter(QStringLiteral("the database server did not answer within")).isEmpty())
        << saida.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(esperar([&] { return !colecao->SemBanco() && conexao().aberta(); }, 30000))
        << rastro().toStdString();
    const size_t liberados2 = size_t(gravadora.contar(EventosZarvo::AcessoLiberado, 2));
    seguir();

    ASSERT_TRUE(respondido(2, 1));
    ASSERT_TRUE(esperar(
        [&] {
            return ambiente->contexto->Gravador().Pendentes() == 0
                && recusasPorConexaoInterrompida() == 1
                && valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"),
                       { Ana })
                       .toInt()
                == int(2 + liberados2);
        },
        30000))
        << eventosGravados() << rastro().toStdString();
    EXPECT_EQ(gravadora.encerramentos, 0);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty()) << "no box";
}

PORTARIS_AMBOS_MOTORES(ConexaoReaberta);

} // namespace
