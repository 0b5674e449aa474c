// The real programs (the monitor and the terminal simulator) on the demo
// site's PostgreSQL database, the monitor reaching its server through a relay
// that holds every chunk a fixed time each way (0, 20, 50, 100 ms): a card
// every 2 s at one door (T3), then at two doors (T1 and T3) in turn. Per
// delay: the round trips each card waited for before its release went out
// (counted by the relay), every round trip of the round per card, the time
// from the card to the release at the terminal, and at the end rows,
// releases and export lines, which must agree.
//
//   bench/executar.sh cartoes [build dir] [--gtest_filter=...]
//   PORTARIS_BENCH_CARTOES: cards per delay (default 8)
//   PORTARIS_BENCH_ATRASOS: the delays, comma-separated (default 0,20,50,100)

#include "../../tests/e2e/ProgramaEstacao.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using platform::database::Motor;

class CartoesDistantes : public teste::ProgramaEstacao
{
};

QList<int> atrasos()
{
    QList<int> r;
    const QString texto
        = qEnvironmentVariable("PORTARIS_BENCH_ATRASOS", QStringLiteral("0,20,50,100"));
    for (const QString &a : texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
        r << a.toInt();
    return r;
}

qint64 mediana(std::vector<qint64> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST_P(CartoesDistantes, TwoDoorsACardEveryTwoSeconds)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no link to slow down";
    ASSERT_NO_FATAL_FAILURE(ligarPeloRetardador());
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T1, SiteDemo::T3 }));
    for (const int t : { 1, 3 })
        ASSERT_EQ(controlar(QStringLiteral("walk %1 1 open 300 close 1000").arg(t)),
            QStringLiteral("OK"));
    const int cartoes = qEnvironmentVariableIntValue("PORTARIS_BENCH_CARTOES") > 0
        ? qEnvironmentVariableIntValue("PORTARIS_BENCH_CARTOES")
        : 8;
    const QString bilhetes
        = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1 OR NumZarvo = 3");
    const auto exportadas = [&] {
        QFile f(pasta.filePath(QStringLiteral("export.txt")));
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count("\r\n")) : 0;
    };
    const auto liberadas = [&] {
        return qint64(estacao->rastro().count("ACESSO_LIB"));
    };
    const auto emRepouso = [&] {
        for (const int t : { 1, 3 }) {
            const QString e = controlar(QStringLiteral("state %1").arg(t));
            if (!e.contains(u"doors=0") || !e.contains(u"relays=0"))
                return false;
        }
        return true;
    };
    std::printf("%5s %8s %9s %10s %10s %10s %10s %10s %12s\n", "doors", "delay", "released",
        "rt median", "rt max", "rt/card", "ms median", "ms max", "rows/rel/exp");
    // One door (T3) alone, then both in turn.
    for (const int portas : { 1, 2 })
        for (const int atraso : atrasos()) {
            ASSERT_TRUE(esperarCondicao(emRepouso, 30000)) << fim();
            rele->definirAtrasoMs(atraso);
            std::vector<qint64> idas;
            std::vector<qint64> tempos;
            struct Cartao
            {
                int terminal;
                qint64 quadros;
                QDateTime momento;
            };
            std::vector<Cartao> feitos;
            const qint64 idasAntes = rele->idas();
            for (int i = 0; i < cartoes; ++i) {
                const QDeadlineTimer proximo(2000);
                const int terminal = portas == 2 && i % 2 == 0 ? 1 : 3;
                Cartao c { terminal, quadrosRecebidos(terminal), QDateTime::currentDateTime() };
                ASSERT_EQ(controlar(QStringLiteral("card %1 1 %2")
                                        .arg(terminal)
                                        .arg(teste::kCartoesSemSaudacao.at(
                                            (i / 2) % teste::kCartoesSemSaudacao.size()))),
                    QStringLiteral("OK"));
                feitos.push_back(c);
                (void)esperarCondicao([&] { return proximo.hasExpired(); }, 3000);
            }
            ASSERT_TRUE(esperarCondicao(emRepouso, 60000)) << fim();
            (void)esperarCondicao(
                [&] { return contar(bilhetes) == liberadas() && exportadas() == liberadas(); },
                30000);
            // Every round trip of the round (both doors' reads and writes), per card.
            const qint64 idasRodada = rele->idas() - idasAntes;
            qsizetype recusados = 0;
            for (size_t k = 0; k < feitos.size(); ++k) {
                const Cartao &c = feitos[k];
                // The card's own release: before the next card at its door.
                QDateTime ate = c.momento.addMSecs(teste::kPrazoCartaoMs + 1000);
                for (size_t j = k + 1; j < feitos.size(); ++j)
                    if (feitos[j].terminal == c.terminal) {
                        ate = std::min(ate, feitos[j].momento);
                        break;
                    }
                const QList<QDateTime> reles = relesDesde(c.terminal, c.quadros);
                if (reles.isEmpty() || reles.front() > ate) {
                    ++recusados;
                    continue;
                }
                idas.push_back(rele->idasEntre(c.momento, reles.front()));
                tempos.push_back(c.momento.msecsTo(reles.front()));
            }
            (void)esperarCondicao(
                [&] { return contar(bilhetes) == liberadas() && exportadas() == liberadas(); },
                30000);
            std::printf(
                "%5d %5d ms %5zu/%-3zu %10lld %10lld %10.1f %10lld %10lld %4lld/%lld/%lld\n",
                portas, atraso, tempos.size(), tempos.size() + size_t(recusados),
                static_cast<long long>(mediana(idas)),
                static_cast<long long>(
                    idas.empty() ? -1 : *std::max_element(idas.begin(), idas.end())),
                double(idasRodada) / double(cartoes), static_cast<long long>(mediana(tempos)),
                static_cast<long long>(
                    tempos.empty() ? -1 : *std::max_element(tempos.begin(), tempos.end())),
                static_cast<long long>(contar(bilhetes)), static_cast<long long>(liberadas()),
                static_cast<long long>(exportadas()));
            std::fflush(stdout);
        }
    rele->definirAtrasoMs(0);
    EXPECT_TRUE(estacao->parar());
}

INSTANTIATE_TEST_SUITE_P(
    Motores, CartoesDistantes, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
