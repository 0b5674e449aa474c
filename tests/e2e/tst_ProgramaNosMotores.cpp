// The monitor program and the simulator program on the demo site's database
// of either engine: a SQLite file, or a PostgreSQL server's database. A
// door the monitor is killed at while it stands open, and a link that
// returns with a card kept meanwhile while another is presented, cards
// faster than a door's cycle and a server behind a slow link (a relay of the
// test's own); every release one row, no door said not opened, no door
// opened more than 5 s after its card.

#include "ProgramaEstacao.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

using platform::database::Motor;

class ProgramaNosMotores : public teste::ProgramaEstacao
{
};

using teste::kCartoesSemSaudacao;
using teste::kPrazoCartaoMs;
using teste::QuadroRecebido;

// A door that stays open 5 s after each release (T5); per cycle Eva passes
// it, the monitor is killed (kill -9) while her door stands open and started
// again at once, so that the door closes while the new run is starting and
// the terminal hands that closing over late. Once the terminal is
// configured Ana passes, and while her door stands open Dan. A closing heard
// before an opening closes nothing: the door stays open for the monitor
// until its own closing, Dan's release goes to a door open already, every
// release is one row, and no door is said not opened.
TEST_P(ProgramaNosMotores, AClosingKeptAcrossAKillNeverClosesAnOpeningHeardAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T5 }));
    constexpr int kCiclos = 3;
    const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 5");
    const auto portaEm = [&](const QString &portas) {
        return esperarCondicao(
            [&] { return controlar(QStringLiteral("state 5")).contains(portas); }, 30000);
    };
    ASSERT_EQ(controlar(QStringLiteral("walk 5 1 open 300 close 5000")), QStringLiteral("OK"));
    const qint64 antes = contar(bilhetes);
    qint64 liberadas = 0;
    // A card at T5, its release's row stored.
    const auto passar = [&](const char *cartao) {
        if (controlar(QStringLiteral("card 5 1 %1").arg(QLatin1String(cartao))) != u"OK")
            return ::testing::AssertionFailure() << "the simulator took no card";
        ++liberadas;
        if (esperarCondicao([&] { return contar(bilhetes) >= antes + liberadas; }, 30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << cartao << ": " << contar(bilhetes) - antes
                                             << " rows for " << liberadas << " releases\n"
                                             << fim();
    };
    for (int ciclo = 0; ciclo < kCiclos; ++ciclo) {
        SCOPED_TRACE(ciclo);
        ASSERT_TRUE(portaEm(QStringLiteral("doors=0")));
        ASSERT_TRUE(passar("1005"));
        ASSERT_TRUE(controlar(QStringLiteral("state 5")).contains(u"doors=1"));
        estacao->matar();
        QString erro;
        ASSERT_TRUE(estacao->iniciar(&erro)) << erro.toStdString();
        ASSERT_TRUE(esperarCondicao([&] { return estacao->configurados({ SiteDemo::T5 }); }, 90000))
            << fim();
        ASSERT_TRUE(passar("1001"));
        ASSERT_TRUE(portaEm(QStringLiteral("doors=1")));
        EXPECT_TRUE(passar("1004"));
        // The door closes; the monitor takes its closing before the next cycle.
        ASSERT_TRUE(portaEm(QStringLiteral("doors=0")));
        ASSERT_TRUE(esperarCondicao(
            [&] {
                return estacao->rastro().contains("(EsperaFecharPorta) (Zarvo: 5) Porta 1 fechada");
            },
            30000))
            << fim();
    }
    ASSERT_TRUE(estacao->parar());
    const QByteArray todos = rastros();
    EXPECT_EQ(contar(bilhetes), antes + liberadas);
    EXPECT_EQ(todos.count("ACESSO_LIB"), liberadas);
    EXPECT_FALSE(todos.contains("Porta 1 não foi aberta")) << todos.toStdString();
    EXPECT_FALSE(estacao->saida().contains("had no passage")) << estacao->saida().toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")), 0);
}

// T3's link drops for 4 s; a card presented meanwhile waits in the
// terminal, 4 s old when the link is back. Eva presents hers 0, 0.5, 1 and
// 2 s after the return (the terminal has handed the kept read over). Hers
// is answered first: the kept read's person has waited longest, but the one
// at the door now would wait behind a whole access. A kept read opens a
// door only when its release goes out within 5 s of its card, whatever its
// decision took (Dan's greeting on the display takes seconds); and the kept
// read of the person just let through is not released again. Every release
// is one row.
TEST_P(ProgramaNosMotores, ACardAtALinksReturnIsAnsweredBeforeTheReadKeptMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T3 }));
    ASSERT_EQ(controlar(QStringLiteral("walk 3 1 open 300 close 1000")), QStringLiteral("OK"));
    const auto estado = [&] {
        return controlar(QStringLiteral("state 3"));
    };
    const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 3");
    // The trace's lines of T3 that end a card read: released, or not.
    const auto veredictos = [&] {
        QList<QByteArray> linhas;
        for (const QByteArray &linha : estacao->rastro().split('\n'))
            if (linha.contains("(Zarvo: 3)")
                && (linha.contains("ACESSO_LIB") || linha.contains("ACESSO_NEG")
                    || linha.contains("not decided") || linha.contains("not released")))
                linhas << linha;
        return linhas;
    };
    struct Caso
    {
        const char *guardado; // the card kept during the outage
        int aposVoltaMs; // Eva's card after the return; -1: none
    };
    const std::string dan = "Dan", eva = "Eva";
    // The person a release line is for.
    const auto pessoa = [&](const QByteArray &linha) {
        return linha.contains("ACESSO_LIB: Pessoa: [Eva Lima]")   ? eva
            : linha.contains("ACESSO_LIB: Pessoa: [Dan Pereira]") ? dan
                                                                  : linha.toStdString();
    };
    // The identity of the release a trace line names.
    const QRegularExpression padraoIdentidade(QStringLiteral(R"( release \[([0-9a-f]{32})\])"));
    const auto identidade = [&](const QByteArray &linha) {
        return padraoIdentidade.match(QString::fromUtf8(linha)).captured(1);
    };
    // Of the releases given, those the monitor said did not go out.
    const auto naoSairam = [&](const QStringList &identidades) {
        QStringList perdidas;
        for (const QByteArray &linha : estacao->rastro().split('\n'))
            if (linha.contains("(Zarvo: 3)") && linha.contains("Não foi possível liberar o acesso")
                && identidades.contains(identidade(linha)))
                perdidas << identidade(linha);
        return perdidas;
    };
    qsizetype lidos = 0;
    for (const Caso &c : { Caso { "1004", 0 }, Caso { "1004", 500 }, Caso { "1004", 1000 },
             Caso { "1004", 2000 }, Caso { "1005", 0 }, Caso { "1004", -1 } }) {
        SCOPED_TRACE(std::string(c.guardado) + " " + std::to_string(c.aposVoltaMs));
        // At rest: the door closed, the readers on, nothing kept.
        ASSERT_TRUE(esperarCondicao(
            [&] {
                const QString e = estado();
                return e.contains(u"doors=00") && e.contains(u"events=0")
                    && e.contains(u"inputs=1");
            },
            30000))
            << estado().toStdString();
        const qint64 antes = contar(bilhetes);
        const qint64 quadros = quadrosRecebidos(3);
        ASSERT_EQ(controlar(QStringLiteral("disconnect 3 4000")), QStringLiteral("OK"));
        const QDateTime cartaoGuardado = QDateTime::currentDateTime();
        ASSERT_EQ(controlar(QStringLiteral("card 3 1 %1").arg(QLatin1String(c.guardado))),
            QStringLiteral("OK"));
        // Back: the terminal has handed its kept read over.
        ASSERT_TRUE(esperarCondicao([&] { return estado().contains(u"events=0"); }, 30000));
        QDateTime cartaoEva;
        if (c.aposVoltaMs >= 0) {
            const QDeadlineTimer apos(c.aposVoltaMs);
            (void)esperarCondicao([&] { return apos.hasExpired(); }, c.aposVoltaMs + 1000);
            cartaoEva = QDateTime::currentDateTime();
            ASSERT_EQ(controlar(QStringLiteral("card 3 1 1005")), QStringLiteral("OK"));
            ++lidos;
        }
        // Every read has its verdict.
        ++lidos;
        ASSERT_TRUE(esperarCondicao([&] { return veredictos().size() >= lidos; }, 30000)) << fim();
        const QList<QByteArray> linhas = veredictos();
        EXPECT_EQ(linhas.size(), lidos) << fim();
        // This case's releases in the order they were decided.
        QList<std::string> liberados;
        QStringList identidades;
        for (const QByteArray &l : linhas.mid(lidos - (c.aposVoltaMs >= 0 ? 2 : 1)))
            if (l.contains("ACESSO_LIB")) {
                liberados << pessoa(l);
                identidades << identidade(l);
            }
        // The relay commands the terminal took since the outage.
        const auto reles = [&] {
            QList<QDateTime> momentos;
            for (const QuadroRecebido &q : quadrosDesde(3, quadros))
                if (q.tipo == QLatin1String("command") && q.codigo == 1)
                    momentos.append(q.momento);
            return momentos;
        };
        // A release is over once its relay command reached the terminal or
        // the monitor said it did not go out; the line logged as it was
        // decided comes before either.
        ASSERT_TRUE(esperarCondicao(
            [&] { return reles().size() + naoSairam(identidades).size() >= identidades.size(); },
            30000))
            << fim();
        // The door and the readers settle.
        ASSERT_TRUE(esperarCondicao(
            [&] {
                const QString e = estado();
                return e.contains(u"doors=00") && e.contains(u"relays=00")
                    && e.contains(u"inputs=1");
            },
            30000));
        const QList<QDateTime> saidas = reles();
        const QStringList perdidas = naoSairam(identidades);
        for (const QString &perdida : perdidas)
            std::cout << "the release " << perdida.toStdString() << " did not go out\n";
        EXPECT_EQ(liberados.size() - perdidas.size(), saidas.size()) << fim();
        EXPECT_TRUE(
            esperarCondicao([&] { return contar(bilhetes) - antes >= saidas.size(); }, 30000));
        EXPECT_EQ(contar(bilhetes) - antes, saidas.size()) << "one row per release";
        if (c.aposVoltaMs >= 0) {
            ASSERT_FALSE(liberados.isEmpty());
            EXPECT_EQ(liberados.first(), eva) << "the card at the return is answered first";
            if (!saidas.isEmpty() && perdidas.isEmpty())
                std::cout << "Eva answered " << cartaoEva.msecsTo(saidas.first())
                          << " ms after her card\n";
        }
        if (QLatin1String(c.guardado) == QLatin1String("1005")) {
            EXPECT_EQ(liberados, QList<std::string> { eva }) << "one passage, one release";
        } else if (liberados.contains(dan) && liberados.size() == saidas.size()) {
            EXPECT_LE(cartaoGuardado.msecsTo(saidas.at(liberados.indexOf(dan))), 5000)
                << "the kept read's door opened long after its card";
        }
    }
    EXPECT_TRUE(estacao->parar());
}

// A single reader at a shift change: a card every second at T3 (no door
// sensor; its display holds each answer about 2 s, so the reads queue up)
// for 20 s. No door opens more than 5 s after its card: a read that waited
// past its time is not released, and every read has its word in the trace.
TEST_P(ProgramaNosMotores, CardsOnceASecondAtADoorWithoutASensorOpenNoDoorPastTheirTime)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T3 }));
    ASSERT_EQ(controlar(QStringLiteral("walk 3 1 open 300 close 1000")), QStringLiteral("OK"));
    constexpr int kCartoes = 20;
    constexpr qint64 kMargemMs = 500;
    const qint64 quadros = quadrosRecebidos(3);
    const qsizetype antes = veredictos(3).size();
    QList<QDateTime> cartoes;
    QElapsedTimer desde;
    desde.start();
    for (int i = 0; i < kCartoes; ++i) {
        // The cards' own cadence: one a second.
        (void)esperarCondicao([&] { return desde.elapsed() >= i * 1000; }, 2000);
        cartoes << QDateTime::currentDateTime();
        ASSERT_EQ(controlar(QStringLiteral("card 3 1 ")
                      + kCartoesSemSaudacao.at(i % kCartoesSemSaudacao.size())),
            QStringLiteral("OK"));
    }
    // A card allowed whose time ran out before its release went has a second
    // word at the release ("… not released", then its refusal): one card's.
    // Counting those would end the wait before the last reads are answered.
    QList<QByteArray> linhas;
    qsizetype foraDoPrazo = 0;
    const auto contar = [&] {
        linhas.clear();
        foraDoPrazo = 0;
        for (const QByteArray &l : veredictos(3).mid(antes)) {
            if (!l.contains("(LiberaAcesso)"))
                linhas << l;
            else if (l.contains("not released"))
                ++foraDoPrazo;
        }
        return linhas.size();
    };
    // Every read has its word: released, refused or not decided.
    ASSERT_TRUE(esperarCondicao([&] { return contar() >= kCartoes; }, 90000))
        << linhas.size() << " verdicts\n"
        << fim();
    ASSERT_TRUE(esperarCondicao(
        [&] { return controlar(QStringLiteral("state 3")).contains(u"relays=00"); }, 30000));
    // The last release's second word, if its time ran out, may come after
    // the wait above: counted again once the door rests.
    EXPECT_EQ(contar(), kCartoes) << fim();
    const QList<QDateTime> reles = relesDesde(3, quadros);
    const qsizetype liberadas = std::count_if(linhas.begin(), linhas.end(),
                                    [](const QByteArray &l) { return l.contains("ACESSO_LIB"); })
        - foraDoPrazo;
    std::cout << liberadas << " of " << kCartoes << " released, " << reles.size()
              << " relay commands\n";
    EXPECT_LE(reles.size(), liberadas);
    EXPECT_GT(reles.size(), 0);
    const QStringList tardias = liberacoesTardias(cartoes, reles, kPrazoCartaoMs + kMargemMs);
    EXPECT_TRUE(tardias.isEmpty()) << tardias.join(QLatin1Char('\n')).toStdString() << "\n"
                                   << fim();
    EXPECT_TRUE(estacao->parar());
}

// The monitor's server across a slow link: a relay that holds every chunk
// 300 ms each way (a link that has trouble), then 50 ms each way (a server
// across a VPN). Cards at T3, one at a time at rest: no door opens more
// than 5 s after its card, however many round trips its decision needs,
// and every card has its word (released or refused) within its 5 s, also
// while the session the server left unanswered is opened again through
// the slow link.
TEST_P(ProgramaNosMotores, ACardThroughASlowLinkToTheServerOpensNoDoorPastItsTime)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no link to slow down";
    const QString local = m_banco->parametros().local;
    const qsizetype doisPontos = local.lastIndexOf(QLatin1Char(':'));
    rele = std::make_unique<Retardador>(
        local.left(doisPontos) + QStringLiteral("/.s.PGSQL.") + local.mid(doisPontos + 1));
    QString erro;
    ASSERT_TRUE(rele->iniciar(erro)) << erro.toStdString();
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T3 }));
    ASSERT_EQ(controlar(QStringLiteral("walk 3 1 open 300 close 1000")), QStringLiteral("OK"));
    constexpr qint64 kMargemMs = 500;
    const auto emRepouso = [&] {
        return esperarCondicao(
            [&] {
                const QString e = controlar(QStringLiteral("state 3"));
                return e.contains(u"doors=00") && e.contains(u"relays=00")
                    && e.contains(u"events=0") && e.contains(u"inputs=1");
            },
            30000);
    };
    // The station serves cards before the link slows down: its terminal's
    // configuration, whose last steps write to the database, is over (a
    // card nobody holds: no release to store).
    {
        const qsizetype antes = veredictos(3).size();
        ASSERT_EQ(controlar(QStringLiteral("card 3 1 9999")), QStringLiteral("OK"));
        ASSERT_TRUE(esperarCondicao([&] { return veredictos(3).size() > antes; }, 60000)) << fim();
    }
    struct Caso
    {
        int atrasoMs;
        int cartoes;
    };
    // At 300 ms a chunk a decision's reads outlast the card's time: the
    // session is given up and opened again, for several seconds, while the
    // next cards come.
    for (const Caso c : { Caso { 300, 3 }, Caso { 50, 4 } }) {
        SCOPED_TRACE(c.atrasoMs);
        ASSERT_TRUE(emRepouso());
        rele->definirAtrasoMs(c.atrasoMs);
        qsizetype liberadas = 0;
        for (int i = 0; i < c.cartoes; ++i) {
            SCOPED_TRACE(i);
            const qint64 quadros = quadrosRecebidos(3);
            const qsizetype antes = veredictos(3).size();
            const QDateTime cartao = QDateTime::currentDateTime();
            ASSERT_EQ(controlar(QStringLiteral("card 3 1 ")
                          + kCartoesSemSaudacao.at(i % kCartoesSemSaudacao.size())),
                QStringLiteral("OK"));
            // Its word, within its time (and the trace's poll).
            ASSERT_TRUE(esperarCondicao([&] { return veredictos(3).size() > antes; }, 60000))
                << fim();
            const qint64 resposta = cartao.msecsTo(QDateTime::currentDateTime());
            EXPECT_LE(resposta, kPrazoCartaoMs + kMargemMs) << fim();
            bool liberada = veredictos(3).at(antes).contains("ACESSO_LIB");
            // A release is over once its relay command reached the terminal,
            // the monitor said it did not go out, or the card's time ran out
            // before it went ("… not released": refused, its door shut).
            if (liberada) {
                const auto foraDoPrazo = [&] {
                    const QList<QByteArray> v = veredictos(3);
                    return v.size() > antes + 1 && v.at(antes + 1).contains("not released");
                };
                ASSERT_TRUE(esperarCondicao(
                    [&] {
                        return !relesDesde(3, quadros).isEmpty()
                            || rastros().contains("Não foi possível liberar o acesso")
                            || foraDoPrazo();
                    },
                    30000))
                    << fim();
                liberada = !foraDoPrazo();
            }
            liberadas += liberada;
            ASSERT_TRUE(emRepouso()) << fim();
            const QList<QDateTime> reles = relesDesde(3, quadros);
            EXPECT_LE(reles.size(), liberada ? 1 : 0);
            for (const QDateTime &r : reles)
                EXPECT_LE(cartao.msecsTo(r), kPrazoCartaoMs + kMargemMs)
                    << "a door opened after its card's time\n"
                    << fim();
            std::cout << c.atrasoMs << " ms each way: card " << i << " answered in " << resposta
                      << " ms, " << (liberada ? "released" : "refused") << "\n";
        }
        std::cout << c.atrasoMs << " ms each way: " << liberadas << " of " << c.cartoes
                  << " released\n";
    }
    rele->definirAtrasoMs(0);
    EXPECT_TRUE(estacao->parar());
}

// A busy door: T1's door opens 300 ms after its relay and closes 3 s
// later, and three people present their cards at readers 1 and 2 in turn,
// a card every 1.5, 2.2 or 3 s, so that the door is often open, or just
// closed, as a release goes out, its closing still on its way to the
// monitor. Whatever the monitor has heard of the door by then, every
// release is one row and one export line, no door is said not opened and
// nobody inside is refused by the route.
TEST_P(ProgramaNosMotores, EveryReleaseAtABusyDoorIsOneRowAndOneExportLine)
{
    ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T1 }));
    ASSERT_EQ(controlar(QStringLiteral("walk 1 1 open 300 close 3000")), QStringLiteral("OK"));
    const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1");
    const auto exportadas = [&] {
        QFile f(pasta.filePath(QStringLiteral("export.txt")));
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count("\r\n")) : 0;
    };
    const auto liberadas = [&] {
        return qint64(estacao->rastro().count("ACESSO_LIB"));
    };
    const auto emRepouso = [&] {
        const QString e = controlar(QStringLiteral("state 1"));
        return e.contains(u"doors=0") && e.contains(u"relays=0");
    };
    const char *const pessoas[]
        = { SiteDemo::CartaoAna, SiteDemo::CartaoCarla, SiteDemo::CartaoEva };
    struct Rodadas
    {
        int intervaloMs;
        int rodadas;
    };
    int cartao = 0;
    for (const Rodadas &r : { Rodadas { 2200, 3 }, Rodadas { 1500, 1 }, Rodadas { 3000, 1 } }) {
        for (int rodada = 0; rodada < r.rodadas; ++rodada) {
            SCOPED_TRACE(std::to_string(r.intervaloMs) + " ms, round " + std::to_string(rodada));
            ASSERT_TRUE(esperarCondicao(emRepouso, 30000));
            for (int i = 0; i < 8; ++i, ++cartao) {
                const QDeadlineTimer proximo(r.intervaloMs);
                ASSERT_EQ(controlar(QStringLiteral("card 1 %1 %2")
                                        .arg(1 + cartao % 2)
                                        .arg(QLatin1String(pessoas[cartao % 3]))),
                    QStringLiteral("OK"));
                (void)esperarCondicao([&] { return proximo.hasExpired(); }, r.intervaloMs + 1000);
            }
            ASSERT_TRUE(esperarCondicao(emRepouso, 30000));
            EXPECT_TRUE(esperarCondicao(
                [&] { return contar(bilhetes) == liberadas() && exportadas() == liberadas(); },
                30000))
                << liberadas() << " releases, " << contar(bilhetes) << " rows, " << exportadas()
                << " export lines\n"
                << fim();
        }
    }
    ASSERT_TRUE(estacao->parar());
    const QByteArray todos = rastros();
    EXPECT_GT(todos.count("ACESSO_LIB"), cartao / 2);
    EXPECT_EQ(contar(bilhetes), todos.count("ACESSO_LIB"));
    EXPECT_EQ(exportadas(), todos.count("ACESSO_LIB"));
    EXPECT_FALSE(todos.contains("Porta 1 não foi aberta")) << fim();
    EXPECT_FALSE(todos.contains("Rota inválida")) << fim();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")), 0)
        << "no forced door";
}

INSTANTIATE_TEST_SUITE_P(Motores, ProgramaNosMotores,
    ::testing::Values(Motor::SQLite, Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
