// The soak run's ledger: from the counts the run kept and those the database
// holds to the rows that are off, and the records a station's journal still
// holds for the database.
#include <BalancoSoak.h>
#include <ReentradaSobTrava.h>
#include <SorteioCartoes.h>
#include <motor/LinhasRastro.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using BalancoSoak::Contagens;

std::vector<std::string> linhasErradas(const QList<BalancoSoak::Linha> &linhas)
{
    std::vector<std::string> r;
    for (const BalancoSoak::Linha &l : linhas)
        if (!l.ok)
            r.push_back(l.nome.trimmed().toStdString());
    return r;
}

// A run where every count is right: 600 cards at terminal 1, 30 of them
// while it had no monitor and 20 of those never decided; 400 at terminal 3,
// 10 with no monitor, all decided late; terminals 1 and 3 saw 300 and 200
// passages and the database stored as many at each.
Contagens certo()
{
    Contagens c;
    c.cartoes = { { 1, { 600, 30, 580 } }, { 3, { 400, 10, 400 } } };
    c.ignorados = 7;
    c.liberados = 500;
    c.passagens = { { 1, { 300, 300 } }, { 3, { 200, 200 } } };
    // Terminal 3's door reported 125 openings and 121 closings; 122 opening
    // rows (opened or forced) and 121 closing rows were stored.
    c.portas = { { 3, { 125, 121, 122, 121 } } };
    return c;
}

// The moment the tables of cards count from, and a card presented that many
// seconds after it (with the run's note on it) or decided.
QDateTime momentoZero()
{
    return QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00"), Qt::ISODate);
}
const auto apresentado = [](int terminal, const char *cartao, qint64 s, const char *nota = "") {
    return BalancoSoak::CartaoApresentado { terminal, QString::fromLatin1(cartao),
        momentoZero().addSecs(s), QString::fromLatin1(nota) };
};
const auto decidido = [](int terminal, const char *cartao) {
    return BalancoSoak::CartaoDecidido { terminal, QString::fromLatin1(cartao), {} };
};

// A line of a station's trace, s seconds after the tables' moment zero.
QByteArray linhaRastro(qint64 s, const char *texto)
{
    return "[" + momentoZero().addSecs(s).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toUtf8()
        + "] -> " + texto + "\n";
}
// The same, with the engine's own words after the tag (LinhasRastro).
QByteArray linhaRastro(qint64 s, const char *tag, const QString &texto)
{
    const QByteArray linha = QByteArray(tag) + ' ' + texto.toUtf8();
    return linhaRastro(s, linha.constData());
}

const std::vector<std::string> kDecisoesErradas { "decisions stored (allowed + denied)",
    "cards without a decision", "terminals with a card lost or decided twice" };
// A card lost while its terminal had a monitor is also named for what it is.
const std::vector<std::string> kCartaoPerdido { "decisions stored (allowed + denied)",
    "cards without a decision", "any other", "terminals with a card lost or decided twice" };

TEST(BalancoSoak, EveryCountOffIsNamedAndNoRightOneIs)
{
    struct Caso
    {
        const char *nome;
        void (*mudar)(Contagens &);
        std::vector<std::string> erradas;
    };
    const Caso casos[] = {
        { "all right", [](Contagens &) {}, {} },
        { "every card presented with no monitor never decided",
            [](Contagens &c) { c.cartoes[3].decididos = 390; }, {} },
        { "every card decided, the late ones too",
            [](Contagens &c) { c.cartoes[1].decididos = 600; }, {} },
        { "one card lost while its terminal had a monitor",
            [](Contagens &c) { c.cartoes[1].decididos = 569; }, kCartaoPerdido },
        { "a card decided twice", [](Contagens &c) { c.cartoes[3].decididos = 401; },
            kDecisoesErradas },
        { "a loss hidden behind another terminal's outage",
            [](Contagens &c) {
                c.cartoes[1].decididos = 600; // its outage's cards all decided
                c.cartoes[3].decididos = 385; // five more missing than its outage
            },
            kCartaoPerdido },
        // Card by card, a card lost does not hide behind a card presented
        // with no monitor and decided late.
        { "a card lost behind one with no monitor decided late",
            [](Contagens &c) { c.cartoes[3].outras = 1; }, kCartaoPerdido },
        { "a terminal never down loses one",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 9 };
            },
            kCartaoPerdido },
        { "two cards asked on the display to present them again",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 8 };
                c.cartoes[5].pedidosDeNovo = 2;
                c.cartoes[5].pedidosSoNoVisor = 2;
            },
            {} },
        { "one card more missing than the display asked again",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 7 };
                c.cartoes[5].pedidosDeNovo = 2;
            },
            kCartaoPerdido },
        { "the decisions could not be read",
            [](Contagens &c) {
                c.decisoesLidas = false;
                c.liberados = -1;
            },
            { "decisions stored (allowed + denied)", "cards without a decision",
                "terminals with a card lost or decided twice", "allowed" } },
        { "a passage lost at one terminal", [](Contagens &c) { c.passagens[3].gravadas = 199; },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "a passage stored at the wrong terminal",
            [](Contagens &c) {
                c.passagens[1].gravadas = 301;
                c.passagens[3].gravadas = 199;
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "a passage stored that no terminal saw",
            [](Contagens &c) {
                c.passagens[5] = { 0, 1 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        // The release is journaled: the monitor that hears the opening
        // stores it, whichever it is.
        { "passages whose door a monitor that did not release them heard, stored",
            [](Contagens &c) {
                c.passagens[3] = { 200, 200, 3 };
            },
            {} },
        { "passages whose door a monitor that did not release them heard, not stored",
            [](Contagens &c) {
                c.passagens[3] = { 200, 197, 3 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "reads queued at a kill, not decided",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 8, 3 };
            },
            {} },
        { "more reads lost than were queued at a kill",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 6, 3 };
            },
            { "decisions stored (allowed + denied)", "cards without a decision", "any other",
                "terminals with a card lost or decided twice" } },
        // A polled line's monitor decided cards slower than they came; its
        // next start read the backlog the terminal kept and dropped it as
        // too old to answer.
        { "a backlog left in the terminal, too old at a start",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 6, 0, 4 };
            },
            {} },
        { "one more lost than the start dropped",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 5, 0, 4 };
            },
            kCartaoPerdido },
        { "a backlog behind a killed monitor's queue",
            [](Contagens &c) {
                c.cartoes[5] = { 10, 0, 5, 2, 3 };
            },
            {} },
        { "a forced-door event though no door was forced",
            [](Contagens &c) { c.arrombamentos = 1; },
            { "forced-door events without a forced door (\"Porta arrombada\")" } },
        // The terminal carried a release out whose acknowledgement was
        // lost: its station settled it with no passage, as the rule says.
        { "a passage carried out with its acknowledgement lost, not stored",
            [](Contagens &c) {
                c.passagens[3] = { 200, 199, 0, -1, 1 };
            },
            {} },
        { "one more not stored than acknowledgements lost",
            [](Contagens &c) {
                c.passagens[3] = { 200, 198, 0, -1, 1 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "an acknowledgement lost does not hide a passage stored twice",
            [](Contagens &c) {
                c.passagens[3] = { 200, 200, 0, -1, 1 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "one more lost than those",
            [](Contagens &c) {
                c.passagens[3] = { 200, 196, 3 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "a passage stored twice among those",
            [](Contagens &c) {
                c.passagens[3] = { 200, 201, 3 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        // Released while its door stood open: stored at once, and nobody
        // new went through.
        { "rows stored at releases to a door open already",
            [](Contagens &c) {
                c.passagens[1] = { 300, 302, 0, -1, 0, 2 };
            },
            {} },
        { "a row stored twice beside a release to a door open already",
            [](Contagens &c) {
                c.passagens[1] = { 300, 302, 0, -1, 0, 1 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "a release to a door open already, and a passage lost",
            [](Contagens &c) {
                c.passagens[1] = { 300, 300, 0, -1, 0, 1 };
            },
            { "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        // Told by the releases' identities: a passage seen whose release
        // has no row is lost even when a row no one went through for
        // makes the count come right, and the other way round.
        { "a passage lost, its count made up by a row of a release with no passage",
            [](Contagens &c) {
                c.passagens[1].perdidas = 1;
                c.passagens[1].linhasSemPassagem = 1;
            },
            { "of them, their release's row missing: lost",
                "rows of a release the terminals saw no passage for",
                "passages stored (Bilhetes): each seen, once",
                "terminals whose stored passages are off" } },
        { "every release with its row",
            [](Contagens &c) {
                c.liberacoesDoRastro = 520;
                c.liberacoesComLinha = 500;
            },
            {} },
        { "an identity stored with no row",
            [](Contagens &c) {
                c.liberacoesDoRastro = 520;
                c.identidadesSemBilhete = 1;
            },
            { "identities stored with no row in Bilhetes" } },
        { "identities no release line names while a station's file-size limit held",
            [](Contagens &c) {
                c.liberacoesDoRastro = 520;
                c.identidadesSemLiberacao = 4;
                c.identidadesSemLiberacaoNoLimite = 6;
            },
            {} },
        { "an identity no release line names, no limit on",
            [](Contagens &c) {
                c.liberacoesDoRastro = 520;
                c.identidadesSemLiberacao = 1;
            },
            { "identities stored that no release line names" } },
        { "a pair stored twice", [](Contagens &c) { c.ordensDuplas = 1; },
            { "(person, Ordem) pairs stored twice" } },
        { "a passage stored twice", [](Contagens &c) { c.bilhetesDuplos = 2; },
            { "passages stored twice" } },
        { "an event stored twice", [](Contagens &c) { c.eventosDuplos = 1; },
            { "events stored twice (door events apart)" } },
        { "doubles that could not be read", [](Contagens &c) { c.eventosDuplos = -1; },
            { "events stored twice (door events apart)" } },
        { "a door closing stored twice",
            [](Contagens &c) { c.portas[3].fechamentosGravados = 122; },
            { "door events beyond the doors' own reports" } },
        { "a door opening stored that the door never reported",
            [](Contagens &c) {
                c.portas[1] = { 0, 0, 1, 0 };
            },
            { "door events beyond the doors' own reports" } },
        { "door events not stored (a closing while its monitor was down)",
            [](Contagens &c) { c.portas[3].fechamentosGravados = 100; }, {} },
        { "an invented row", [](Contagens &c) { c.invalidos = 1; },
            { "invented rows in BilhetesInvalidos" } },
        { "a journal left", [](Contagens &c) { c.diariosPendentes = 1; },
            { "stations with a journal left" } },
        { "every passage stored exported once",
            [](Contagens &c) {
                c.passagens[1].exportadas = 300;
                c.passagens[3].exportadas = 200;
            },
            {} },
        { "a passage stored and not exported",
            [](Contagens &c) {
                c.passagens[1].exportadas = 300;
                c.passagens[3].exportadas = 199;
            },
            { "passages exported: each stored, once",
                "terminals whose exported passages are off" } },
        { "a passage exported twice",
            [](Contagens &c) {
                c.passagens[1].exportadas = 301;
                c.passagens[3].exportadas = 200;
            },
            { "passages exported: each stored, once",
                "terminals whose exported passages are off" } },
        { "an export line of a terminal with no passage stored",
            [](Contagens &c) {
                c.passagens[1].exportadas = 300;
                c.passagens[3].exportadas = 200;
                c.passagens[7] = { 0, 0, 0, 1 };
            },
            { "passages exported: each stored, once",
                "terminals whose exported passages are off" } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Contagens c = certo();
        caso.mudar(c);
        EXPECT_EQ(linhasErradas(BalancoSoak::Final(c)), caso.erradas);
    }
}

TEST(BalancoSoak, TheTerminalsOffAreNamedWithTheirCounts)
{
    Contagens c = certo();
    EXPECT_TRUE(BalancoSoak::TerminaisErrados(c).isEmpty());
    c.cartoes[3].decididos = 385;
    c.passagens[7] = { 4, 3 }; // a terminal with passages and no card counted
    EXPECT_EQ(BalancoSoak::TerminaisErrados(c),
        QStringList({ QStringLiteral("terminal 3: cards 400, with no monitor 10, decided 385; "
                                     "passages seen 200, heard by another monitor 0, stored 200"),
            QStringLiteral("terminal 7: cards 0, with no monitor 0, decided 0; passages seen 4, "
                           "heard by another monitor 0, stored 3") }));
}

TEST(BalancoSoak, ATerminalOffNamesItsAcknowledgementsLost)
{
    Contagens c = certo();
    c.passagens[3] = { 200, 198, 0, -1, 1 };
    EXPECT_EQ(BalancoSoak::TerminaisErrados(c),
        QStringList({ QStringLiteral("terminal 3: cards 400, with no monitor 10, decided 400; "
                                     "passages seen 200, heard by another monitor 0, stored 198, "
                                     "acknowledgement lost 1") }));
    c.passagens[3].gravadas = 199;
    EXPECT_TRUE(BalancoSoak::TerminaisErrados(c).isEmpty());
    c.passagens[3] = { 200, 203, 0, -1, 0, 2 };
    EXPECT_EQ(BalancoSoak::TerminaisErrados(c),
        QStringList({ QStringLiteral("terminal 3: cards 400, with no monitor 10, decided 400; "
                                     "passages seen 200, heard by another monitor 0, stored 203, "
                                     "stored at a release to a door open already 2") }));
}

// A release to a door open already has its row stored at once and no
// passage: its station says so in its trace when it stores it, and its
// terminal in its passages log when its door stood open as it would have
// opened. A row is by rule when both tell of one release: the same
// terminal, the station's card among the terminal's, the terminal's moment
// from seconds before the station's line (its message time ran between) to
// a little after; each tells of one release.
TEST(BalancoSoak, ARowStoredAtAReleaseToADoorOpenAlreadyIsByRule)
{
    const QByteArray rastro = linhaRastro(10,
                                  "(ValidaAcesso) (Zarvo: 5) ACESSO_LIB: Pessoa: [Pessoa 2140] "
                                  "Origem: [1] Destino: [2]")
        + linhaRastro(12, "(ValidaAcesso) (Zarvo: 5)",
            LinhasRastro::PortaAbertaJa(
                1, QStringLiteral("Pessoa 2140"), LinhasRastro::DestinoPassagem::Gravada))
        + linhaRastro(13, "(EsperaFecharPorta) (Zarvo: 5) Porta 1 fechada")
        // Kept at the station while the database was away: a row all the
        // same, once the database takes it.
        + linhaRastro(40, "(ValidaAcesso) (Zarvo: 1)",
            LinhasRastro::PortaAbertaJa(
                1, QStringLiteral("Pessoa 7"), LinhasRastro::DestinoPassagem::Guardada))
        // Refused for good: no row.
        + linhaRastro(50, "(ValidaAcesso) (Zarvo: 1)",
            LinhasRastro::PortaAbertaJa(
                1, QStringLiteral("Pessoa 8"), LinhasRastro::DestinoPassagem::NaoGravada));
    const QList<BalancoSoak::LiberacaoPortaAberta> doRastro
        = BalancoSoak::LiberacoesPortaAbertaDoRastro(rastro);
    ASSERT_EQ(doRastro.size(), 2);
    EXPECT_EQ(doRastro[0].quando, momentoZero().addSecs(12));
    EXPECT_EQ(doRastro[0].terminal, 5);
    EXPECT_EQ(doRastro[0].nome, QStringLiteral("Pessoa 2140"));
    EXPECT_EQ(doRastro[1].terminal, 1);
    EXPECT_EQ(doRastro[1].nome, QStringLiteral("Pessoa 7"));

    // The station's line at 12 s at terminal 5, for the holder of card
    // 102140; the terminal's, ms after moment zero, with its cards newest
    // first.
    const auto vista = [](qint64 ms, const char *cartoes, int terminal = 5) {
        return BalancoSoak::LiberacaoPortaAberta { momentoZero().addMSecs(ms), terminal,
            QString::fromLatin1(cartoes).split(QLatin1Char(',')), {} };
    };
    BalancoSoak::LiberacaoPortaAberta daLinha = doRastro[0];
    daLinha.cartoes = { QStringLiteral("102140") };
    const QList<BalancoSoak::LiberacaoPortaAberta> linha12 = { daLinha };
    // The station read, later, its door open for the release of that card
    // at ms after moment zero.
    const auto abertaDepois = [](qint64 ms, const char *cartao) {
        return BalancoSoak::LiberacaoPortaAberta { momentoZero().addMSecs(ms), 5,
            { QString::fromLatin1(cartao) }, {} };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::LiberacaoPortaAberta> doRastro, vistas;
        qint64 porRegra; // at terminal 5
        QList<BalancoSoak::LiberacaoPortaAberta> abertasDepois {};
    } casos[] = {
        { "both tell of it", linha12, { vista(10300, "102140,100300") }, 1 },
        { "its card behind a newer one", linha12, { vista(10300, "100300,102140") }, 1 },
        // The door had closed, its closing not yet read: it opened again
        // for the release, a passage seen.
        { "the station's word alone", linha12, {}, 0 },
        // The station took the door for closed and waited for an opening.
        { "the terminal's word alone", {}, { vista(10300, "102140") }, 0 },
        { "another card's release", linha12, { vista(10300, "100300") }, 0 },
        { "at another terminal", linha12, { vista(10300, "102140", 6) }, 0 },
        { "long before the station's line", linha12, { vista(-4000, "102140") }, 0 },
        { "on a clock a second ahead", linha12, { vista(13500, "102140") }, 1 },
        { "after the station's line and its slack", linha12, { vista(15500, "102140") }, 0 },
        { "one release for one line", linha12, { vista(10300, "102140"), vista(11300, "102140") },
            1 },
        { "two lines, two releases", { daLinha, daLinha },
            { vista(10300, "102140"), vista(8000, "102140") }, 2 },
        // Under a backlog: the door had closed and opened again for this
        // release, read late; the next release found it open, and the
        // terminal's word for that one names this card among its own.
        { "its door read open for it later, the next release's word near", linha12,
            { vista(11600, "100300,102140") }, 0, { abertaDepois(10200, "102140") } },
        { "a later opening for another card's release", linha12, { vista(10300, "102140") }, 1,
            { abertaDepois(10200, "100300") } },
        { "an opening for the same card's release long before", linha12, { vista(10300, "102140") },
            1, { abertaDepois(-5000, "102140") } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::map<int, qint64> r = BalancoSoak::PassagensPorRegra(
            caso.doRastro, caso.vistas, 10000, 2000, caso.abertasDepois);
        EXPECT_EQ(r.count(5) != 0 ? r.at(5) : 0, caso.porRegra);
        EXPECT_EQ(r.count(6), 0u);
    }
}

// The station's word that a door opened for a release it had stored at
// once, in each form it takes.
TEST(BalancoSoak, TheReleasesADoorWasReadOpenForLaterAreReadFromTheTrace)
{
    const QDate dia(2026, 12, 17);
    const QByteArray rastro = "[17/12/2026 08:46:00] -> (EsperaAbrirPorta) (Zarvo: 5) "
        + LinhasRastro::AberturaReaberta(QDateTime(dia, QTime(8, 45, 54)), true,
            QStringLiteral("118027"), QDateTime(dia, QTime(8, 45, 55, 257)))
              .toUtf8()
        + "\n[17/12/2026 08:46:01] -> (EsperaCartao) (Zarvo: 6) "
        + LinhasRastro::AberturaReaberta(QDateTime(dia, QTime(8, 45, 58)), false,
            QStringLiteral("100001"), QDateTime(dia, QTime(8, 45, 57, 1)))
              .toUtf8()
        + "\n[17/12/2026 08:50:57] -> (EsperaCartao) (Zarvo: 5) "
        + LinhasRastro::AberturaDaPassagem(
            0, QStringLiteral("106222"), QDateTime(dia, QTime(8, 50, 50, 758)))
              .toUtf8()
        + "\n[17/12/2026 08:50:58] -> (IniciaPolling) (Zarvo: 5) "
        + LinhasRastro::GiroDaPassagem(
            QStringLiteral("106223"), QDateTime(dia, QTime(8, 50, 51, 758)))
              .toUtf8()
        + "\n[17/12/2026 08:50:59] -> (IniciaPolling) (Zarvo: 7) "
        + LinhasRastro::AberturaDaPassagem(
            2, QStringLiteral("106224"), QDateTime(dia, QTime(8, 50, 52, 758)))
              .toUtf8()
        + "\n[17/12/2026 08:51:00] -> (EsperaCartao) (Zarvo: 5) Porta 1 aberta\n";
    const QList<BalancoSoak::LiberacaoPortaAberta> r
        = BalancoSoak::PortasAbertasDepoisDoRastro(rastro);
    ASSERT_EQ(r.size(), 4) << "a turn is no door's opening";
    EXPECT_EQ(r[0].quando, QDateTime(dia, QTime(8, 45, 55, 257)));
    EXPECT_EQ(r[0].terminal, 5);
    EXPECT_EQ(r[0].cartoes, QStringList { QStringLiteral("118027") });
    EXPECT_EQ(r[1].terminal, 6);
    EXPECT_EQ(r[1].cartoes, QStringList { QStringLiteral("100001") });
    EXPECT_EQ(r[2].quando, QDateTime(dia, QTime(8, 50, 50, 758)));
    EXPECT_EQ(r[2].cartoes, QStringList { QStringLiteral("106222") });
    EXPECT_EQ(r[3].terminal, 7);
    EXPECT_EQ(r[3].cartoes, QStringList { QStringLiteral("106224") });
}

TEST(BalancoSoak, TheChecksDuringTheRunAreTheDoublesAlone)
{
    Contagens c = certo();
    c.cartoes.clear(); // not read during the run: no row of them
    c.bilhetesDuplos = 1;
    const QList<BalancoSoak::Linha> linhas = BalancoSoak::Duplas(c);
    EXPECT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhasErradas(linhas), std::vector<std::string> { "passages stored twice" });
}

// The passages a terminal saw completed that no stored row answers: the
// same terminal and person, at most two seconds apart (or as far before and
// after as the run allows: a door without a sensor records the moment its
// card was read, which may have waited minutes), each stored row answering
// one passage only (the first seen takes it).
TEST(BalancoSoak, ThePassagesNotStoredAreNamed)
{
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00"), Qt::ISODate);
    const auto p = [&](int terminal, qint64 pessoa, qint64 ms) {
        return BalancoSoak::Passagem { terminal, pessoa, t0.addMSecs(ms), {}, {}, {}, false };
    };
    // Seen, its release for one of these persons (the cards its terminal
    // handed over lately, newest first).
    const auto v = [&](int terminal, QList<qint64> pessoas, qint64 ms) {
        return BalancoSoak::Passagem { terminal, pessoas.first(), t0.addMSecs(ms), {}, pessoas, {},
            false };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::Passagem> vistas, gravadas;
        QList<int> perdidas; // indexes into vistas
        qint64 depois = 2000, antes = -1; // how far a stored row may be from it
    } casos[] = {
        { "every one stored, to the second", { p(1, 1000, 300), p(1, 1001, 5300) },
            { p(1, 1001, 5000), p(1, 1000, 0) }, {} },
        { "one never stored", { p(1, 1000, 300), p(1, 1001, 5300) }, { p(1, 1000, 0) }, { 1 } },
        { "stored at another terminal", { p(1, 1000, 300) }, { p(2, 1000, 0) }, { 0 } },
        { "stored for another person", { p(1, 1000, 300) }, { p(1, 1002, 0) }, { 0 } },
        { "stored too far from it", { p(1, 1000, 300) }, { p(1, 1000, 60000) }, { 0 } },
        { "one row answers one passage of a person passing twice",
            { p(1, 1000, 300), p(1, 1000, 1800) }, { p(1, 1000, 2000) }, { 1 } },
        { "released for a card handed over before the newest",
            { v(1, { 1005, 1000 }, 300), v(1, { 1006, 1005, 1000 }, 4300) },
            { p(1, 1000, 0), p(1, 1005, 4000) }, {} },
        { "released for none of the cards handed over", { v(1, { 1005, 1006 }, 300) },
            { p(1, 1000, 0) }, { 0 } },
        { "its card read minutes before its door, which had no sensor",
            { v(1, { 1005, 1000 }, 200000) }, { p(1, 1000, 0) }, {}, 120000, 600000 },
        { "stored longer after its door than the run allows", { v(1, { 1005, 1000 }, 0) },
            { p(1, 1000, 130000) }, { 0 }, 120000, 600000 },
        { "stored longer before its door than the run allows", { v(1, { 1005, 1000 }, 610000) },
            { p(1, 1000, 0) }, { 0 }, 120000, 600000 },
        { "a person passing twice: each passage the row of its own card's read",
            { v(1, { 1000 }, 150000), v(1, { 1005, 1000 }, 400000) },
            { p(1, 1000, 100000), p(1, 1000, 350000) }, {}, 120000, 600000 },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QList<BalancoSoak::Passagem> esperadas;
        for (int i : caso.perdidas)
            esperadas << caso.vistas[i];
        const QList<BalancoSoak::Passagem> achadas = BalancoSoak::PassagensNaoGravadas(
            caso.vistas, caso.gravadas, caso.depois, caso.antes);
        ASSERT_EQ(achadas.size(), esperadas.size());
        for (qsizetype i = 0; i < achadas.size(); ++i) {
            EXPECT_EQ(achadas[i].terminal, esperadas[i].terminal);
            EXPECT_EQ(achadas[i].pessoa, esperadas[i].pessoa);
            EXPECT_EQ(achadas[i].quando, esperadas[i].quando);
        }
    }
}

// A station names a release it gave the answer up to in its output, and
// again when it settles it with no passage (at once, or at its next start
// from its journal); the person released is the last allowed decision at
// that terminal in its trace before it gave the answer up (before that
// second for an answer not given in its time, up to it for a lost link). Only a release the
// terminal may have carried out (no answer in its time, the link lost) and settled for that reason
// counts.
TEST(BalancoSoak, TheReleasesNotAcknowledgedAreReadFromTheStationsOutput)
{
    // The station's output line at that second of 16/12/2026 14:44.
    const auto saidaEm = [](int s, const QString &texto) -> QByteArray {
        return QStringLiteral("[16/12/2026 14:44:%1] -> ").arg(s, 2, 10, QLatin1Char('0')).toUtf8()
            + texto.toUtf8() + '\n';
    };
    const QString semResposta = QLatin1String(LinhasRastro::RespostaSemRespostaNoPrazo);
    const QString perdida = QLatin1String(LinhasRastro::RespostaLigacaoPerdida);
    const QString recusada = QLatin1String(LinhasRastro::RespostaRecusada);
    using LinhasRastro::LiberacaoNaoConfirmada;
    using LinhasRastro::SemSensorSemPassagem;
    const QByteArray saida
        = "[16/12/2026 14:43:28] -> the opening at terminal 1 at 2026-12-16T14:43:20.000 is "
          "reported again: the passage of the release 1143 of card 104124 is stored already\n"
        + saidaEm(5, LiberacaoNaoConfirmada(1324, 11, semResposta))
        // Not acknowledged, then stored at the next start: an old journal,
        // or a door with a sensor that opened.
        + saidaEm(6, LiberacaoNaoConfirmada(1330, 12, semResposta))
        + saidaEm(7, LiberacaoNaoConfirmada(1331, 13, recusada))
        + saidaEm(8, SemSensorSemPassagem(1324, 11, semResposta))
        + saidaEm(8, SemSensorSemPassagem(1331, 13, recusada))
        + saidaEm(9, LiberacaoNaoConfirmada(1332, 14, perdida))
        + "[16/12/2026 14:44:10] -> the release 1290 of terminal 15 had no passage: its door did "
          "not open in its time\n"
          "[16/12/2026 14:44:40] -> PortarisMon \"6.3.7\" starting\n"
        + saidaEm(41, SemSensorSemPassagem(1332, 14, perdida))
        + "[16/12/2026 14:44:41] -> the passage of the release 1330 of terminal 12 (a door "
          "without a sensor) at 2026-12-16T14:44:03.000 is stored\n";
    const QByteArray rastro
        = "[16/12/2026 14:43:59] -> (ValidaAcesso) (Zarvo: 11) ACESSO_LIB: Pessoa: [Pessoa 3353] "
          "Origem: [1] Destino: [2]\n"
          "[16/12/2026 14:44:01] -> (EsperaCartao) (Zarvo: 11) Passou cartão no leitor 1 ou "
          "teclado. Cartão: [103326] Sentido: [66]\n"
          "[16/12/2026 14:44:02] -> (ValidaAcesso) (Zarvo: 11) ACESSO_LIB: Pessoa: [Pessoa 3326] "
          "Origem: [1] Destino: [2]\n"
          "[16/12/2026 14:44:03] -> (ValidaAcesso) (Zarvo: 7) ACESSO_LIB: Pessoa: [Pessoa 9000] "
          "Origem: [1] Destino: [2]\n"
          // Configured again at once when the answer was given up, and its
          // next card decided within that second.
          "[16/12/2026 14:44:05] -> (EnviaConfiguracaoOnLine) (Zarvo: 11) Zarvo configurado\n"
          "[16/12/2026 14:44:05] -> (ValidaAcesso) (Zarvo: 11) ACESSO_LIB: Pessoa: [Pessoa 1234] "
          "Origem: [1] Destino: [2]\n"
          "[16/12/2026 14:44:09] -> (ValidaAcesso) (Zarvo: 14) ACESSO_LIB: Pessoa: [Pessoa 4444] "
          "Origem: [1] Destino: [2]\n"
          "[16/12/2026 14:44:10] -> (EnviaConfiguracaoOnLine) (Zarvo: 11) Zarvo configurado\n"
          "[16/12/2026 14:44:10] -> (ValidaAcesso) (Zarvo: 11) ACESSO_LIB: Pessoa: [Pessoa 13817] "
          "Origem: [1] Destino: [2]\n";
    const QList<BalancoSoak::LiberacaoNaoConfirmada> l
        = BalancoSoak::LiberacoesNaoConfirmadas(saida, rastro);
    const auto em = [](const char *hora) {
        return QDateTime(QDate(2026, 12, 16), QTime::fromString(QString::fromLatin1(hora)));
    };
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].terminal, 11);
    EXPECT_EQ(l[0].numero, 1324);
    EXPECT_EQ(l[0].motivo, QStringLiteral("the terminal did not answer it in its time"));
    EXPECT_EQ(l[0].desistencia, em("14:44:05"));
    EXPECT_EQ(l[0].decisao, em("14:44:02"));
    EXPECT_EQ(l[0].nome, QStringLiteral("Pessoa 3326"));
    EXPECT_EQ(l[1].terminal, 14);
    EXPECT_EQ(l[1].numero, 1332);
    EXPECT_EQ(l[1].motivo, QStringLiteral("the terminal's link was lost before any answer to it"));
    EXPECT_EQ(l[1].desistencia, em("14:44:09"));
    EXPECT_EQ(l[1].decisao, em("14:44:09")) << "the link lost within the second of its release";
    EXPECT_EQ(l[1].nome, QStringLiteral("Pessoa 4444"));
    // A station with no trace of the decision: the release is read, with
    // no decision to match a passage by.
    const QList<BalancoSoak::LiberacaoNaoConfirmada> semRastro
        = BalancoSoak::LiberacoesNaoConfirmadas(saida, {});
    ASSERT_EQ(semRastro.size(), 2);
    EXPECT_FALSE(semRastro[0].decisao.isValid());
}

// A turnstile's release is settled by no line: a turn heard stores its
// passage, and none heard is none. A release not acknowledged there counts
// as possibly carried out with its report lost only when the trace heard no
// turn for it: none before the terminal's next allowed decision (a turn
// heard in the same second as the release, before its line, is the previous
// one's), and none later that names its release.
TEST(BalancoSoak, ATurnstileReleaseNotAcknowledgedCountsOnlyWhenNoTurnWasHeardForIt)
{
    const auto em = [](int s) -> QByteArray {
        return QStringLiteral("[18/12/2026 03:51:%1] -> ").arg(s, 2, 10, QLatin1Char('0')).toUtf8();
    };
    const auto decisao = [&](int s, const char *pessoa, const char *identidade) -> QByteArray {
        return em(s) + "(ValidaAcesso) (Zarvo: 6) ACESSO_LIB: Pessoa: [" + pessoa
            + "] Origem: [1] Destino: [2] release [" + identidade + "]\n";
    };
    const auto giro = [&](int s) -> QByteArray {
        return em(s)
            + "(EsperaGiroCatraca) (Zarvo: 6) Giro na catraca. Sentido: [0] Origem pessoa: [1] "
              "Destino pessoa: [2]\n";
    };
    const QByteArray inicio = decisao(22, "Pessoa 7075", "6a8ee48b00ca453cbce03d1f34724af5")
        + giro(24) + decisao(24, "Pessoa 19442", "d12d39c1ab414a0599b110bb0c5f8f73");
    // The terminal configured again at the second s, its next card decided
    // at once and its turn heard.
    const auto seguinteEm = [&](int s) -> QByteArray {
        return em(s) + "(EnviaConfiguracaoOnLine) (Zarvo: 6) Zarvo configurado\n"
            + decisao(s, "Pessoa 7512", "faa338b427284a778d842505e4025968") + giro(s + 1);
    };
    const QByteArray seguinte = seguinteEm(27);
    const auto saida = [&](const char *porque) -> QByteArray {
        return em(27)
            + LinhasRastro::LiberacaoNaoConfirmada(1488, 6, QLatin1String(porque)).toUtf8() + '\n';
    };
    const QByteArray nomeado = em(40) + "(IniciaPolling) (Zarvo: 6) "
        + LinhasRastro::GiroDaPassagem(
            QStringLiteral("119442"), QDateTime(QDate(2026, 12, 18), QTime(3, 51, 24, 310)))
              .toUtf8()
        + '\n';
    const struct
    {
        const char *caso;
        QByteArray rastro;
        const char *porque;
        std::set<int> catracas;
        bool conta;
    } casos[] = {
        { "no turn heard: its report lost with the acknowledgement", inicio + seguinte,
            LinhasRastro::RespostaSemRespostaNoPrazo, { 6 }, true },
        { "the link lost before any answer, back later", inicio + seguinteEm(33),
            LinhasRastro::RespostaLigacaoPerdida, { 6 }, true },
        { "a turn heard before the next decision", inicio + giro(26) + seguinte,
            LinhasRastro::RespostaSemRespostaNoPrazo, { 6 }, false },
        { "a turn heard later naming its release", inicio + seguinte + nomeado,
            LinhasRastro::RespostaSemRespostaNoPrazo, { 6 }, false },
        { "refused by the terminal: not carried out", inicio + seguinte,
            LinhasRastro::RespostaRecusada, { 6 }, false },
        { "not a turnstile: a door waits for its settling line", inicio + seguinte,
            LinhasRastro::RespostaSemRespostaNoPrazo, {}, false },
    };
    for (const auto &c : casos) {
        const QList<BalancoSoak::LiberacaoNaoConfirmada> l
            = BalancoSoak::LiberacoesNaoConfirmadas(saida(c.porque), c.rastro, c.catracas);
        ASSERT_EQ(l.size(), c.conta ? 1 : 0) << c.caso;
        if (!c.conta)
            continue;
        EXPECT_EQ(l[0].numero, 1488) << c.caso;
        EXPECT_EQ(l[0].nome, QStringLiteral("Pessoa 19442")) << c.caso;
        EXPECT_EQ(l[0].identidade, QStringLiteral("d12d39c1ab414a0599b110bb0c5f8f73")) << c.caso;
    }
}

// A passage the terminal saw completed and no row stores is no loss when
// its release was to a door without a sensor whose station gave the answer
// up and settled it with no passage: the terminal carried it out and its
// acknowledgement was lost. The release names the passage by its terminal,
// its person and its moment; one release, one passage; a passage stored
// stays stored, and its release takes no other.
TEST(BalancoSoak, APassageCarriedOutWithItsAcknowledgementLostIsNoPassageByRule)
{
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-16T14:44:00"), Qt::ISODate);
    // Seen at a terminal, for one of these persons, ms after t0.
    const auto v = [&](int terminal, QList<qint64> pessoas, qint64 ms) {
        return BalancoSoak::Passagem { terminal, pessoas.first(), t0.addMSecs(ms), {}, pessoas, {},
            false };
    };
    const auto g = [&](int terminal, qint64 pessoa, qint64 ms) {
        return BalancoSoak::Passagem { terminal, pessoa, t0.addMSecs(ms), {}, {}, {}, false };
    };
    // Decided at the second s after t0, given up at the second s + 3.
    const auto l = [&](int terminal, qint64 pessoa, qint64 s, qint64 numero = 1) {
        return BalancoSoak::LiberacaoNaoConfirmada { terminal, numero,
            QStringLiteral("the terminal did not answer it in its time"), t0.addSecs(s + 3),
            t0.addSecs(s), QStringLiteral("Pessoa %1").arg(pessoa - 1000), pessoa,
            QStringLiteral("A"), {} };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::Passagem> vistas, gravadas;
        QList<BalancoSoak::LiberacaoNaoConfirmada> liberacoes;
        // For each passage not stored, in the order seen: its index into
        // vistas and the release it is (-1: lost).
        QList<std::pair<int, qsizetype>> esperadas;
    } casos[] = {
        { "its release's acknowledgement lost", { v(11, { 4326, 4000 }, 2097) }, {},
            { l(11, 4326, 2) }, { { 0, 0 } } },
        { "no such release: lost", { v(11, { 4326, 4000 }, 2097) }, {}, {}, { { 0, -1 } } },
        { "another release at the same terminal, later: lost", { v(11, { 4326, 4000 }, 2097) }, {},
            { l(11, 4326, 20) }, { { 0, -1 } } },
        { "another release at the same terminal, earlier: lost", { v(11, { 4326, 4000 }, 2097) },
            {}, { l(11, 4326, -8) }, { { 0, -1 } } },
        { "a release of another person at that moment: lost", { v(11, { 4326, 4000 }, 2097) }, {},
            { l(11, 4555, 2) }, { { 0, -1 } } },
        { "a release at another terminal: lost", { v(11, { 4326, 4000 }, 2097) }, {},
            { l(12, 4326, 2) }, { { 0, -1 } } },
        { "a release with no decision in its trace: lost", { v(11, { 4326 }, 2097) }, {}, { [&] {
             BalancoSoak::LiberacaoNaoConfirmada x = l(11, 4326, 2);
             x.decisao = {};
             return x;
         }() },
            { { 0, -1 } } },
        { "its door on a clock behind the trace's", { v(11, { 4326 }, 400) }, {},
            { l(11, 4326, 2) }, { { 0, 0 } } },
        { "its door within the second its answer was given up in", { v(11, { 4326 }, 5900) }, {},
            { l(11, 4326, 2) }, { { 0, 0 } } },
        { "the passage stored anyway stays stored", { v(11, { 4326, 4000 }, 2097) },
            { g(11, 4326, 2000) }, { l(11, 4326, 2) }, {} },
        // The same person passed there minutes before, and that passage
        // was stored: its row is not this release's.
        { "an earlier passage's row of the same person is not its",
            { v(11, { 4326 }, -360000), v(11, { 4326, 4000 }, 2097) }, { g(11, 4326, -360000) },
            { l(11, 4326, 2) }, { { 1, 0 } } },
        { "a release whose passage was stored takes no other",
            { v(11, { 4000, 4326 }, 400), v(11, { 4326, 4000 }, 2397) }, { g(11, 4326, 2000) },
            { l(11, 4326, 2) }, { { 0, -1 } } },
        // A passage seen names every card its terminal handed over lately;
        // its release names the one it was for.
        { "another person's row goes to that person's passage",
            { v(11, { 4326, 4000 }, 2097), v(11, { 4000 }, 4297) }, { g(11, 4000, 4000) },
            { l(11, 4326, 2) }, { { 0, 0 } } },
        { "one release, one passage: the nearest its decision",
            { v(11, { 4326 }, 400), v(11, { 4326, 4000 }, 2297) }, {}, { l(11, 4326, 2) },
            { { 0, -1 }, { 1, 0 } } },
        { "two releases, each its own passage",
            { v(11, { 4326 }, 2297), v(11, { 4326, 4777 }, 4297), v(11, { 4777 }, 30000) }, {},
            { l(11, 4777, 4, 2), l(11, 4326, 2, 1) }, { { 0, 1 }, { 1, 0 }, { 2, -1 } } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QList<BalancoSoak::PassagemNaoGravada> achadas
            = BalancoSoak::PassagensNaoGravadasClassificadas(
                caso.vistas, caso.gravadas, caso.liberacoes, 120000, 600000);
        ASSERT_EQ(achadas.size(), caso.esperadas.size());
        for (qsizetype i = 0; i < achadas.size(); ++i) {
            EXPECT_EQ(achadas[i].passagem.quando, caso.vistas[caso.esperadas[i].first].quando);
            EXPECT_EQ(achadas[i].semConfirmacao, caso.esperadas[i].second);
        }
    }
}

// The cards presented that no decision answers: a decision answers a card of
// the same digits at the same terminal, and one card only: of a card
// presented more than once, the presentation nearest before its read (its
// decision's moment, to the second); with no moment known, the earliest.
TEST(BalancoSoak, TheCardsWithoutADecisionAreNamed)
{
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-15T09:00:00"), Qt::ISODate);
    const auto a = [&](int terminal, const char *cartao, qint64 ms) {
        return BalancoSoak::CartaoApresentado { terminal, QString::fromLatin1(cartao),
            t0.addMSecs(ms), {} };
    };
    // Decided at the second s after t0; -1: its moment not known.
    const auto d = [&](int terminal, const char *cartao, qint64 s = -1) {
        return BalancoSoak::CartaoDecidido { terminal, QString::fromLatin1(cartao),
            s < 0 ? QDateTime() : t0.addSecs(s) };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::CartaoApresentado> apresentados;
        QList<BalancoSoak::CartaoDecidido> decididos;
        QList<int> semDecisao; // indexes into apresentados
    } casos[] = {
        { "every one decided, in another order", { a(1, "100001", 0), a(1, "100002", 500) },
            { d(1, "100002"), d(1, "100001") }, {} },
        { "one never decided", { a(1, "100001", 0), a(1, "100002", 500) }, { d(1, "100001") },
            { 1 } },
        { "decided at another terminal", { a(1, "100001", 0) }, { d(2, "100001") }, { 0 } },
        { "one decision answers one of a card presented twice",
            { a(1, "100001", 0), a(1, "100001", 60000) }, { d(1, "100001") }, { 1 } },
        { "a decision of no card presented answers nothing", { a(1, "100001", 0) },
            { d(1, "100009"), d(1, "100001") }, {} },
        // The first waited unread in a monitor's queue that a kill ended.
        { "a card presented again: the decision soon after its read answers the later",
            { a(1, "100001", 0), a(1, "100001", 60000) }, { d(1, "100001", 61) }, { 0 } },
        { "decided within the second it was presented in",
            { a(1, "100001", 0), a(1, "100001", 60500) }, { d(1, "100001", 60) }, { 0 } },
        { "a decision before every presentation answers the earliest",
            { a(1, "100001", 5000), a(1, "100001", 60000) }, { d(1, "100001", 1) }, { 1 } },
        { "two decisions, each the presentation nearest before it",
            { a(1, "100001", 0), a(1, "100001", 30000), a(1, "100001", 60000) },
            { d(1, "100001", 62), d(1, "100001", 2) }, { 1 } },
        { "a decision of no moment takes what the others left",
            { a(1, "100001", 0), a(1, "100001", 30000), a(1, "100001", 60000) },
            { d(1, "100001"), d(1, "100001", 2) }, { 2 } },
        { "another terminal's decision of the card answers none here",
            { a(1, "100001", 0), a(1, "100001", 60000) }, { d(2, "100001", 61), d(1, "100001", 1) },
            { 1 } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QList<BalancoSoak::CartaoApresentado> achados
            = BalancoSoak::CartoesSemDecisao(caso.apresentados, caso.decididos);
        ASSERT_EQ(achados.size(), caso.semDecisao.size());
        for (qsizetype i = 0; i < achados.size(); ++i) {
            EXPECT_EQ(achados[i].terminal, caso.apresentados[caso.semDecisao[i]].terminal);
            EXPECT_EQ(achados[i].cartao, caso.apresentados[caso.semDecisao[i]].cartao);
            EXPECT_EQ(achados[i].quando, caso.apresentados[caso.semDecisao[i]].quando);
        }
    }
}

// The fixed line of 39 characters ends with a space and the terminal's
// number in three digits. Each line that is not one counts for no
// terminal, though its last three characters read as a number: each case
// below is refused by one test of the line alone.
TEST(BalancoSoak, TheExportLinesAreCountedByTerminal)
{
    const struct
    {
        const char *nome;
        const char *arquivo;
        std::map<int, qint64> esperado;
    } casos[] = {
        { "whole lines, by terminal",
            "010 30/12/26 12:00 0000000000100001 001\r\n"
            "011 30/12/26 12:01 0000000000100002 253\r\n"
            "003 30/12/26 12:02 0000000000100001 001",
            { { 1, 2 }, { 253, 1 } } },
        { "blank lines", "\r\n\r\n010 30/12/26 12:00 0000000000100001 007\r\n\r\n", { { 7, 1 } } },
        // The run ended within the terminal's digits: what is left of them
        // still reads as a number.
        { "a line cut short by the end of the run",
            "010 30/12/26 12:00 0000000000100001 001\r\n"
            "010 30/12/26 12:03 0000000000100001 02",
            { { 1, 1 } } },
        // Both stations append to the file: a line a killed station left
        // unfinished runs into the next one.
        { "a line cut short, another run into it",
            "010 30/12/26 12:03 0000000000100001 0010 30/12/26 12:04 0000000000100002 001\r\n",
            {} },
        { "a line as long, of another layout (no space before the terminal)",
            "010 30/12/26 12:00 00000000001000010001\r\n", {} },
        { "a line whose terminal is no number", "010 30/12/26 12:00 0000000000100001 T01\r\n", {} },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(BalancoSoak::LinhasExportadas(QByteArray(caso.arquivo)), caso.esperado);
    }
}

// A monitor decides one card a granted or refused message at each door: a
// door that gets cards faster, or whose link was down a while, has a queue
// in the monitor's memory, and a kill ends it. The cards of a queue the
// monitor was still working through at its end (its trace shows it reading
// cards there in its last seconds, allowed or refused, however the door
// fared) count as read at the kill however long they waited; a terminal
// the monitor had stopped reading at keeps only the last seconds' cards.
TEST(BalancoSoak, TheQueueAMonitorWasWorkingThroughCountsAsReadAtItsEnd)
{
    const QDateTime t0 = momentoZero();
    const auto &a = apresentado;
    const auto &d = decidido;
    const auto leu = [](qint64 s, int terminal = 1, int leitor = 1) {
        return linhaRastro(s,
            QStringLiteral("(EsperaCartao) (Zarvo: %1) Passou cartão no leitor %2. Cartão: "
                           "[100099] Sentido: [66]")
                .arg(terminal)
                .arg(leitor == 1 ? QStringLiteral("1 ou teclado") : QStringLiteral("2"))
                .toUtf8()
                .constData());
    };
    const QByteArray recusa = linhaRastro(
        55, "(PassouCartao) (Zarvo: 1) ACESSO_NEG: Sistema intertravamento. Cartão: [100099]");
    const QByteArray liberada = linhaRastro(
        45, "(ValidaAcesso) (Zarvo: 1) ACESSO_LIB: Pessoa: [Pessoa 99] Origem: [-1] Destino: [1]");
    const QByteArray aberta = linhaRastro(46, "(EsperaAbrirPorta) (Zarvo: 1) Porta 1 aberta");
    const QByteArray abertaNoFim = linhaRastro(56, "(EsperaCartao) (Zarvo: 1) Porta 1 aberta");
    // Six cards at terminal 1, ten seconds apart; its station ends at 60 s.
    const QList<BalancoSoak::CartaoApresentado> seis = { a(1, "100000", 0), a(1, "100010", 10),
        a(1, "100020", 20), a(1, "100030", 30), a(1, "100040", 40), a(1, "100050", 50) };
    const QList<BalancoSoak::CartaoDecidido> dois = { d(1, "100000"), d(1, "100010") };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::CartaoApresentado> apresentados;
        QList<BalancoSoak::CartaoDecidido> decididos;
        QList<QDateTime> finais;
        QByteArray rastro; // the station's trace
        qint64 fila;
    } casos[] = {
        { "reading until its end: the undecided behind the last decided", seis, dois,
            { t0.addSecs(60) }, leu(45) + liberada + aberta + leu(55), 4 },
        // The interlock kept the door shut: no release for minutes, and yet
        // the monitor worked through its queue of refusals.
        { "refusing until its end, its door never opened", seis, dois, { t0.addSecs(60) },
            leu(55) + recusa, 4 },
        { "a card at reader 2", seis, dois, { t0.addSecs(60) }, leu(55, 1, 2), 4 },
        { "held since long before its end: the last seconds only", seis, dois, { t0.addSecs(60) },
            leu(5) + leu(15), 1 },
        { "a door that opened at its end tells nothing of the reads", seis, dois,
            { t0.addSecs(60) }, leu(15) + abertaNoFim, 1 },
        { "a read after the end tells nothing of it", seis, dois, { t0.addSecs(60) },
            leu(15) + leu(65), 1 },
        { "another terminal's reads tell nothing here", seis, dois, { t0.addSecs(60) }, leu(55, 2),
            1 },
        { "a card decided after one that was not: the queue ends there", seis,
            { d(1, "100000"), d(1, "100030") }, { t0.addSecs(60) }, leu(55), 2 },
        { "nothing decided at all", seis, {}, { t0.addSecs(60) }, {}, 1 },
        { "no end after the cards", seis, dois, { t0.addSecs(-1) }, leu(55), 0 },
        { "a card presented with no monitor counts in neither",
            { a(1, "100000", 0), a(1, "100010", 10, "no monitor"),
                a(1, "100020", 52, "no monitor") },
            { d(1, "100000") }, { t0.addSecs(60) }, leu(55), 0 },
        { "each card with the first end after it",
            { a(1, "100000", 0), a(1, "100010", 10), a(1, "100020", 70), a(1, "100030", 80) },
            { d(1, "100000"), d(1, "100020") }, { t0.addSecs(60), t0.addSecs(100) },
            leu(55) + leu(95), 2 },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::map<int, qint64> fila
            = BalancoSoak::FilaNaMorte(caso.apresentados, caso.decididos, { { 1, caso.finais } },
                BalancoSoak::LeiturasDoRastro(caso.rastro), 10000);
        EXPECT_EQ(fila.count(1) != 0 ? fila.at(1) : 0, caso.fila);
    }
}

// A start says in its trace how many card reads each terminal kept too
// long to be decided.
// A link that came back while station A's trace could not grow leaves no
// word on the reads its terminal kept: the rule stands in for it, for the
// cards presented during the drop that no decision answers, and only then.
TEST(BalancoSoak, ReadsKeptThroughALinkDropTheTraceCouldNotTellAreTheRulesOnly)
{
    const auto m = [](qint64 s) {
        return momentoZero().addSecs(s);
    };
    const QList<BalancoSoak::QuedaLigacao> quedas { { 5, m(100), m(106) } };
    struct Caso
    {
        const char *nome;
        QList<QDateTime> semRastro;
        QList<BalancoSoak::CartaoApresentado> semDecisao;
        qint64 quantas; // at the return; 0: no word
    };
    for (const Caso &c :
        {
            Caso { "two cards in the drop, the trace blind", { m(90), m(130) },
                { apresentado(5, "1", 101), apresentado(5, "2", 103) }, 2 },
            Caso { "the trace could tell", { m(200), m(230) }, { apresentado(5, "1", 101) }, 0 },
            Caso { "a card before the drop is not the rule's", { m(90), m(130) },
                { apresentado(5, "1", 95) }, 0 },
            Caso { "one sent as the link drops (a second before) is", { m(90), m(130) },
                { apresentado(5, "1", 99) }, 1 },
            Caso { "nor one after the return", { m(90), m(130) }, { apresentado(5, "1", 107) }, 0 },
            Caso {
                "nor one at another terminal", { m(90), m(130) }, { apresentado(6, "1", 101) }, 0 },
        }) {
        SCOPED_TRACE(c.nome);
        const QList<BalancoSoak::LeiturasAntigas> r
            = BalancoSoak::LeiturasNaQuedaSemRastro(quedas, c.semRastro, c.semDecisao);
        if (c.quantas == 0) {
            EXPECT_TRUE(r.isEmpty());
            continue;
        }
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].terminal, 5);
        EXPECT_EQ(r[0].quando, m(106));
        EXPECT_EQ(r[0].quantas, c.quantas);
    }
    // Classified as the terminal's kept reads, not as cards lost.
    const QList<BalancoSoak::CartaoApresentado> apresentados { apresentado(5, "1", 101),
        apresentado(5, "2", 103), apresentado(5, "3", 110) };
    const auto classes = BalancoSoak::ClassificarSemDecisao(apresentados, { decidido(5, "3") }, {},
        {}, BalancoSoak::LeiturasNaQuedaSemRastro(quedas, { m(90), m(130) }, apresentados), 0);
    ASSERT_TRUE(classes.count(5));
    EXPECT_EQ(classes.at(5).antigas, 2);
    EXPECT_EQ(classes.at(5).outras, 0);
    EXPECT_TRUE(classes.at(5).semClasse.isEmpty());
    // The word is about the cards of the drop only: a card queued at the
    // station's end before it (presented over 5 s before the return) stays
    // the end's, and both cards of the drop are the word's.
    const QList<BalancoSoak::CartaoApresentado> comFila { apresentado(5, "0", 80),
        apresentado(5, "1", 101), apresentado(5, "2", 103), apresentado(5, "3", 110) };
    const auto comFim
        = BalancoSoak::ClassificarSemDecisao(comFila, { decidido(5, "3") }, { { 5, { m(81) } } },
            {}, BalancoSoak::LeiturasNaQuedaSemRastro(quedas, { m(90), m(130) }, comFila), 2000);
    ASSERT_TRUE(comFim.count(5));
    EXPECT_EQ(comFim.at(5).antigas, 2);
    EXPECT_EQ(comFim.at(5).fila, 1);
    EXPECT_EQ(comFim.at(5).outras, 0);
    // Without that word no rule accounts for them: the run names them.
    const auto semPalavra
        = BalancoSoak::ClassificarSemDecisao(apresentados, { decidido(5, "3") }, {}, {}, {}, 0);
    ASSERT_TRUE(semPalavra.count(5));
    EXPECT_EQ(semPalavra.at(5).outras, 2);
    ASSERT_EQ(semPalavra.at(5).semClasse.size(), 2);
    EXPECT_EQ(semPalavra.at(5).semClasse[0].cartao, QStringLiteral("1"));
    EXPECT_EQ(semPalavra.at(5).semClasse[1].cartao, QStringLiteral("2"));
}

// A monitor held on a card as its terminal's link dropped (its one thread
// waiting on a locked database) answered no ticket after it: the cards
// presented after that card, before the drop, stayed in the terminal with
// those of the drop, and are kept reads too when the return went untraced.
// It shows by that card's decision, made only once the link was back; a
// monitor that decided it before the drop had taken what came after it.
TEST(BalancoSoak, CardsBehindOneTheMonitorWasHeldOnAsTheLinkDroppedAreKeptThroughIt)
{
    const auto ms = [](qint64 t) {
        return momentoZero().addMSecs(t);
    };
    const auto em = [&](const char *cartao, qint64 t) {
        return BalancoSoak::CartaoApresentado { 5, QString::fromLatin1(cartao), ms(t), {} };
    };
    const auto decisao = [&](const char *cartao, qint64 t) {
        return BalancoSoak::CartaoDecidido { 5, QString::fromLatin1(cartao), ms(t) };
    };
    // The link dropped at 100 s and came back at 106.4 s; the trace was
    // blind from 90 s to 130 s.
    const BalancoSoak::QuedaLigacao queda { 5, ms(100000), ms(106400) };
    const BalancoSoak::CartaoApresentado antes = em("2", 98200), naQueda = em("3", 101000);
    struct Caso
    {
        const char *nome;
        QList<BalancoSoak::CartaoApresentado> decididos; // presented, and a decision answers them
        QList<BalancoSoak::CartaoDecidido> decisoes;
        qint64 quantas; // kept through the drop
        QDateTime desde; // the earliest card the word may be about
    };
    const Caso casos[] = {
        { "the card before decided after the return", { em("1", 97500) }, { decisao("1", 107000) },
            2, ms(97501) },
        { "decided in the return's second", { em("1", 97500) }, { decisao("1", 106000) }, 2,
            ms(97501) },
        { "decided before the drop: the monitor took what came after it", { em("1", 97500) },
            { decisao("1", 98000) }, 1, ms(99000) },
        { "only the newest decided before the drop tells", { em("1", 96000), em("4", 97500) },
            { decisao("1", 107000), decisao("4", 98000) }, 1, ms(99000) },
        { "a decision of its digits before it was presented is another card's", { em("1", 97500) },
            { decisao("1", 96000), decisao("1", 98000) }, 1, ms(99000) },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<BalancoSoak::CartaoApresentado> apresentados
            = c.decididos + QList<BalancoSoak::CartaoApresentado> { antes, naQueda };
        const QList<BalancoSoak::LeiturasAntigas> r = BalancoSoak::LeiturasNaQuedaSemRastro(
            { queda }, { ms(90000), ms(130000) }, { antes, naQueda }, apresentados, c.decisoes);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].quando, queda.volta);
        EXPECT_EQ(r[0].quantas, c.quantas);
        EXPECT_EQ(r[0].desde, c.desde);
        // Classified as the terminal's kept reads, the rest as lost.
        const auto classes
            = BalancoSoak::ClassificarSemDecisao(apresentados, c.decisoes, {}, {}, r, 0);
        ASSERT_TRUE(classes.count(5));
        EXPECT_EQ(classes.at(5).antigas, c.quantas);
        EXPECT_EQ(classes.at(5).outras, 2 - c.quantas);
    }
    // A silent terminal that never spoke again before the end handed
    // nothing over: no word stands in.
    EXPECT_TRUE(BalancoSoak::LeiturasNaQuedaSemRastro(
        { { 5, ms(100000), {} } }, { ms(90000), ms(130000) }, { naQueda }, { naQueda }, {})
                    .isEmpty());
}

TEST(BalancoSoak, TheReadsAStartDroppedAsTooOldAreReadFromItsTrace)
{
    const QByteArray rastro = "[16/12/2026 10:15:52] -> (IniciaPolling) (Zarvo: 1) "
        + LinhasRastro::AberturaDaPassagem(
            1, QStringLiteral("102649"), QDateTime(QDate(2026, 12, 16), QTime(10, 15, 50, 155)))
              .toUtf8()
        + "\n[16/12/2026 10:15:52] -> (IniciaPolling) (Zarvo: 3) "
        + LinhasRastro::LeiturasAntigasNoInicio(32, 5).toUtf8()
        + "\n[16/12/2026 10:15:53] -> (EnviaConfiguracao) (Zarvo: 1) Zarvo conectado\n"
          "[16/12/2026 10:18:59] -> (IniciaPolling) (Zarvo: 7) "
        + LinhasRastro::LeiturasAntigasNoInicio(2, 5).toUtf8();
    const QList<BalancoSoak::LeiturasAntigas> l = BalancoSoak::LeiturasAntigasDoRastro(rastro);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].quando, QDateTime(QDate(2026, 12, 16), QTime(10, 15, 52)));
    EXPECT_EQ(l[0].terminal, 3);
    EXPECT_EQ(l[0].quantas, 32);
    EXPECT_EQ(l[1].quando, QDateTime(QDate(2026, 12, 16), QTime(10, 18, 59)));
    EXPECT_EQ(l[1].terminal, 7);
    EXPECT_EQ(l[1].quantas, 2);
    EXPECT_TRUE(BalancoSoak::LeiturasNaoDecididasNoFimDoRastro(rastro).isEmpty());
    EXPECT_TRUE(BalancoSoak::LeiturasAntigasNaQuedaDoRastro(rastro).isEmpty());

    // A running monitor says it of the reads a silent terminal kept, one
    // line each, under whatever step it was in.
    const QByteArray queda = rastro + "\n[16/12/2026 10:21:56] -> (EsperaCartao) (Zarvo: 17) "
        + LinhasRastro::LeiturasAntigasNaQueda(1, 5).toUtf8()
        + "\n[16/12/2026 10:21:56] -> (EsperaCartao) (Zarvo: 17) "
        + LinhasRastro::LeiturasAntigasNaQueda(1, 5).toUtf8() + "\n";
    const QList<BalancoSoak::LeiturasAntigas> naQueda
        = BalancoSoak::LeiturasAntigasNaQuedaDoRastro(queda);
    ASSERT_EQ(naQueda.size(), 2);
    EXPECT_EQ(naQueda[1].quando, QDateTime(QDate(2026, 12, 16), QTime(10, 21, 56)));
    EXPECT_EQ(naQueda[1].terminal, 17);
    EXPECT_EQ(naQueda[1].quantas, 1);
    EXPECT_EQ(BalancoSoak::LeiturasAntigasDoRastro(queda).size(), 2);

    // An end says, in the same shape, the reads it had taken and leaves.
    const QList<BalancoSoak::LeiturasAntigas> fim = BalancoSoak::LeiturasNaoDecididasNoFimDoRastro(
        rastro + "\n[16/12/2026 10:20:01] -> (EncerraPolling) (Zarvo: 20) "
        + LinhasRastro::LeiturasNaoDecididas(5).toUtf8()
        + "\n[16/12/2026 10:20:01] -> Fim do monitoramento\n");
    ASSERT_EQ(fim.size(), 1);
    EXPECT_EQ(fim[0].quando, QDateTime(QDate(2026, 12, 16), QTime(10, 20, 1)));
    EXPECT_EQ(fim[0].terminal, 20);
    EXPECT_EQ(fim[0].quantas, 5);
}

// Each card without a decision is counted in one class only: presented
// with no monitor; else left in the terminal, too old at a start (the
// start's own count, the newest cards before it); else read queued at a
// kill; else any other. A card a start found still in its terminal was not
// in the killed monitor's queue, however the queue is reckoned.
TEST(BalancoSoak, EachCardWithoutADecisionIsInOneClassOnly)
{
    const QDateTime t0 = momentoZero();
    const auto &a = apresentado;
    const auto &d = decidido;
    const auto inicio = [&](int terminal, qint64 s, qint64 quantas) {
        return BalancoSoak::LeiturasAntigas { t0.addSecs(s), terminal, quantas };
    };
    // At terminal 1 the station ends at 60 s while it still reads cards
    // there (55 s): two cards decided, four behind them not; one card
    // presented with no monitor at 70 s, another at 72 s decided by the
    // next start.
    const QList<BalancoSoak::CartaoApresentado> cartoes = { a(1, "100000", 0), a(1, "100010", 10),
        a(1, "100020", 20), a(1, "100030", 30), a(1, "100040", 40), a(1, "100052", 52),
        a(1, "100070", 70, "no monitor"), a(1, "100072", 72, "no monitor") };
    const QList<BalancoSoak::CartaoDecidido> decididos
        = { d(1, "100000"), d(1, "100010"), d(1, "100072") };
    const QList<QDateTime> finais = { t0.addSecs(60) };
    const struct
    {
        const char *nome;
        QList<QDateTime> lidas; // the station's reads at terminal 1, from its trace
        QList<BalancoSoak::LeiturasAntigas> antigas;
        BalancoSoak::ClassesSemDecisao esperadas; // no monitor, left, queued, other
        QList<BalancoSoak::LeiturasAntigas> noFim {}; // what the end said it left
    } casos[] = {
        { "no start spoke: the queue behind the last decided", { t0.addSecs(55) }, {},
            { 1, 0, 4, 0 } },
        { "the newest in the terminal, the older ones queued", { t0.addSecs(55) },
            { inicio(1, 75, 3) }, { 1, 2, 2, 0 } },
        { "a start that dropped more than were left", { t0.addSecs(55) }, { inicio(1, 75, 10) },
            { 1, 4, 0, 0 } },
        { "a card presented after the start is not among them", { t0.addSecs(55) },
            { inicio(1, 65, 2) }, { 1, 2, 2, 0 } },
        { "two starts take two cards", { t0.addSecs(55) }, { inicio(1, 75, 1), inicio(1, 65, 1) },
            { 1, 1, 3, 0 } },
        { "another terminal's start takes nothing here", { t0.addSecs(55) }, { inicio(2, 75, 3) },
            { 1, 0, 4, 0 } },
        { "a terminal it stopped reading at: the last seconds queued, the rest lost",
            { t0.addSecs(5) }, {}, { 1, 0, 1, 3 } },
        { "a terminal it stopped reading at, its backlog found by the start", { t0.addSecs(5) },
            { inicio(1, 75, 4) }, { 1, 3, 0, 1 } },
        // A monitor that ends by itself says what it had taken there, however
        // long those reads waited behind a door over a bad line.
        { "a terminal it stopped reading at, the end's own count", { t0.addSecs(5) }, {},
            { 1, 0, 4, 0 }, { inicio(1, 60, 4) } },
        { "the end's count, then a start's", { t0.addSecs(5) }, { inicio(1, 75, 1) },
            { 1, 0, 3, 1 }, { inicio(1, 60, 3) } },
        { "another terminal's end takes nothing here", { t0.addSecs(5) }, {}, { 1, 0, 1, 3 },
            { inicio(2, 60, 4) } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::map<int, BalancoSoak::ClassesSemDecisao> classes
            = BalancoSoak::ClassificarSemDecisao(cartoes, decididos, { { 1, finais } },
                { { 1, caso.lidas } }, caso.antigas, 10000, caso.noFim);
        ASSERT_EQ(classes.size(), 1u);
        const BalancoSoak::ClassesSemDecisao &c = classes.at(1);
        EXPECT_EQ(c.semMonitor, caso.esperadas.semMonitor);
        EXPECT_EQ(c.antigas, caso.esperadas.antigas);
        EXPECT_EQ(c.fila, caso.esperadas.fila);
        EXPECT_EQ(c.naFila.size(), c.fila) << "the queued cards named";
        EXPECT_EQ(c.outras, caso.esperadas.outras);
        EXPECT_EQ(c.semMonitor + c.antigas + c.fila + c.outras, 5) << "each card once";
    }
}

// A word that reads were dropped as too old (over 5 s) names cards
// presented over 5 s before it first: a card read since, queued behind the
// door's next people when the station ended, is not one of them.
TEST(BalancoSoak, ReadsDroppedAsTooOldAreTheCardsOlderThanTheirAge)
{
    const QDateTime t0 = momentoZero();
    const auto &a = apresentado;
    const QList<BalancoSoak::CartaoApresentado> cartoes
        = { a(1, "100030", 30), a(1, "100050", 50), a(1, "100059", 59) };
    const auto classes = BalancoSoak::ClassificarSemDecisao(cartoes, { decidido(1, "100050") },
        { { 1, { t0.addSecs(70) } } }, { { 1, { t0.addSecs(69) } } },
        { BalancoSoak::LeiturasAntigas { t0.addSecs(60), 1, 1 } }, 10000, {});
    ASSERT_EQ(classes.size(), 1u);
    const BalancoSoak::ClassesSemDecisao &c = classes.at(1);
    EXPECT_EQ(c.antigas, 1) << "the card at 30 s";
    EXPECT_EQ(c.fila, 1) << "the card at 59 s, queued at the end";
    EXPECT_EQ(c.outras, 0);
}

// A running monitor names two fates of a read its terminal kept while it
// was not served by the read's stamp: put back behind a card read since
// (then dropped as too old by the next word of one read at that terminal),
// and judged again as of the person let through since (not released
// again: that person passed). Each takes the card its stamp names, not the
// newest before the word, and a word of the person let through since counts
// whenever it comes.
TEST(BalancoSoak, AKeptReadTheMonitorNamesByItsStampIsTheCardOfThatStamp)
{
    const QDateTime t0 = momentoZero();
    const QByteArray rastro
        = linhaRastro(20, "(EsperaCartao) (Zarvo: 1)", LinhasRastro::GuardadaAdiada(t0.addSecs(10)))
        + linhaRastro(21, "(EsperaCartao) (Zarvo: 2)", LinhasRastro::LeiturasAntigasNaQueda(1, 5))
        + linhaRastro(22, "(EsperaCartao) (Zarvo: 1)", LinhasRastro::LeiturasAntigasNaQueda(1, 5))
        + linhaRastro(23, "(EsperaCartao) (Zarvo: 1)", LinhasRastro::LeiturasAntigasNaQueda(1, 5))
        + linhaRastro(40, "(ValidaAcesso) (Zarvo: 1)",
            LinhasRastro::GuardadaNaoLiberada(t0.addSecs(30), 1200));
    const QList<BalancoSoak::LeiturasAntigas> palavras
        = BalancoSoak::NomearAdiadas(BalancoSoak::LeiturasAntigasNaQuedaDoRastro(rastro), rastro);
    ASSERT_EQ(palavras.size(), 3);
    EXPECT_FALSE(palavras[0].carimbo.isValid()) << "another terminal's word";
    EXPECT_EQ(palavras[1].carimbo, t0.addSecs(10)) << "the first word after it at its terminal";
    EXPECT_FALSE(palavras[2].carimbo.isValid()) << "one word per read put back";
    const QList<BalancoSoak::LeiturasAntigas> naoLiberadas
        = BalancoSoak::LeiturasNaoLiberadasDoRastro(rastro);
    ASSERT_EQ(naoLiberadas.size(), 1);
    EXPECT_EQ(naoLiberadas[0].quando, t0.addSecs(40));
    EXPECT_EQ(naoLiberadas[0].terminal, 1);
    EXPECT_EQ(naoLiberadas[0].quantas, 1);
    EXPECT_EQ(naoLiberadas[0].carimbo, t0.addSecs(30));
    // A read past its 5 s in the monitor's queue names its card by when the
    // monitor took it.
    const QByteArray passadas = rastro
        + linhaRastro(50, "(EsperaCartao) (Zarvo: 2)",
            LinhasRastro::LeituraPassouDoPrazo(t0.addSecs(-151), 6200, 5));
    const QList<BalancoSoak::LeiturasAntigas> passada
        = BalancoSoak::LeiturasPassadasDoPrazoDoRastro(passadas);
    ASSERT_EQ(passada.size(), 1);
    EXPECT_EQ(passada[0].quando, t0.addSecs(50));
    EXPECT_EQ(passada[0].terminal, 2);
    EXPECT_EQ(passada[0].quantas, 1);
    // By when the monitor took it, whatever the terminal's clock says.
    EXPECT_EQ(passada[0].carimbo, t0.addSecs(50).addMSecs(-6200));

    const auto &a = apresentado;
    const QList<BalancoSoak::CartaoApresentado> cartoes = { a(1, "100008", 8), a(1, "100010", 10),
        a(1, "100016", 16), a(1, "100030", 30), a(1, "100035", 35) };
    const auto palavra = [&](qint64 s, std::optional<qint64> carimbo) {
        return BalancoSoak::LeiturasAntigas { t0.addSecs(s), 1, 1, {},
            carimbo ? t0.addSecs(*carimbo) : QDateTime() };
    };
    const struct
    {
        const char *nome;
        BalancoSoak::LeiturasAntigas palavra;
        const char *tomado; // the card the word accounts for
    } casos[] = {
        { "a word of one read, unnamed: the newest over 5 s before it", palavra(22, {}), "100016" },
        { "named by the stamp of a read put back", palavra(22, 10), "100010" },
        { "a stamp that no card presented is near: as unnamed", palavra(22, -200), "100016" },
        { "a clock that lags by seconds: the card just after the stamp", palavra(22, 7), "100008" },
        { "the person let through since: the card of its stamp", naoLiberadas[0], "100030" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto classes
            = BalancoSoak::ClassificarSemDecisao(cartoes, {}, {}, {}, { caso.palavra }, 10000, {});
        ASSERT_EQ(classes.count(1), 1u);
        const BalancoSoak::ClassesSemDecisao &c = classes.at(1);
        EXPECT_EQ(c.antigas, 1);
        ASSERT_EQ(c.semClasse.size(), 4);
        for (const BalancoSoak::CartaoApresentado &outro : c.semClasse)
            EXPECT_NE(outro.cartao.toStdString(), caso.tomado);
    }
}

// A read that waited past its 5 s in the monitor's queue was refused on its
// terminal's display (" Acesso Negado " / " Passe o cartao "), which the
// simulator's display log holds whatever the station's trace could: each
// such message answers one card, the oldest the monitor took from that
// terminal at least 5 s before it that nothing else answers; the trace's
// line of the same refusal is the same answer, and either alone stands. A
// message that names no such card answers none.
TEST(BalancoSoak, ACardRefusedOnItsDisplayAloneIsAskedAgainAndNoCardElse)
{
    const QDateTime t0 = momentoZero();
    const auto em = [&](double s) {
        return t0.addMSecs(qint64(s * 1000));
    };
    const auto linhaVisor = [&](double s, int terminal, const QString &resto) -> QByteArray {
        return em(s).toString(Qt::ISODateWithMs).toUtf8() + ' ' + QByteArray::number(terminal) + ' '
            + resto.toUtf8() + '\n';
    };
    const QString negado = QStringLiteral(" Acesso Negado "),
                  passe = QStringLiteral(" Passe o cartao ");
    const auto recusa = [&](double s, int terminal = 1) -> QByteArray {
        return linhaVisor(s, terminal,
            QStringLiteral("display ") + negado.leftJustified(16) + QLatin1Char('|')
                + passe.leftJustified(16));
    };
    // Four cards at terminal 1, each taken by the monitor 0.2 s after it was
    // presented; terminal 2's card a second later.
    const auto &a = apresentado;
    const QList<BalancoSoak::CartaoApresentado> cartoes = { a(1, "100010", 10), a(1, "100012", 12),
        a(1, "100014", 14), a(1, "100030", 30), a(2, "100011", 11) };
    const QByteArray tomados = linhaVisor(10.2, 1, QStringLiteral("card 100010"))
        + linhaVisor(11.2, 2, QStringLiteral("card 100011"))
        + linhaVisor(12.2, 1, QStringLiteral("card 100012"))
        + linhaVisor(14.2, 1, QStringLiteral("card 100014"))
        + linhaVisor(30.2, 1, QStringLiteral("card 100030"));
    // The trace's line of a refusal at 20 s of the read the monitor took at
    // 10.2 s (to the second: 9.8 s before it).
    const QByteArray linhaDoRastro = linhaRastro(20, "(EsperaCartao) (Zarvo: 1)",
        LinhasRastro::LeituraPassouDoPrazo(t0.addSecs(-140), 9800, 5));
    const struct
    {
        const char *nome;
        QByteArray visor; // what the terminals' display logs add to the cards taken
        QByteArray rastro; // the station's trace
        QStringList decididos; // at terminal 1
        qint64 pedidos, soNoVisor, outras;
        const char *tomado; // the card the first refusal answers ("": none)
        qint64 fila = 0; // read queued when its station ended
        QList<QDateTime> finais = {}; // when its station ended
    } casos[] = {
        { "the display alone, its trace full: the oldest card taken 5 s before", recusa(20), {},
            { QStringLiteral("100012") }, 1, 1, 2, "100010" },
        { "the display and the trace's line of one refusal: one card", recusa(20.3), linhaDoRastro,
            { QStringLiteral("100012") }, 1, 0, 2, "100010" },
        { "the trace's line alone, its message lost on the line", {}, linhaDoRastro,
            { QStringLiteral("100012") }, 1, 0, 2, "100010" },
        { "where both speak, the card the trace's stamp names", recusa(20.3),
            linhaRastro(20, "(EsperaCartao) (Zarvo: 1)",
                LinhasRastro::LeituraPassouDoPrazo(t0.addSecs(-140), 5800, 5)),
            { QStringLiteral("100012") }, 1, 0, 2, "100014" },
        { "no card taken longer ago than a read waits in the queue", recusa(45), {},
            { QStringLiteral("100012") }, 1, 1, 2, "100030" },
        { "a card its station took before it last ended is not the one refused", recusa(20), {},
            { QStringLiteral("100012") }, 1, 1, 1, "100014", 1, { t0.addSecs(11) } },
        { "a card a decision answers is not the one refused", recusa(20), {},
            { QStringLiteral("100010") }, 1, 1, 2, "100012" },
        { "three refusals, two cards old enough: the third answers none",
            recusa(20) + recusa(20.5) + recusa(21), {}, { QStringLiteral("100012") }, 2, 2, 1,
            "100010" },
        { "no card taken 5 s before the message: none", recusa(13), {},
            { QStringLiteral("100012") }, 0, 0, 3, "" },
        { "every card old enough decided: none", recusa(18), {},
            { QStringLiteral("100010"), QStringLiteral("100012") }, 0, 0, 2, "" },
        { "another message answers nothing",
            linhaVisor(20, 1, QStringLiteral("display  Acesso Negado  |Pessoa 10        ")), {},
            { QStringLiteral("100012") }, 0, 0, 3, "" },
        { "another terminal's refusal answers nothing here", recusa(20, 2), {},
            { QStringLiteral("100012") }, 0, 0, 3, "" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QList<BalancoSoak::CartaoDecidido> decididos;
        for (const QString &d : caso.decididos)
            decididos << BalancoSoak::CartaoDecidido { 1, d, {} };
        decididos << decidido(2, "100011");
        const QList<BalancoSoak::PedidoDeNovo> pedidos = BalancoSoak::JuntarPedidosDeNovo(
            BalancoSoak::PedidosDeNovoDoVisor(tomados + caso.visor, negado, passe),
            BalancoSoak::LeiturasPassadasDoPrazoDoRastro(caso.rastro));
        const auto classes = BalancoSoak::ClassificarSemDecisao(
            cartoes, decididos, { { 1, caso.finais } }, {}, {}, 10000, {}, pedidos);
        ASSERT_EQ(classes.count(1), 1u);
        const BalancoSoak::ClassesSemDecisao &c = classes.at(1);
        EXPECT_EQ(c.pedidos, caso.pedidos);
        EXPECT_EQ(c.pedidosSoNoVisor, caso.soNoVisor);
        EXPECT_EQ(c.outras, caso.outras);
        EXPECT_EQ(c.fila, caso.fila);
        EXPECT_EQ(c.antigas + c.semMonitor, 0);
        ASSERT_EQ(c.semClasse.size(), c.outras);
        for (const BalancoSoak::CartaoApresentado &outro : c.semClasse)
            EXPECT_NE(outro.cartao.toStdString(), caso.tomado) << "the card it answers";
        EXPECT_EQ(classes.count(2), 0u) << "terminal 2's card was decided";
    }
}

// The display log names, with each refusal to present again, the cards its
// terminal handed over before it, newest first; its lines keep their blanks
// and a line it cannot read is passed over.
TEST(BalancoSoak, TheDisplaysRefusalsAreReadWithTheCardsTakenBeforeThem)
{
    const QDateTime t0 = momentoZero();
    const QString quando = t0.toString(Qt::ISODateWithMs);
    const QByteArray registro = (quando + QStringLiteral(" 4 card 100001\n")
        + t0.addMSecs(500).toString(Qt::ISODateWithMs) + QStringLiteral(" 5 card 100002\n")
        + QStringLiteral("not a line\n") + t0.addSecs(1).toString(Qt::ISODateWithMs)
        + QStringLiteral(" 4 card 100003\n") + t0.addSecs(7).toString(Qt::ISODateWithMs)
        + QStringLiteral(" 4 display  Acesso Negado  | Passe o cartao \n")
        + t0.addSecs(8).toString(Qt::ISODateWithMs)
        + QStringLiteral(" 4 display  Acesso Negado  |Pessoa 3\n"))
                                    .toUtf8();
    const QList<BalancoSoak::PedidoDeNovo> pedidos = BalancoSoak::PedidosDeNovoDoVisor(
        registro, QStringLiteral(" Acesso Negado "), QStringLiteral(" Passe o cartao "));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].quando, t0.addSecs(7));
    EXPECT_EQ(pedidos[0].terminal, 4);
    EXPECT_FALSE(pedidos[0].carimbo.isValid()) << "no trace's word";
    const QList<std::pair<QString, QDateTime>> esperados
        = { { QStringLiteral("100003"), t0.addSecs(1) }, { QStringLiteral("100001"), t0 } };
    EXPECT_EQ(pedidos[0].tomados, esperados);
}

// A terminal that went silent holds its access under way and the reads
// queued behind it until its station ends, however long: they were queued
// at the end, not dropped. Only a silence at the end does: a terminal the
// station stopped reading at otherwise keeps the last seconds only.
TEST(BalancoSoak, ReadsBehindATerminalSilentAtItsStationsEndWereQueued)
{
    const QDateTime t0 = momentoZero();
    const auto &a = apresentado;
    const QList<QDateTime> finais = { t0.addSecs(60) };
    const struct
    {
        const char *nome;
        const char *nota; // the newest card's
        BalancoSoak::ClassesSemDecisao esperadas; // no monitor, left, queued, other
    } casos[] = {
        { "silent at the end", "line fault \"silent 1 on\" since 10:00:45", { 0, 0, 2, 0 } },
        { "another fault at the end", "line fault \"noise 1 0.002\" since 10:00:45",
            { 0, 0, 1, 1 } },
        { "no fault", "", { 0, 0, 1, 1 } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QList<BalancoSoak::CartaoApresentado> cartoes
            = { a(1, "100000", 0), a(1, "100040", 40), a(1, "100055", 55, caso.nota) };
        const auto classes = BalancoSoak::ClassificarSemDecisao(cartoes, { decidido(1, "100000") },
            { { 1, finais } }, { { 1, { t0.addSecs(5) } } }, {}, 10000, {});
        ASSERT_EQ(classes.size(), 1u);
        const BalancoSoak::ClassesSemDecisao &c = classes.at(1);
        EXPECT_EQ(c.fila, caso.esperadas.fila);
        EXPECT_EQ(c.outras, caso.esperadas.outras);
    }
}

// A card presented again after one that waited unread is the one a
// decision soon after it answers: the earlier stays in the queue its kill
// ended, and the later is not taken for lost behind the cards decided after
// it.
TEST(BalancoSoak, ACardPresentedAgainHasTheDecisionNearestBeforeItsRead)
{
    const QDateTime t0 = momentoZero();
    const auto &a = apresentado;
    const auto d = [&](const char *cartao, qint64 s) {
        return BalancoSoak::CartaoDecidido { 1, QString::fromLatin1(cartao), t0.addSecs(s) };
    };
    // The station ends at 20 s and at 60 s, reading cards at terminal 1 up
    // to each end. Card 100005 waits in the queue the first end ends; it is
    // presented again at 40 s and decided; 100045 decided behind it; 100050
    // is in the queue the second end ends.
    const QList<BalancoSoak::CartaoApresentado> cartoes
        = { a(1, "100005", 12), a(1, "100005", 40), a(1, "100045", 45), a(1, "100050", 50) };
    const QList<BalancoSoak::CartaoDecidido> decididos = { d("100045", 46), d("100005", 41) };
    const std::map<int, BalancoSoak::ClassesSemDecisao> classes
        = BalancoSoak::ClassificarSemDecisao(cartoes, decididos,
            { { 1, { t0.addSecs(20), t0.addSecs(60) } } },
            { { 1, { t0.addSecs(15), t0.addSecs(55) } } }, {}, 10000);
    ASSERT_EQ(classes.count(1), 1u);
    EXPECT_EQ(classes.at(1).fila, 2);
    EXPECT_EQ(classes.at(1).outras, 0);
}

TEST(BalancoSoak, AJournalHoldsTheRecordsNotMarkedDone)
{
    const struct
    {
        const char *diario;
        qint64 pendentes;
    } casos[] = {
        { "", 0 },
        { R"({"n":1,"k":"B","p":7}
{"n":2,"k":"E","e":3}
)",
            2 },
        { R"({"n":1,"k":"B","p":7}
{"n":2,"k":"E","e":3}
{"ok":1}
{"ok":2}
)",
            0 },
        { R"({"n":1,"k":"B","p":7}
{"ok":1}
{"n":2,"k":"B","p":8}
{"n":3,"k":"B","p":9})",
            2 }, // a last line without its end still names its record
        { R"({"n":4,"k":"B","p":7}
{"ok":9}
)",
            1 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.diario);
        EXPECT_EQ(BalancoSoak::RegistrosPendentes(QByteArray(c.diario)), c.pendentes);
    }
}

// A terminal stamps a card to the second: the run never presents one card
// twice at one terminal within the interval, or two true passages would look
// like one stored twice. The next card along goes instead, and the seed's
// draws stay as they were.
TEST(SorteioSoak, OneCardIsNotPresentedTwiceAtOneTerminalWithinTheInterval)
{
    constexpr qint64 intervalo = SorteioCartoes::IntervaloMinimoMs;
    struct Apresentacao
    {
        int terminal;
        int sorteado;
        qint64 ms;
        int cartao;
    };
    const struct
    {
        const char *nome;
        int cartoes; // from 100000 on
        std::vector<Apresentacao> apresentacoes;
    } casos[] = {
        { "the same card at the same terminal at once", 20000,
            { { 14, 100448, 0, 100448 }, { 14, 100448, 490, 100449 } } },
        { "the same card at another terminal", 20000,
            { { 14, 100448, 0, 100448 }, { 15, 100448, 10, 100448 } } },
        { "the same card at the same terminal after the interval", 20000,
            { { 14, 100448, 0, 100448 }, { 14, 100448, intervalo, 100448 } } },
        { "the next card along taken too", 20000,
            { { 14, 100448, 0, 100448 }, { 14, 100449, 5, 100449 }, { 14, 100448, 10, 100450 } } },
        { "the last card goes round to the first", 10,
            { { 3, 100009, 0, 100009 }, { 3, 100009, 1, 100000 } } },
        { "a card moved along is remembered as presented", 20000,
            { { 14, 100448, 0, 100448 }, { 14, 100448, 1, 100449 }, { 14, 100449, 2, 100450 } } },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        SorteioCartoes sorteio(100000, c.cartoes);
        for (const Apresentacao &a : c.apresentacoes)
            EXPECT_EQ(sorteio.Cartao(a.terminal, a.sorteado, a.ms), a.cartao);
    }
}

// The office locks' witnesses: a second card let through after a first that
// passed is the fault; a witness whose first card was refused, whose card
// went undecided or one of whose turns never came is not judged. The decisions are
// judged in their order, whatever order the rows come in.
TEST(ReentradaSobTrava, OnlyASecondCardLetThroughAfterAPassageIsWrong)
{
    using ReentradaSobTrava::Decisao;
    using ReentradaSobTrava::Testemunha;
    const QDateTime t0(QDate(2026, 3, 16), QTime(10, 0, 2));
    const QDateTime t1 = t0.addSecs(5);
    const QList<Testemunha> testemunhas {
        { { { t0, true }, { t1, false } }, 1 }, // refused: right
        { { { t1, true }, { t0, true } }, 2 }, // both let through and passed: wrong
        { { { t0, false }, { t1, false } }, 1 }, // refused first: not judged
        { { { t0, true } }, 1 }, // the second undecided: not judged
        { { { t0, true }, { t1, true } }, 0 }, // no turn, no passage: not judged
        { { { t0, true }, { t1, true } }, 1 }, // one release did not turn: not judged
    };
    const ReentradaSobTrava::Resultado r = ReentradaSobTrava::Julgar(testemunhas);
    EXPECT_EQ(r.julgadas, 2);
    EXPECT_EQ(r.erradas, 1);
    EXPECT_EQ(r.semJulgamento, 4);
}

} // namespace

// Each row carries its release's identity into LiberacoesGravadas, in the
// same transaction: a terminal and moment holds as many rows as
// identities, two releases of one person in one second two of each; a row
// beyond them is a second row of a release, whatever its moment.
TEST(BalancoSoak, EachRowIsToldByItsReleasesIdentity)
{
    const auto liberacao = [](const char *id, int terminal, qint64 s) {
        return BalancoSoak::LiberacaoIdentificada { QString::fromLatin1(id), terminal,
            momentoZero().addSecs(s), QStringLiteral("Pessoa 7"), 1007 };
    };
    const auto identidade = [](const char *id, int terminal, qint64 s) {
        return BalancoSoak::IdentidadeGravada { QString::fromLatin1(id), terminal,
            momentoZero().addSecs(s) };
    };
    const auto linha = [](int terminal, qint64 s) {
        return BalancoSoak::DaPessoa { terminal, 1007, momentoZero().addSecs(s) };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::LiberacaoIdentificada> liberacoes;
        QList<BalancoSoak::IdentidadeGravada> gravadas;
        QList<BalancoSoak::DaPessoa> bilhetes;
        BalancoSoak::IdentidadesTerminal esperado; // at terminal 1
    } casos[] = {
        { "one release, its row", { liberacao("a", 1, 10) }, { identidade("a", 1, 11) },
            { linha(1, 11) }, {} },
        { "a release with no row", { liberacao("a", 1, 10) }, {}, {}, {} },
        { "a second row of one release, seconds apart", { liberacao("a", 1, 10) },
            { identidade("a", 1, 11) }, { linha(1, 11), linha(1, 13) }, { 1, 0, 0 } },
        { "the same moment twice, one identity", { liberacao("a", 1, 10) },
            { identidade("a", 1, 11) }, { linha(1, 11), linha(1, 11) }, { 1, 0, 0 } },
        { "two releases of one person in one second, each with its row",
            { liberacao("a", 1, 10), liberacao("b", 1, 10) },
            { identidade("a", 1, 11), identidade("b", 1, 11) }, { linha(1, 11), linha(1, 11) },
            {} },
        { "an identity whose row is not in Bilhetes", { liberacao("a", 1, 10) },
            { identidade("a", 1, 11) }, {}, { 0, 1, 0 } },
        { "a row whose identity no release made", { liberacao("a", 1, 10) },
            { identidade("a", 1, 11), identidade("z", 1, 40) }, { linha(1, 11), linha(1, 40) },
            { 0, 0, 1 } },
        { "a row at the other terminal's moment", { liberacao("a", 1, 10) },
            { identidade("a", 1, 11) }, { linha(2, 11) }, { 0, 1, 0 } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::map<int, BalancoSoak::IdentidadesTerminal> r
            = BalancoSoak::ConferirIdentidades(caso.liberacoes, caso.gravadas, caso.bilhetes);
        const BalancoSoak::IdentidadesTerminal t
            = r.count(1) != 0 ? r.at(1) : BalancoSoak::IdentidadesTerminal {};
        EXPECT_EQ(t.bilhetesSemIdentidade, caso.esperado.bilhetesSemIdentidade);
        EXPECT_EQ(t.identidadesSemBilhete, caso.esperado.identidadesSemBilhete);
        EXPECT_EQ(t.semLiberacao, caso.esperado.semLiberacao);
    }
    // The rows beyond the identities are a line of the ledger, right at 0
    // only.
    Contagens c = certo();
    c.bilhetesAlemDasLiberacoes = 1;
    EXPECT_EQ(linhasErradas(BalancoSoak::Final(c)),
        std::vector<std::string> { "rows stored beyond one per release" });
}

// Each passage a terminal saw (and each door it saw open already as a
// release came) is matched to the release it was for on the computer's
// clock (a terminal's clock may be minutes off), and that release to its
// row by its identity.
TEST(BalancoSoak, EachPassageSeenIsMatchedToItsReleaseAndItsRowByIdentity)
{
    // A release of person 1000 + p at terminal 1, its line s seconds in.
    const auto liberacao = [](const char *id, qint64 p, qint64 s) {
        return BalancoSoak::LiberacaoIdentificada { QString::fromLatin1(id), 1,
            momentoZero().addSecs(s), QStringLiteral("Pessoa %1").arg(p), 1000 + p };
    };
    // Seen at terminal 1 ms after moment zero on the computer's clock, on a
    // terminal clock atrasoS behind it, for the cards of these persons.
    const auto vista
        = [](qint64 ms, QList<qint64> pessoas, bool aberta = false, qint64 atrasoS = 0) {
              QList<qint64> codigos;
              for (const qint64 p : pessoas)
                  codigos << 1000 + p;
              return BalancoSoak::Passagem { 1, codigos.value(0),
                  momentoZero().addMSecs(ms).addSecs(-atrasoS), {}, codigos,
                  momentoZero().addMSecs(ms), aberta };
          };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::LiberacaoIdentificada> liberacoes;
        QList<BalancoSoak::Passagem> vistas;
        std::vector<const char *> comLinha, semConfirmacao; // identities
        BalancoSoak::PassagensPorIdentidade esperado;
    } casos[] = {
        { "a passage, its release's row", { liberacao("a", 7, 10) }, { vista(10300, { 7 }) },
            { "a" }, {}, { 1, 0, 0, 0, 0, 0 } },
        { "a release with no row, its passage seen: lost", { liberacao("a", 7, 10) },
            { vista(10300, { 7 }) }, {}, {}, { 0, 0, 1, 0, 0, 0 } },
        { "a release with no row, nothing seen", { liberacao("a", 7, 10) }, {}, {}, {}, {} },
        { "a row whose release the terminal saw nothing of", { liberacao("a", 7, 10) }, {}, { "a" },
            {}, { 0, 0, 0, 0, 0, 1 } },
        { "a row whose identity no release line names", {}, {}, { "z" }, {}, {} },
        { "a passage no release line answers", { liberacao("a", 8, 10) }, { vista(10300, { 7 }) },
            { "a" }, {}, { 0, 0, 0, 1, 0, 1 } },
        { "the release line long before the passage", { liberacao("a", 7, 10) },
            { vista(50000, { 7 }) }, { "a" }, {}, { 0, 0, 0, 1, 0, 1 } },
        { "a release after the passage is not its", { liberacao("a", 7, 11) },
            { vista(10300, { 7 }) }, { "a" }, {}, { 0, 0, 0, 1, 0, 1 } },
        // Two releases of one person in one second: the card again as its
        // own release's door opens.
        { "two releases of one person in one second, a passage and a door open already",
            { liberacao("a", 7, 10), liberacao("b", 7, 10) },
            { vista(10300, { 7 }), vista(10900, { 7 }, true) }, { "a", "b" }, {},
            { 1, 0, 0, 0, 1, 0 } },
        { "two releases of one person in one second, two passages",
            { liberacao("a", 7, 10), liberacao("b", 7, 10) },
            { vista(10300, { 7 }), vista(10900, { 7 }) }, { "a", "b" }, {}, { 2, 0, 0, 0, 0, 0 } },
        { "two releases of one person in one second, the second's row lost",
            { liberacao("a", 7, 10), liberacao("b", 7, 10) },
            { vista(10300, { 7 }), vista(10900, { 7 }) }, { "a" }, {}, { 1, 0, 1, 0, 0, 0 } },
        { "a door open already whose release stored nothing", { liberacao("a", 7, 10) },
            { vista(10300, { 7 }, true) }, {}, {}, {} },
        // The terminal's clock 150 s behind the computer's: its moments
        // tell nothing, the computer's do.
        { "a passage on a lagging clock", { liberacao("a", 7, 10) },
            { vista(10300, { 7 }, false, 150) }, { "a" }, {}, { 1, 0, 0, 0, 0, 0 } },
        { "a release carried out, its acknowledgement lost, no row", { liberacao("a", 7, 10) },
            { vista(10300, { 7 }) }, {}, { "a" }, { 0, 1, 0, 0, 0, 0 } },
        // A passage names every card its terminal handed over lately: each
        // takes the latest release still free among them.
        { "each passage the latest free release among its cards",
            { liberacao("a", 7, 10), liberacao("b", 8, 12) },
            { vista(10300, { 7 }), vista(12300, { 8, 7 }) }, { "a", "b" }, {},
            { 2, 0, 0, 0, 0, 0 } },
        { "the passages in the order seen, each its own release",
            { liberacao("a", 7, 10), liberacao("b", 8, 12) },
            { vista(12300, { 8, 7 }), vista(12600, { 7 }) }, { "a", "b" }, {},
            { 2, 0, 0, 0, 0, 0 } },
    };
    const auto conjunto = [](const std::vector<const char *> &ids) {
        std::set<QString> r;
        for (const char *id : ids)
            r.insert(QString::fromLatin1(id));
        return r;
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const BalancoSoak::ConferenciaPassagens r = BalancoSoak::ConferirPassagens(caso.vistas,
            caso.liberacoes, conjunto(caso.comLinha), conjunto(caso.semConfirmacao), 30000);
        const BalancoSoak::PassagensPorIdentidade t = r.porTerminal.count(1) != 0
            ? r.porTerminal.at(1)
            : BalancoSoak::PassagensPorIdentidade {};
        EXPECT_EQ(t.guardadas, caso.esperado.guardadas);
        EXPECT_EQ(t.semConfirmacao, caso.esperado.semConfirmacao);
        EXPECT_EQ(t.perdidas, caso.esperado.perdidas);
        EXPECT_EQ(t.semLiberacao, caso.esperado.semLiberacao);
        EXPECT_EQ(t.porRegra, caso.esperado.porRegra);
        EXPECT_EQ(t.linhasSemPassagem, caso.esperado.linhasSemPassagem);
        EXPECT_EQ(r.perdidas.size(), caso.esperado.perdidas);
        EXPECT_EQ(r.linhasSemPassagem.size(), caso.esperado.linhasSemPassagem);
    }
}

// While the station's trace could not grow, a release's line may be
// missing: the passage of a release whose line is missing takes no older
// release that opened nothing (its command lost), whose card the passage
// still names among the terminal's latest. Outside such a window the
// passages may come in another order than their releases (two doors).
TEST(BalancoSoak, APassageWhoseReleasesLineIsMissingTakesNoOlderRelease)
{
    const auto liberacao = [](const char *id, qint64 p, qint64 s) {
        return BalancoSoak::LiberacaoIdentificada { QString::fromLatin1(id), 1,
            momentoZero().addSecs(s), QStringLiteral("Pessoa %1").arg(p), 1000 + p };
    };
    const auto vista = [](qint64 ms, QList<qint64> pessoas) {
        QList<qint64> codigos;
        for (const qint64 p : pessoas)
            codigos << 1000 + p;
        return BalancoSoak::Passagem { 1, codigos.value(0), momentoZero().addMSecs(ms), {}, codigos,
            momentoZero().addMSecs(ms), false };
    };
    // Person 7's release opened nothing and has no row; 8's and 9's did;
    // the release of person 10 has no line.
    const QList<BalancoSoak::LiberacaoIdentificada> liberacoes
        = { liberacao("a", 7, 0), liberacao("b", 8, 6), liberacao("c", 9, 12) };
    const QList<BalancoSoak::Passagem> vistas
        = { vista(6300, { 8, 7 }), vista(12300, { 9, 8, 7 }), vista(16000, { 10, 9, 8, 7 }) };
    const std::set<QString> comLinha = { QStringLiteral("b"), QStringLiteral("c") };
    const QList<QDateTime> janela = { momentoZero().addSecs(14), momentoZero().addSecs(30) };
    for (const bool semRastro : { true, false }) {
        SCOPED_TRACE(semRastro ? "the trace could not grow" : "the trace whole");
        const BalancoSoak::ConferenciaPassagens r
            = BalancoSoak::ConferirPassagens(vistas, liberacoes, comLinha, {}, 30000,
                semRastro ? std::map<int, QList<QDateTime>> { { 1, janela } }
                          : std::map<int, QList<QDateTime>> {});
        const BalancoSoak::PassagensPorIdentidade &t = r.porTerminal.at(1);
        EXPECT_EQ(t.guardadas, 2);
        EXPECT_EQ(t.perdidas, semRastro ? 0 : 1);
        EXPECT_EQ(t.semLiberacao, semRastro ? 1 : 0);
    }
}

// A turnstile turns for its releases one at a time and in their order, and
// its station decides the next card there as soon as it heard the turn,
// often within the turn's second: a release's line of the turn's own second
// is mostly the next one's. Each turn is for the release under way as it
// turned, and a release given up with no turn leaves no gap for a later
// turn to fall into. Person p's release at the turnstile 6, its line s
// seconds in; a turn ms after moment zero naming the cards of those persons,
// newest first (the next person's card may already be among them).
TEST(BalancoSoak, EachTurnIsForTheReleaseUnderWayAsItTurned)
{
    constexpr int kCatraca = 6;
    const auto liberacao = [](const char *id, qint64 p, qint64 s) {
        return BalancoSoak::LiberacaoIdentificada { QString::fromLatin1(id), kCatraca,
            momentoZero().addSecs(s), QStringLiteral("Pessoa %1").arg(p), 1000 + p };
    };
    const auto giro = [](qint64 ms, QList<qint64> pessoas) {
        QList<qint64> codigos;
        for (const qint64 p : pessoas)
            codigos << 1000 + p;
        return BalancoSoak::Passagem { kCatraca, codigos.value(0), momentoZero().addMSecs(ms), {},
            codigos, momentoZero().addMSecs(ms), false };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::LiberacaoIdentificada> liberacoes;
        QList<BalancoSoak::Passagem> giros;
        std::vector<const char *> comLinha; // identities stored with their row
        bool semRastro; // the trace could not grow then: a line may be missing
        BalancoSoak::PassagensPorIdentidade esperado;
        std::vector<qsizetype> liberacaoDoGiro; // each turn's release, -1: none
    } casos[] = {
        { "two releases in one second, two turns", { liberacao("a", 7, 10), liberacao("b", 8, 11) },
            { giro(11900, { 8, 7 }), giro(13400, { 8, 7 }) }, { "a", "b" }, false,
            { 2, 0, 0, 0, 0, 0 }, { 0, 1 } },
        { "two releases in one second, two turns, while lines may be missing",
            { liberacao("a", 7, 10), liberacao("b", 8, 11) },
            { giro(11900, { 8, 7 }), giro(13400, { 8, 7 }) }, { "a", "b" }, true,
            { 2, 0, 0, 0, 0, 0 }, { 0, 1 } },
        { "two releases in one second, the first's row missing: its turn is the one lost",
            { liberacao("a", 7, 10), liberacao("b", 8, 11) },
            { giro(11900, { 8, 7 }), giro(13400, { 8, 7 }) }, { "b" }, false, { 1, 0, 1, 0, 0, 0 },
            { 0, 1 } },
        { "a turn whose release is a second earlier", { liberacao("a", 7, 10) },
            { giro(11500, { 7 }) }, { "a" }, false, { 1, 0, 0, 0, 0, 0 }, { 0 } },
        { "a turn whose release has no row: lost", { liberacao("a", 7, 10) },
            { giro(11500, { 7 }) }, {}, false, { 0, 0, 1, 0, 0, 0 }, { 0 } },
        { "a release given up with no turn, the next one turned for",
            { liberacao("a", 7, 10), liberacao("b", 8, 14) }, { giro(15600, { 8, 7 }) }, { "b" },
            false, { 1, 0, 0, 0, 0, 0 }, { 1 } },
        { "a turn of no release line, the next release in its second, while lines may be missing",
            { liberacao("a", 7, 10), liberacao("c", 9, 16) },
            { giro(11500, { 7 }), giro(16500, { 9, 8, 7 }), giro(18000, { 9, 8, 7 }) },
            { "a", "c" }, true, { 2, 0, 0, 1, 0, 0 }, { 0, -1, 1 } },
    };
    const auto conjunto = [](const std::vector<const char *> &ids) {
        std::set<QString> r;
        for (const char *id : ids)
            r.insert(QString::fromLatin1(id));
        return r;
    };
    const QList<QDateTime> janela = { momentoZero(), momentoZero().addSecs(60) };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const BalancoSoak::ConferenciaPassagens r = BalancoSoak::ConferirPassagens(caso.giros,
            caso.liberacoes, conjunto(caso.comLinha), {}, 30000,
            caso.semRastro ? std::map<int, QList<QDateTime>> { { kCatraca, janela } }
                           : std::map<int, QList<QDateTime>> {},
            { kCatraca });
        const BalancoSoak::PassagensPorIdentidade t = r.porTerminal.count(kCatraca) != 0
            ? r.porTerminal.at(kCatraca)
            : BalancoSoak::PassagensPorIdentidade {};
        EXPECT_EQ(t.guardadas, caso.esperado.guardadas);
        EXPECT_EQ(t.perdidas, caso.esperado.perdidas);
        EXPECT_EQ(t.semLiberacao, caso.esperado.semLiberacao);
        EXPECT_EQ(t.linhasSemPassagem, caso.esperado.linhasSemPassagem);
        EXPECT_EQ(std::vector<qsizetype>(r.liberacaoDaVista.begin(), r.liberacaoDaVista.end()),
            caso.liberacaoDoGiro);
    }
}

// The release's identity is read from the allowed access's line as the
// engine writes it; a line of an older build names none.
TEST(BalancoSoak, TheReleasesIdentitiesAreReadFromTheTrace)
{
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray rastro
        = linhaRastro(10, "(ValidaAcesso) (Zarvo: 5)",
              QStringLiteral("ACESSO_LIB: Pessoa: [Pessoa 2140] Origem: [1] Destino: [2]")
                  + LinhasRastro::IdentidadeDaLiberacao(id))
        + linhaRastro(
            12, "(ValidaAcesso) (Zarvo: 6) ACESSO_LIB: Pessoa: [Pessoa 9] Origem: [1] Destino: [2]")
        + linhaRastro(13, "(ValidaAcesso) (Zarvo: 5) ACESSO_NEG: Pessoa: [Pessoa 2141]");
    const QList<BalancoSoak::LiberacaoIdentificada> r
        = BalancoSoak::LiberacoesIdentificadasDoRastro(rastro);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].identidade, id);
    EXPECT_EQ(r[0].terminal, 5);
    EXPECT_EQ(r[0].quando, momentoZero().addSecs(10));
    EXPECT_EQ(r[0].nome, QStringLiteral("Pessoa 2140"));
}

// Two releases of one person in one second (a card at a door its own
// release just opened) give two rows of one moment, each its own: not a
// double, when as many releases of that person there explain them.
TEST(BalancoSoak, AMomentStoredTwiceIsNoDoubleWhenTwoReleasesExplainIt)
{
    const auto em = [](int terminal, qint64 pessoa, qint64 s) {
        return BalancoSoak::DaPessoa { terminal, pessoa, momentoZero().addSecs(s) };
    };
    const struct
    {
        const char *nome;
        QList<BalancoSoak::DaPessoa> liberacoes;
        QList<BalancoSoak::Repetida> repetidas;
        qint64 explicadas;
    } casos[] = {
        { "two releases, two rows", { em(5, 7, 10), em(5, 7, 10) }, { { em(5, 7, 11), 2 } }, 1 },
        { "one release, two rows", { em(5, 7, 10) }, { { em(5, 7, 11), 2 } }, 0 },
        { "two releases, three rows", { em(5, 7, 10), em(5, 7, 11) }, { { em(5, 7, 11), 3 } }, 0 },
        { "the other release long before", { em(5, 7, 10), em(5, 7, 100) },
            { { em(5, 7, 101), 2 } }, 0 },
        { "another person's release", { em(5, 7, 10), em(5, 8, 10) }, { { em(5, 7, 11), 2 } }, 0 },
        { "each release explains one moment", { em(5, 7, 10), em(5, 7, 11), em(5, 7, 12) },
            { { em(5, 7, 11), 2 }, { em(5, 7, 12), 2 } }, 1 },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(BalancoSoak::RepetidasDeLiberacoes(caso.liberacoes, caso.repetidas, 10000),
            caso.explicadas);
    }
}

// A monitor says the reads its terminal kept were too old at a start, and
// in the same words of a terminal whose link has just come back: only a
// start's word excuses a card, so that a card a running monitor dropped as
// its terminal's link returned counts as lost.
TEST(BalancoSoak, OnlyAStartsWordOnOldReadsExcusesACard)
{
    const auto palavra = [](int terminal, qint64 s) {
        return BalancoSoak::LeiturasAntigas { momentoZero().addSecs(s), terminal, 1 };
    };
    const std::map<int, QList<QDateTime>> inicios { { 1, { momentoZero().addSecs(100) } },
        { 2, { momentoZero().addSecs(100), momentoZero().addSecs(400) } } };
    const QList<BalancoSoak::LeiturasAntigas> r = BalancoSoak::LeiturasAntigasDeInicios(
        { palavra(1, 130), palavra(1, 300), palavra(2, 430), palavra(2, 99), palavra(3, 130) },
        inicios, 120000);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].quando, momentoZero().addSecs(130));
    EXPECT_EQ(r[1].quando, momentoZero().addSecs(430));
    EXPECT_EQ(r[2].quando, momentoZero().addSecs(99));
}

// The export lines a station's file-size limit refused wait and are written
// once the file takes them: a line missing is a line lost, limit or not.
TEST(BalancoSoak, EveryStoredPassageHasItsExportLineOnceWhateverTheFileRefused)
{
    struct Caso
    {
        const char *nome;
        qint64 exportadas;
        bool certa;
    };
    for (const Caso &c : { Caso { "every line", 200, true }, Caso { "one lost", 199, false },
             Caso { "one twice", 201, false } }) {
        SCOPED_TRACE(c.nome);
        Contagens contas = certo();
        contas.passagens[1].exportadas = 300;
        contas.passagens[3].exportadas = c.exportadas;
        const std::vector<std::string> erradas = linhasErradas(BalancoSoak::Final(contas));
        EXPECT_EQ(erradas.empty(), c.certa);
    }
}

TEST(BalancoSoak, AFullDiskEpisodeUnderTheFileSizeLimitMayGoUntold)
{
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-18T10:30:00"), Qt::ISODate);
    const auto em = [&](int s) {
        return t0.addSecs(s);
    };
    struct Caso
    {
        const char *nome;
        QList<QDateTime> disco;
        QDateTime inicioLimite, fimLimite;
        qint64 esperado;
    };
    const Caso casos[] = {
        { "no limit", { em(0), em(45) }, {}, {}, 0 },
        { "the limit after the episode", { em(0), em(45) }, em(60), em(100), 0 },
        { "the limit before the episode", { em(0), em(45) }, em(-100), em(-1), 0 },
        { "the episode inside the limit", { em(0), em(45) }, em(-10), em(100), 1 },
        { "the limit lifted during the episode", { em(0), em(45) }, em(-10), em(20), 1 },
        { "the limit set during the episode", { em(0), em(45) }, em(30), em(70), 1 },
        { "two episodes, the second under the limit", { em(0), em(45), em(120), em(165) }, em(120),
            em(160), 1 },
        { "an episode still running at the end", { em(0) }, em(30), {}, 1 },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(BalancoSoak::EpisodiosSobLimite(c.disco, c.inicioLimite, c.fimLimite, em(600)),
            c.esperado)
            << c.nome;
}

// A decision's text names its card by the person, also behind a refusal's
// reason, or by the card nobody holds; a refusal made before its card was
// identified names neither, whatever digits its reason holds.
TEST(BalancoSoak, ADecisionNamesItsCardByThePersonAlsoBehindARefusalsReason)
{
    struct Caso
    {
        const char *texto;
        const char *cartao;
    };
    const Caso casos[] = {
        { "Pessoa 17654", "117654" },
        { "Tempo do cartão esgotado - Pessoa 17654", "117654" },
        { "Banco de dados bloqueado ou lento - Pessoa 5", "100005" },
        { "Cartão: 9999", "9999" },
        { "Tempo do cartão esgotado", "" },
        { "Conexão com o banco de dados interrompida - Pessoa", "" },
        { "Banco de dados bloqueado ou lento", "" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(BalancoSoak::CartaoDaDecisao(QString::fromUtf8(c.texto), 100000).toStdString(),
            c.cartao);
    }
}

TEST(BalancoSoak, ACardAllowedAndRefusedAtItsReleaseForItsTimeIsOneDecision)
{
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-26T01:00:00"), Qt::ISODate);
    const QStringList razoes { QStringLiteral("Tempo do cartão esgotado"),
        QStringLiteral("Banco de dados bloqueado ou lento") };
    const auto lib = [&](int terminal, const char *texto, int s) {
        return BalancoSoak::DecisaoGuardada { terminal, true, QString::fromUtf8(texto),
            t0.addSecs(s) };
    };
    const auto neg = [&](int terminal, const char *texto, int s) {
        return BalancoSoak::DecisaoGuardada { terminal, false, QString::fromUtf8(texto),
            t0.addSecs(s) };
    };
    struct Caso
    {
        const char *nome;
        QList<BalancoSoak::DecisaoGuardada> decisoes;
        std::map<int, qint64> segundas;
    };
    const Caso casos[] = {
        { "refused at its release for the card's time",
            { lib(3, "Pessoa 7", 0), neg(3, "Tempo do cartão esgotado - Pessoa 7", 4) },
            { { 3, 1 } } },
        { "refused at its release for the database's time, in the allowed one's second",
            { neg(3, "Banco de dados bloqueado ou lento - Pessoa 7", 0), lib(3, "Pessoa 7", 0) },
            { { 3, 1 } } },
        { "another person refused for time",
            { lib(3, "Pessoa 7", 0), neg(3, "Tempo do cartão esgotado - Pessoa 8", 2) }, {} },
        { "refused at another terminal",
            { lib(3, "Pessoa 7", 0), neg(4, "Tempo do cartão esgotado - Pessoa 7", 2) }, {} },
        { "refused for a rule, not for time",
            { lib(3, "Pessoa 7", 0), neg(3, "Rota inválida - Pessoa 7", 2) }, {} },
        { "refused long after",
            { lib(3, "Pessoa 7", 0), neg(3, "Tempo do cartão esgotado - Pessoa 7", 30) }, {} },
        { "refused before it was allowed",
            { neg(3, "Tempo do cartão esgotado - Pessoa 7", 0), lib(3, "Pessoa 7", 2) }, {} },
        { "two refusals for one allowed decision: one is its second word",
            { lib(3, "Pessoa 7", 0), neg(3, "Tempo do cartão esgotado - Pessoa 7", 2),
                neg(3, "Tempo do cartão esgotado - Pessoa 7", 3) },
            { { 3, 1 } } },
        { "two cards allowed, each refused at its release",
            { lib(3, "Pessoa 7", 0), neg(3, "Tempo do cartão esgotado - Pessoa 7", 3),
                lib(3, "Pessoa 7", 5), neg(3, "Tempo do cartão esgotado - Pessoa 7", 8) },
            { { 3, 2 } } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(BalancoSoak::SegundasPalavras(c.decisoes, razoes, 10000), c.segundas);
    }
}
