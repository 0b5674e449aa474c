// Two monitor programs on one PostgreSQL server, each driving its own
// terminals of the demo site through a simulator program of its own: an
// office connection holds the passages' tables while people pass at both
// stations and one station is killed and started again; collected and
// online records of the same people meet; a station's restart leaves the
// other's rows alone. Every passage and event is counted at the end.

#include "../CaminhoConstruido.h"
#include "../PortaLivre.h"
#include "SiteLivre.h"
#include "TesteDosProgramas.h"

#include <EstacaoMonitor.h>
#include <SimuladorTerminais.h>
#include <SiteDemo.h>
#include <Transacao.h>
#include <modDataBaseConexao.h>
#include <modRegistry.h>

#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/resource.h>

namespace {

using platform::database::Conexao;
using platform::database::Motor;
using platform::database::ParametrosConexao;

// The stations: A drives the entrance, the offices' door and the
// tourniquet; B the visitors' turnstile and both laboratory doors.
const QList<int> kTerminaisA { SiteDemo::T1, SiteDemo::T3, SiteDemo::T6 };
const QList<int> kTerminaisB { SiteDemo::T2, SiteDemo::T4, SiteDemo::T5 };

class DuasEstacoes : public teste::TesteDosProgramas
{
protected:
    DuasEstacoes()
        : TesteDosProgramas("tst_DuasEstacoes")
    { }

    void SetUp() override
    {
        teste::TesteDosProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        porta = teste::portaLivre(QHostAddress::Any); // the stations listen on two addresses
    }
    void TearDown() override
    {
        estacoes.clear();
        simuladores.clear();
        m_escritorio.fechar();
        teste::TesteDosProgramas::TearDown();
    }

    // The demo site where everyone may pass every door at any hour of the
    // run, as often as they like: what is counted is the records, not the
    // rules. The programs open the site's database by its name, "portaris":
    // a copy of the test's on the server, dropped at the end.
    void prepararSite()
    {
        ASSERT_NO_FATAL_FAILURE(
            teste::CriarSiteLivre(conexao(), pasta.filePath(QStringLiteral("export.txt")), porta));

        const ParametrosConexao p = bancoDosProgramas();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(m_escritorio.abrir(p).ok());

        ASSERT_NO_FATAL_FAILURE(teste::RegistrarSite(p));
    }

    // Station A on 127.0.0.1 and B on 127.0.0.2, both at the site's port,
    // each with its simulated terminals, every terminal configured.
    void abrirEstacoes()
    {
        const QString registro = pasta.filePath(QStringLiteral("site/registry.ini"));
        for (const auto &[nome, endereco, proprios, outros] :
            { std::tuple { "A", "127.0.0.1", kTerminaisA, kTerminaisB },
                std::tuple { "B", "127.0.0.2", kTerminaisB, kTerminaisA } }) {
            const QString base = pasta.filePath(QString::fromLatin1(nome));
            auto sim = std::make_unique<SimuladorTerminais>(
                portaris::teste::CaminhoConstruido(ZARVO_SIM_PATH), base + QStringLiteral("/sim"));
            QString erro;
            ASSERT_TRUE(sim->iniciar(cenario(QString::fromLatin1(endereco), proprios, *sim), &erro))
                << erro.toStdString();
            simuladores.push_back(std::move(sim));
            auto estacao = std::make_unique<EstacaoMonitor>(EstacaoMonitor::Opcoes {
                portaris::teste::CaminhoConstruido(PORTARIS_MON), base + QStringLiteral("/estacao"),
                registro, outros, QString::fromLatin1(endereco) });
            ASSERT_TRUE(estacao->iniciar(&erro)) << erro.toStdString();
            estacoes.push_back(std::move(estacao));
        }
        for (std::size_t i = 0; i < estacoes.size(); ++i) {
            const QList<int> &proprios = i == 0 ? kTerminaisA : kTerminaisB;
            ASSERT_TRUE(esperarCondicao([&] { return estacoes[i]->configurados(proprios); }, 60000))
                << estacoes[i]->rastro().right(4000).toStdString();
        }
    }

    // The simulator's scenario of the station's terminals.
    QString cenario(
        const QString &endereco, const QList<int> &terminais, const SimuladorTerminais &sim) const
    {
        return teste::CenarioSiteLivre(endereco, porta, sim.controle(), terminais);
    }

    void comando(std::size_t estacao, const QString &linha)
    {
        const QString r = simuladores.at(estacao)->controlar(linha);
        ASSERT_TRUE(r.startsWith(QLatin1String("OK")))
            << linha.toStdString() << ": " << r.toStdString();
    }
    void cartao(std::size_t estacao, int terminal, int numero)
    {
        comando(estacao, QStringLiteral("card %1 1 %2").arg(terminal).arg(numero));
    }

    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }
    // The rows of a table, one text per row, in order.
    QStringList linhasDe(const QString &sql)
    {
        QStringList r;
        const auto registros = conexao().consultar(sql);
        EXPECT_TRUE(registros.ok()) << registros.erro().mensagem.toStdString();
        for (const QList<QVariant> &linha : registros.linhas()) {
            QStringList campos;
            for (const QVariant &v : linha)
                campos << v.toString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }
    // How many passages a station's journal holds, kept and not yet stored.
    static int guardados(const EstacaoMonitor &e) { return int(e.diario().count("\"k\":\"B\"")); }

    quint16 porta = 0;
    std::vector<std::unique_ptr<SimuladorTerminais>> simuladores;
    std::vector<std::unique_ptr<EstacaoMonitor>> estacoes;
    // An administration station's own connection to the site's database.
    Conexao m_escritorio;
};

TEST_P(DuasEstacoes, NoPassageIsLostOrDoubledAcrossTwoStationsALongLockAndAKilledMonitor)
{
    prepararSite();
    if (HasFatalFailure())
        return;
    abrirEstacoes();
    if (HasFatalFailure())
        return;
    const qint64 bilhetesAntes = contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes"));
    EXPECT_EQ(bilhetesAntes, 0);

    // The office's long save holds the passages' tables.
    ASSERT_TRUE(m_escritorio.iniciarTransacao().ok());
    ASSERT_TRUE(
        m_escritorio.executar(QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE"))
            .ok());
    cartao(0, SiteDemo::T1, 1001);
    cartao(0, SiteDemo::T1, 1002);
    cartao(0, SiteDemo::T3, 1003);
    cartao(0, SiteDemo::T3, 1004);
    cartao(0, SiteDemo::T6, 1005);
    cartao(1, SiteDemo::T5, 1001);
    cartao(1, SiteDemo::T5, 1003);
    EstacaoMonitor &a = *estacoes[0];
    EstacaoMonitor &b = *estacoes[1];
    ASSERT_TRUE(esperarCondicao([&] { return guardados(a) == 5 && guardados(b) == 2; }, 60000))
        << "A kept " << guardados(a) << ", B " << guardados(b) << "\n"
        << a.saida().toStdString() << b.saida().toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 0);

    // A dies; meanwhile its terminals keep what people do there, and B's
    // see the same people online.
    a.matar();
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    const std::pair<int, int> coletados[] = { { SiteDemo::T1, 1001 }, { SiteDemo::T1, 1002 },
        { SiteDemo::T3, 1004 }, { SiteDemo::T3, 1003 } };
    int minuto = 0;
    for (const auto &[terminal, numero] : coletados)
        comando(0,
            QStringLiteral("offline %1 10 %2 %3")
                .arg(terminal)
                .arg(numero)
                .arg(base.addSecs(60 * minuto++).toString(QStringLiteral("yyyy-MM-ddTHH:mm"))));
    QString erro;
    cartao(1, SiteDemo::T5, 1001);
    cartao(1, SiteDemo::T5, 1002);
    ASSERT_TRUE(a.iniciar(&erro)) << erro.toStdString();
    ASSERT_TRUE(m_escritorio.desfazer().ok());

    const qint64 esperados = 5 + 2 + 4 + 2;
    // A's collection may meet the office's lock before it ends: each record
    // waits a moment only, and the terminal keeps what was left for the
    // collection tried again a minute later. The records are counted after
    // that one.
    constexpr int kColetaDeNovoMs = 60000;
    ASSERT_TRUE(esperarCondicao(
        [&] {
            return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")) == esperados
                && guardados(a) == 0 && guardados(b) == 0;
        },
        kColetaDeNovoMs + 60000))
        << contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")) << " passages; journals "
        << a.diario().toStdString() << " / " << b.diario().toStdString();

    // A pending passage at A's tourniquet, and A's terminals' information,
    // while B starts again.
    comando(0, QStringLiteral("turnstile 6 off"));
    cartao(0, SiteDemo::T6, 1005);
    const QString temp = QStringLiteral("SELECT COD_PESSOA, NumZarvo, DataHora FROM BilhetesTemp "
                                        "ORDER BY NumZarvo");
    ASSERT_TRUE(esperarCondicao([&] { return linhasDe(temp).size() == 1; }, 30000))
        << a.rastro().right(3000).toStdString();
    const QString informacao = QStringLiteral("SELECT * FROM InformacaoZarvoOnline WHERE "
                                              "NumeroZarvo IN (1, 3, 6) ORDER BY NumeroZarvo");
    // A reports each terminal's information when it has configured it; on a
    // slow machine T1 and T3 may still be on their way after T6's card.
    ASSERT_TRUE(esperarCondicao([&] { return linhasDe(informacao).size() == 3; }, 60000))
        << linhasDe(informacao).join(QLatin1Char('\n')).toStdString();
    const QStringList informacaoA = linhasDe(informacao);
    const QStringList pendenteA = linhasDe(temp);
    ASSERT_TRUE(b.parar());
    ASSERT_TRUE(b.iniciar(&erro)) << erro.toStdString();
    EXPECT_TRUE(b.saida().contains("pending passages of this station's terminals cleared"));
    EXPECT_EQ(linhasDe(informacao), informacaoA);
    EXPECT_EQ(linhasDe(temp), pendenteA);
    comando(0, QStringLiteral("turn 6 66"));
    ASSERT_TRUE(esperarCondicao(
        [&] {
            return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")) == esperados + 1
                && linhasDe(temp).isEmpty();
        },
        30000))
        << a.rastro().right(3000).toStdString();

    // Once each: per person and order, per person, terminal and moment;
    // every event once, and one "allowed" per card presented online.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, Ordem FROM Bilhetes "
                                    "GROUP BY COD_PESSOA, Ordem HAVING COUNT(*) > 1) d")),
        0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, NumZarvo, DataHora "
                                    "FROM Bilhetes GROUP BY COD_PESSOA, NumZarvo, DataHora "
                                    "HAVING COUNT(*) > 1) d")),
        0)
        << linhasDe(QStringLiteral("SELECT * FROM Bilhetes ORDER BY COD_PESSOA, Ordem"))
               .join(QLatin1Char('\n'))
               .toStdString();
    const QString eventosDobrados = QStringLiteral("(SELECT Tipo, DataHora, nZarvo FROM Eventos "
                                                   "GROUP BY Tipo, DataHora, nZarvo HAVING "
                                                   "COUNT(*) > 1) d");
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ") + eventosDobrados), 0)
        << linhasDe(QStringLiteral("SELECT e.* FROM Eventos e JOIN ") + eventosDobrados
               + QStringLiteral(" ON d.Tipo = e.Tipo AND d.DataHora = e.DataHora AND d.nZarvo = "
                                "e.nZarvo ORDER BY e.DataHora, e.Tipo"))
               .join(QLatin1Char('\n'))
               .toStdString()
        << "\nA:\n"
        << a.saida().right(4000).toStdString() << "\nB:\n"
        << b.saida().right(4000).toStdString();
    for (const auto &[terminal, quantos] :
        { std::pair { 1, 4 }, std::pair { 3, 4 }, std::pair { 5, 4 }, std::pair { 6, 2 } })
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ?"),
                      { terminal }),
            quantos)
            << "terminal " << terminal;
    const auto resumo
        = SiteDemo::LerResumo(conexao(), pasta.filePath(QStringLiteral("export.txt")));
    ASSERT_TRUE(resumo.ok());
    EXPECT_EQ(resumo->liberados, 5 + 2 + 2 + 1);
    EXPECT_EQ(resumo->negados, 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM BilhetesInvalidos")), 0);
}

// Station A runs under a 4 KB limit on the size of its files (a service's
// LimitFSIZE, a shell's ulimit -f) while an office holds the passages'
// tables: its journal stops at the limit and the rest wait in memory. Once
// the office lets go every passage is stored; a stop while some wait in
// memory only ends the program as failed, not as a clean stop.
TEST_P(DuasEstacoes, AStationAtItsFileSizeLimitStoresEveryPassageOrEndsAsFailed)
{
    prepararSite();
    if (HasFatalFailure())
        return;
    abrirEstacoes();
    if (HasFatalFailure())
        return;
    EstacaoMonitor &a = *estacoes[0];
    struct rlimit limite
    {
    };
    ASSERT_EQ(::prlimit(pid_t(a.pid()), RLIMIT_FSIZE, nullptr, &limite), 0);
    limite.rlim_cur = 4096;
    ASSERT_EQ(::prlimit(pid_t(a.pid()), RLIMIT_FSIZE, &limite, nullptr), 0);
    const auto passagens = [&] {
        qint64 n = 0;
        const QString r = simuladores[0]->controlar(QStringLiteral("passages"));
        for (const QString &par : r.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n += par.section(QLatin1Char('='), 1).toLongLong();
        return n;
    };
    const auto bilhetes = [&] {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes"));
    };
    // People at the entrance and the tourniquet of station A at once, a
    // card each in turn once the door is done with the one before.
    const auto passar = [&](int porPorta) {
        const qint64 antes = passagens();
        int k = 0;
        for (int i = 0; i < porPorta; ++i) {
            for (const int terminal : { int(SiteDemo::T1), int(SiteDemo::T6) }) {
                // A reader still off after the last passage takes nothing:
                // the card goes again a moment later.
                const QString linha
                    = QStringLiteral("card %1 1 %2").arg(terminal).arg(1001 + k++ % 2);
                if (!esperarCondicao(
                        [&] { return simuladores[0]->controlar(linha) == QLatin1String("OK"); },
                        10000))
                    ADD_FAILURE() << linha.toStdString() << " not taken";
            }
            const qint64 esperadas = antes + qint64(i + 1) * 2;
            // The next card once the doors closed: a release to a door that
            // stands open lets nobody new through.
            const auto fechadas = [&] {
                const QString r = simuladores[0]->controlar(QStringLiteral("doors"));
                for (const QString &par : r.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const QString contas = par.section(QLatin1Char('='), 1);
                    if (contas.section(QLatin1Char('/'), 0, 0)
                        != contas.section(QLatin1Char('/'), 1))
                        return false;
                }
                return true;
            };
            if (!esperarCondicao([&] { return passagens() >= esperadas && fechadas(); }, 30000)) {
                ADD_FAILURE()
                    << passagens() - antes << " passages of " << esperadas - antes << "; "
                    << simuladores[0]->controlar(QStringLiteral("passages")).toStdString();
                return false;
            }
        }
        return true;
    };
    const auto travar = [&] {
        return m_escritorio.iniciarTransacao().ok()
            && m_escritorio
                   .executar(QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE"))
                   .ok();
    };
    ASSERT_TRUE(travar());
    ASSERT_TRUE(passar(12));
    EXPECT_EQ(bilhetes(), 0);
    ASSERT_TRUE(m_escritorio.desfazer().ok());
    EXPECT_TRUE(esperarCondicao([&] { return bilhetes() == 24; }, 60000))
        << bilhetes() << " of 24 passages stored";

    // Again, and the station is stopped before the office lets go.
    ASSERT_TRUE(travar());
    ASSERT_TRUE(passar(8));
    EXPECT_FALSE(a.parar(30000)) << "a stop that lost passages ended as a clean stop";
    ASSERT_TRUE(m_escritorio.desfazer().ok());
}

INSTANTIATE_TEST_SUITE_P(
    Servidor, DuasEstacoes, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
