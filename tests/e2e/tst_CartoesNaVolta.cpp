// The monitor program and the simulator program on the demo site's database
// of either engine: a busy door whose link drops for 6 s. The terminal keeps
// what it reads meanwhile and hands it over once it is back, with the card
// of the person who presented theirs just after the return behind it. That person is answered
// first; the kept reads still within their time come next, in the order they were made, and a card
// presented later never goes before them.

#include "ProgramaEstacao.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

using platform::database::Motor;

class CartoesNaVolta : public teste::ProgramaEstacao
{
};

// T3 (no sensor; its display holds each answer about 2 s). Dan's card is
// read early in the outage (older than a person waits at the return); Ana,
// Bruno and Carla present theirs in its last second. The link comes back
// with the terminal silent a moment longer, and Eva presents hers 0.3 s
// after the link is back: the terminal hands all five over as it speaks
// again, their stamps (to the second, on a clock that may lag) unable to
// set Eva's apart from the outage's last. The hand-over comes in two parts,
// Eva's card a second behind the other four, as a loaded line or monitor
// splits it: the monitor answers nobody before it has all of them. Dan
// comes again later.
TEST_P(CartoesNaVolta, TheCardAtTheReturnGoesFirstThenTheKeptReadsNeverPassedByLaterCards)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T3 }));
    ASSERT_EQ(controlar(QStringLiteral("walk 3 1 open 300 close 1000")), QStringLiteral("OK"));
    struct Passo
    {
        int aposQuedaMs; // this long after the link dropped
        const char *comando;
    };
    constexpr int kQuedaMs = 6000;
    const Passo passos[] = {
        { 1000, "card 3 1 1004" }, // Dan
        { 5000, "card 3 1 1001" }, // Ana
        { 5300, "card 3 1 1002" }, // Bruno
        { 5600, "card 3 1 1003" }, // Carla
        { 5800, "silent 3 on" }, { 5800, "handover 3 split 4 1000" },
        { kQuedaMs + 300, "card 3 1 1005" }, // Eva
        { kQuedaMs + 600, "silent 3 off" }, { kQuedaMs + 6000, "card 3 1 1004" }, // Dan again
    };
    const qsizetype lidos = std::count_if(std::begin(passos), std::end(passos),
        [](const Passo &p) { return QByteArray(p.comando).startsWith("card"); });
    // Dan's first read is older than a person waits at the return: his
    // release is of his second card.
    const std::string eva = "Eva Lima", dan = "Dan Pereira";
    const qsizetype antes = veredictos(3).size();
    ASSERT_EQ(controlar(QStringLiteral("disconnect 3 %1").arg(kQuedaMs)), QStringLiteral("OK"));
    QElapsedTimer desde;
    desde.start();
    for (const Passo &p : passos) {
        // The people's own cadence, not a wait for the monitor.
        (void)esperarCondicao([&] { return desde.elapsed() >= p.aposQuedaMs; }, kQuedaMs + 7000);
        ASSERT_EQ(controlar(QString::fromLatin1(p.comando)), QStringLiteral("OK"));
    }
    // How many reads the lines answer: one each, but the word on the kept
    // reads too old counts them.
    const QRegularExpression antigas(QStringLiteral(R"((\d+) card reads the terminal kept)"));
    const auto respondidas = [&](const QList<QByteArray> &linhas) {
        qsizetype n = 0;
        for (const QByteArray &l : linhas) {
            const QRegularExpressionMatch m = antigas.match(QString::fromUtf8(l));
            n += m.hasMatch() ? m.captured(1).toInt() : 1;
        }
        return n;
    };
    ASSERT_TRUE(
        esperarCondicao([&] { return respondidas(veredictos(3).mid(antes)) >= lidos; }, 60000))
        << fim();
    const QList<QByteArray> linhas = veredictos(3).mid(antes);
    EXPECT_EQ(respondidas(linhas), lidos) << fim();
    // The people released, in the order they were decided.
    std::vector<std::string> liberados;
    for (const QByteArray &l : linhas)
        for (const char *p :
            { "Dan Pereira", "Ana Operadora", "Bruno Almeida", "Carla Souza", "Eva Lima" })
            if (l.contains(QByteArray(QByteArray("ACESSO_LIB: Pessoa: [") + p + "]")))
                liberados.push_back(p);
    std::string ordem;
    for (const std::string &p : liberados)
        ordem += p + "; ";
    SCOPED_TRACE("released: " + ordem);
    // Eva stood at the door when the terminal came back: first, and within
    // her time.
    ASSERT_FALSE(liberados.empty()) << fim();
    EXPECT_EQ(liberados.front(), eva) << fim();
    EXPECT_LE(std::count(liberados.begin(), liberados.end(), dan), 1);
    // A kept read released at all is released before Dan's second card.
    for (auto it = std::find(liberados.begin(), liberados.end(), dan); it != liberados.end(); ++it)
        EXPECT_TRUE(*it == dan) << *it << " was passed by a later card";
    // The kept reads go in the order they were made.
    std::vector<std::string> guardados;
    for (const std::string &p : liberados)
        if (p != eva && p != dan)
            guardados.push_back(p);
    const std::vector<std::string> ordemFeita { "Ana Operadora", "Bruno Almeida", "Carla Souza" };
    std::vector<std::string> naOrdem;
    std::copy_if(ordemFeita.begin(), ordemFeita.end(), std::back_inserter(naOrdem),
        [&](const std::string &p) {
            return std::find(guardados.begin(), guardados.end(), p) != guardados.end();
        });
    EXPECT_EQ(guardados, naOrdem);
    EXPECT_TRUE(estacao->parar());
}

INSTANTIATE_TEST_SUITE_P(Motores, CartoesNaVolta,
    ::testing::Values(Motor::SQLite, Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
