// A report on a PostgreSQL server of the test's own whose every process is
// stopped (SIGSTOP: a paused machine, a stalled disk), or whose table
// another session holds locked: the operator's Escape gives the dialog back
// with its choices, without waiting for the server, and a run left to itself
// is refused with its reason (the lock's setting named). The server goes on
// (SIGCONT) at the end of every case, and at the latest after a bound far
// past the program's own, so that a run that waits for it fails instead of
// hanging.
#include "../CaminhoConstruido.h"
#include "../ServidorDoPrograma.h"
#include "TesteRelatorioDaAna.h"

#include <Transacao.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using platform::database::Motor;

// Far past the program's bound on a call the server leaves unanswered: a run
// that is still waiting then was holding the window on the server.
constexpr int EsperaMaximaMs = 40000;

using teste::ServidorDoPrograma;

const auto *const g_servidor = ::testing::AddGlobalTestEnvironment(new ServidorDoPrograma);

// The server going on again past the bound, from a thread of its own: a run
// that waits on the stopped server holds the window's thread, and with it
// any timer there.
class Socorro
{
public:
    void armar()
    {
        desarmar();
        m_armado = true;
        m_linha = std::thread([this] {
            std::unique_lock trava(m_trava);
            if (!m_fim.wait_for(trava, std::chrono::milliseconds(EsperaMaximaMs),
                    [this] { return !m_armado; })) {
                m_vencido = true;
                (void)ServidorDoPrograma::sinalizar(SIGCONT);
            }
        });
    }
    void desarmar()
    {
        {
            const std::lock_guard trava(m_trava);
            m_armado = false;
        }
        m_fim.notify_all();
        if (m_linha.joinable())
            m_linha.join();
    }
    ~Socorro() { desarmar(); }
    bool vencido() const { return m_vencido; }

private:
    std::mutex m_trava;
    std::condition_variable m_fim;
    bool m_armado = false;
    std::atomic<bool> m_vencido { false };
    std::thread m_linha;
};

class ServidorParado : public teste::TesteRelatorioDaAna
{
protected:
    void TearDown() override
    {
        m_socorro.desarmar();
        (void)ServidorDoPrograma::sinalizar(SIGCONT);
        TesteRelatorioDaAna::TearDown();
    }

    // OK, then Escape once quando() holds (asked on the window's thread as
    // the run lets it run); the bound's rescue armed meanwhile.
    bool rodarComEscape(frmSelRelAcessosPorLocal &j, const std::function<bool()> &quando)
    {
        return teste::EscaparDurante(&j, 20, quando, [&] {
            m_socorro.armar();
            QTest::mouseClick(j.cmdOK, Qt::LeftButton);
            m_socorro.desarmar();
        });
    }

    // The sessions of this database that wait for a lock.
    int esperandoBloqueio()
    {
        const auto r = conexao().consultar(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND wait_event_type = 'Lock'"));
        return r.ok() && !r.vazio() ? int(r.linhas().constFirst().constFirst().toLongLong()) : -1;
    }

    void esperarStopado(frmSelRelAcessosPorLocal &j)
    {
        EXPECT_FALSE(m_socorro.vencido()) << "the window waited on the stopped server";
        conferirParado(j);
    }

    // The next run, with the server answering, goes through.
    void rodarDeNovo(frmSelRelAcessosPorLocal &j)
    {
        const qsizetype antes = mensagens().size();
        m_socorro.armar();
        QTest::mouseClick(j.cmdOK, Qt::LeftButton);
        m_socorro.desarmar();
        conferirSeguinte(j, antes);
    }

    // The server goes on, at the latest past the bound, whatever the run
    // does meanwhile.
    Socorro m_socorro;
};

// Escape while the server sorts the first rows, once every process of the
// server is stopped: the cancel, which the stopped server never answers,
// does not hold the window.
TEST_P(ServidorParado, EscapeWhileTheStoppedServerSortsGivesTheDialogBack)
{
    lerDevagar(30);
    auto j = abrirComAna();
    ASSERT_TRUE(j);
    const bool enviado = rodarComEscape(
        *j, [&] { return leiturasDormindo() >= 1 && ServidorDoPrograma::sinalizar(SIGSTOP); });
    ASSERT_TRUE(enviado) << "the window was not served while the server slept";
    esperarStopado(*j);
    ASSERT_TRUE(ServidorDoPrograma::sinalizar(SIGCONT));
    EXPECT_TRUE(QTest::qWaitFor([&] { return leiturasDormindo() == 0; }, EsperaMaximaMs));
    exec(QStringLiteral("UPDATE DemoraLeitura SET Segundos = 0"));
    rodarDeNovo(*j);
}

// OK while every process of the server is stopped: the run's session (its
// opening, its transaction) waits with the window answering, and Escape
// gives the dialog back.
TEST_P(ServidorParado, EscapeAfterOkOnAStoppedServerGivesTheDialogBack)
{
    auto j = abrirComAna();
    ASSERT_TRUE(j);
    ASSERT_TRUE(ServidorDoPrograma::sinalizar(SIGSTOP));
    int vezes = 0;
    const bool enviado = rodarComEscape(*j, [&] { return ++vezes > 5; });
    ASSERT_TRUE(enviado) << "the window was not served while the server was stopped";
    esperarStopado(*j);
    ASSERT_TRUE(ServidorDoPrograma::sinalizar(SIGCONT));
    rodarDeNovo(*j);
}

// The access records locked by another session: Escape while the run waits
// for the lock is taken at once; a run left to itself is refused when the
// station's lock wait ends, the box naming that setting.
TEST_P(ServidorParado, ALockAnotherSessionHoldsStopsAtEscapeOrIsRefusedNamingItsSetting)
{
    auto j = abrirComAna();
    ASSERT_TRUE(j);
    platform::database::Conexao outra;
    ASSERT_TRUE(outra.abrir(conexao().parametros()).ok());
    ASSERT_TRUE(outra.iniciarTransacao().ok());
    ASSERT_TRUE(
        outra.executar(QStringLiteral("LOCK TABLE Bilhetes IN ACCESS EXCLUSIVE MODE")).ok());

    const bool enviado = rodarComEscape(*j, [&] { return esperandoBloqueio() >= 1; });
    ASSERT_TRUE(enviado) << "the run never waited for the lock";
    esperarStopado(*j);
    EXPECT_TRUE(QTest::qWaitFor([&] { return esperandoBloqueio() == 0; }, EsperaMaximaMs));

    m_socorro.armar();
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    m_socorro.desarmar();
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(previasAbertas(), 0);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().constFirst().contains(QLatin1String("\"DB Lock Timeout\"")))
        << mensagens().constFirst().toStdString();

    ASSERT_TRUE(outra.desfazer().ok());
    rodarDeNovo(*j);
}

// The server restarted while the dialog is open: the program's session and
// the report's kept ones are opened again by the next run, without the
// program's restart.
TEST_P(ServidorParado, ARunAfterTheServerRestartedGoesThrough)
{
    conexao().definirReaberturaNoDiario();
    {
        // A first run leaves its sessions kept for the next.
        auto j = abrirComAna();
        ASSERT_TRUE(j);
        rodarDeNovo(*j);
        for (PreviaRelatorio *p : previas())
            delete p;
    }
    QString erro;
    ASSERT_TRUE(ServidorDoPrograma::reiniciar(&erro)) << erro.toStdString();
    auto j = abrirComAna();
    ASSERT_TRUE(j);
    rodarDeNovo(*j);
}

INSTANTIATE_TEST_SUITE_P(
    Motores, ServidorParado, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
