// The purge of old data by period and the connected stations list, without
// their windows, on both engines.
#include "AmbienteCliente.h"

#include "../terminal/ZarvoPadrao.h"

#include "EstacoesConectadas.h"
#include "ManutencaoBD.h"

#include <gtest/gtest.h>

namespace {

using ManutencaoBD::Escolha;

// With the time left out this is midnight, so dh(2026, 12, 1) is the first instant of 1 December
// and dh(2026, 12, 2) lies just past a period that ends on the 1st.
QDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi, s));
}

// Without dates the period is the single day 1 December 2026, first and last day alike, and the
// tests that pass no dates place their rows around that day.
Escolha escolha(bool eventos, bool bilhetes, bool visitantes, QDate inicio = QDate(2026, 12, 1),
    QDate fim = QDate(2026, 12, 1))
{
    Escolha e;
    e.eventos = eventos;
    e.bilhetes = bilhetes;
    e.visitantes = visitantes;
    e.inicio = inicio;
    e.fim = fim;
    return e;
}

// Needs no database: the preset, the audit text and the refusals are worked out from the choice
// alone.
TEST(ManutencaoBDTextos, PresetAuditTextAndRefusals)
{
    // The preset starts on the first day of the month two months back and ends on the given day:
    // 12 December 2026 gives 1 October to 12 December.
    const Escolha inicial = ManutencaoBD::EscolhaInicial(QDate(2026, 12, 12));
    EXPECT_EQ(inicial.inicio, QDate(2026, 10, 1));
    EXPECT_EQ(inicial.fim, QDate(2026, 12, 12));
    // Two months back crosses the year here, and the 31st does no harm although November has only
    // 30 days, because the start is always put on day 1.
    EXPECT_EQ(ManutencaoBD::EscolhaInicial(QDate(2027, 1, 31)).inicio, QDate(2026, 11, 1));
    EXPECT_FALSE(inicial.eventos || inicial.bilhetes || inicial.visitantes);

    // The text names the kinds in its own order, tickets, events, visitors, and writes Sim or Não
    // for each, so the kinds left out are on record too.
    Escolha bilhetes = inicial;
    bilhetes.bilhetes = true;
    EXPECT_EQ(ManutencaoBD::TextoAuditoria(bilhetes),
        QStringLiteral("DEL Bilhetes:Sim ,Eventos:Não ,Visitantes:Não De: 01/10/2026 até: "
                       "12/12/2026"));

    // One choice and the message number that refuses it; nullopt means that the purge may go on.
    struct Caso
    {
        Escolha e;
        std::optional<qint32> recusa;
    };
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    // The order of the checks shows in the second case: with nothing chosen and the dates reversed
    // the answer is 3212, so the missing kind is looked at before the period. 3208 comes only once
    // a kind is chosen. Equal dates are a valid period of one day.
    for (const Caso &c : { Caso { escolha(false, false, false, d1, d2), 3212 },
             Caso { escolha(false, false, false, d2, d1), 3212 },
             Caso { escolha(true, false, false, d2, d1), 3208 },
             Caso { escolha(false, false, true, d1, d1), std::nullopt },
             Caso { escolha(true, true, true, d1, d2), std::nullopt } }) {
        SCOPED_TRACE(ManutencaoBD::TextoAuditoria(c.e).toStdString());
        EXPECT_EQ(ManutencaoBD::Recusa(c.e), c.recusa);
    }
}

// Gives each test two biometric terminals, a clock the test can move, and helpers that store
// events, tickets and visitors straight into the tables. The purge under test then runs on the
// same connection through contexto.
class ManutencaoBDTeste : public teste::TesteCliente
{
protected:
    // The base may skip or fail the test during its own set-up. A return there does not stop this
    // method, so it has to look before it uses the context and the tables.
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Long after the tickets below: their releases' identities are old.
        contexto->DefinirRelogio([this] { return m_agora; });
        // The two terminals differ in their biometric equipment, 1 and 7, and so in the table that
        // queues their fingerprint removals: TemplatesHamster for terminal 1, TemplatesHamsterCama
        // for terminal 2. The visitors' test counts both.
        for (quint8 n : { 1, 2 }) {
            QVariantMap z = zarvoPadrao(n);
            z.insert(QStringLiteral("UsaBiometria"), true);
            z.insert(QStringLiteral("EquipamentoBiometria"), n == 1 ? 1 : 7);
            inserir(QStringLiteral("Zarvos"), z);
        }
    }

    void evento(const QDateTime &quando)
    {
        exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora) VALUES (1, ?)"), { quando });
    }
    // Stores the ticket and its release identity under the same moment, so that a test can look up
    // either by DataHora and see whether they went together.
    void bilhete(const QDateTime &quando)
    {
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora) "
                            "VALUES (1, 0, 1, ?)"),
            { quando });
        // The identity of the release the monitor stored it for.
        exec(QStringLiteral("INSERT INTO LiberacoesGravadas (Liberacao, NumZarvo, DataHora) "
                            "VALUES (?, 1, ?)"),
            { QStringLiteral("%1").arg(++m_liberacoes, 32, 10, QLatin1Char('0')), quando });
    }
    // Raised before each use and padded to 32 digits, so every ticket of a test has an identity of
    // its own. It starts again at 0 with each test, as the fixture is built anew.
    int m_liberacoes = 0;
    // The policy's clock: the purge's moment.
    QDateTime m_agora = dh(2027, 6, 1, 10);
    // Every visit starts with its PassouCartao mark set, which lets a test see the marks a ticket
    // purge clears. A card's barcode is its number with a 9 in front: card 101 has 9101, the value
    // under which fingerprints and queued removals are stored.
    void visitante(
        int cod, QList<std::pair<QDateTime, QDateTime>> visitas, const QStringList &cartoes = {})
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 1)"), { cod });
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, QStringLiteral("V%1").arg(cod) });
        for (const auto &[inicio, fim] : visitas)
            exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, 1)"),
                { cod, inicio, fim });
        for (const QString &c : cartoes)
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { c, QString(QStringLiteral("9") + c), cod, false });
    }
};

TEST_P(ManutencaoBDTeste, AOneDayPeriodTakesTheWholeDayOfEventsAndTickets)
{
    // The last second before the day, its first second, noon, its last second and the next
    // midnight. A one-day purge must take the middle three and leave the outer two.
    for (const QDateTime &q : { dh(2026, 11, 30, 23, 59, 59), dh(2026, 12, 1), dh(2026, 12, 1, 12),
             dh(2026, 12, 1, 23, 59, 59), dh(2026, 12, 2) }) {
        evento(q);
        bilhete(q);
    }
    // Both visits are still running on 1 December, but only the first began that day; the other
    // began on 1 November.
    visitante(50, { { dh(2026, 12, 1, 8), dh(2027, 1, 1) }, { dh(2026, 11, 1), dh(2027, 1, 1) } });
    struct Caso
    {
        bool eventos, bilhetes;
        qint64 eventosRestantes, bilhetesRestantes;
    };
    // The cases run one after the other on the same rows. The first purge takes 3 of 5 events and
    // leaves all 5 tickets; the second finds the 2 events left, does not touch them, and takes 3
    // tickets.
    for (const Caso &c : { Caso { true, false, 2, 5 }, Caso { false, true, 2, 2 } }) {
        const auto r = ManutencaoBD::Excluir(*contexto, escolha(c.eventos, c.bilhetes, false));
        ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
        EXPECT_EQ(r.eventos, c.eventos ? 3 : 0);
        EXPECT_EQ(r.bilhetes, c.bilhetes ? 3 : 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), c.eventosRestantes);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), c.bilhetesRestantes);
        // The identities follow the tickets and not the events: still 5 after the first purge, 2
        // after the second. They may go because the fixture's clock stands in June 2027, months
        // after these tickets.
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas")), c.bilhetesRestantes);
    }
    // Only the visit that began in the period lost its mark.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE PassouCartao = 0")), 1);
    // Only the second purge asked for tickets, so this exact text is on the trail once. The entry
    // that tells the outcome has another wording and is not counted.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'MANUTENCAO_DB' AND DESCALT = ?"),
                  { QStringLiteral("DEL Bilhetes:Sim ,Eventos:Não ,Visitantes:Não De: 01/12/2026 "
                                   "até: 01/12/2026") }),
        1);
}

// A monitor's journal may still hold a release whose row was stored (its
// settlement lost): at its next start it looks the release up by its
// identity, and would store the passage again, into the emptied period, if
// the identity were gone. The purge keeps the identities of the releases of
// the last kDiasIdentidadesGuardadas days, inside its period too; older ones
// go with their rows.
TEST_P(ManutencaoBDTeste, TheIdentitiesOfRecentReleasesOutliveThePurgeOfTheirRows)
{
    // The clock given to the context in SetUp reads this member at each call, so the assignment
    // takes effect although the context already exists.
    m_agora = dh(2026, 12, 12, 10);
    // The oldest moment whose identity is still kept; the limit itself belongs to the kept side,
    // as the second and third cases show, one second apart.
    const QDateTime limite = m_agora.addDays(-ManutencaoBD::kDiasIdentidadesGuardadas);
    struct Caso
    {
        const char *nome;
        QDateTime quando;
        bool noPeriodo;
        bool identidadeFica;
    };
    // The first four tickets fall in the period from 1 June 2025 to 12 December 2026 and lose
    // their rows. The last is older than the reach yet keeps its identity, because age alone does
    // not remove it: it must also lie in the period.
    const Caso casos[] = {
        { "a passage of this morning", dh(2026, 12, 12, 8), true, true },
        { "a passage at the reach's first second", limite, true, true },
        { "a passage a second older than the reach", limite.addSecs(-1), true, false },
        { "a passage of a year ago", dh(2025, 12, 12, 8), true, false },
        { "an old passage before the period", dh(2025, 1, 1, 8), false, true },
    };
    for (const Caso &c : casos)
        bilhete(c.quando);
    const auto r = ManutencaoBD::Excluir(
        *contexto, escolha(false, true, false, QDate(2025, 6, 1), QDate(2026, 12, 12)));
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    // Tickets deleted are counted, not identities: 4, although only 2 identities went with them.
    EXPECT_EQ(r.bilhetes, 4);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The five moments all differ, so DataHora is enough to find the row of one case.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE DataHora = ?"),
                      { c.quando }),
            c.noPeriodo ? 0 : 1);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas WHERE DataHora "
                                        "= ?"),
                      { c.quando }),
            c.identidadeFica ? 1 : 0);
    }
}

// The entry on the trail comes before any delete. When it cannot be written the purge returns the
// error with both counts at 0, and the rows stay.
TEST_P(ManutencaoBDTeste, AnAuditEntryThatCannotBeWrittenStopsThePurge)
{
    evento(dh(2026, 12, 1, 12));
    bilhete(dh(2026, 12, 1, 12));
    exec(QStringLiteral("DROP TABLE TrilhaAuditoria"));
    const auto r = ManutencaoBD::Excluir(*contexto, escolha(true, true, false));
    EXPECT_FALSE(r.erro.ok());
    EXPECT_EQ(r.eventos + r.bilhetes, 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 1);
}

// The entry written before the purge says what was asked; the one after it,
// what was deleted, or where the purge stopped and why.
TEST_P(ManutencaoBDTeste, ThePurgesOutcomeFollowsItsEntryOnTheTrail)
{
    evento(dh(2026, 12, 1, 12));
    evento(dh(2026, 12, 1, 13));
    bilhete(dh(2026, 12, 1, 12));
    // Ordered by the entry's number, so that the index is the order of writing: each purge adds
    // its request and then its outcome, at 0 and 1 for the first and at 2 and 3 for the second. It
    // reads the table again at every call.
    const auto trilha = [this] {
        QStringList textos;
        auto r = conexao().consultar(QStringLiteral("SELECT DESCALT FROM TrilhaAuditoria WHERE "
                                                    "TPEVENTO = 'MANUTENCAO_DB' ORDER BY "
                                                    "IDAUDITORIA"));
        for (r.primeiro(); !r.eof(); r.proximo())
            textos << r.texto(QStringLiteral("DESCALT"));
        return textos;
    };
    auto r = ManutencaoBD::Excluir(*contexto, escolha(true, false, false));
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    ASSERT_EQ(trilha().size(), 2);
    // The ticket of that day is not counted, since only events were asked for.
    EXPECT_EQ(trilha().at(1),
        QStringLiteral("DEL concluída: Bilhetes:0 ,Eventos:2 ,Visitantes:0 De: 01/12/2026 até: "
                       "01/12/2026"));

    // The tickets' step fails on the visits it updates and rolls back.
    exec(QStringLiteral("ALTER TABLE Visitas RENAME TO VisitasFora"));
    r = ManutencaoBD::Excluir(*contexto, escolha(false, true, false));
    exec(QStringLiteral("ALTER TABLE VisitasFora RENAME TO Visitas"));
    EXPECT_FALSE(r.erro.ok());
    ASSERT_EQ(trilha().size(), 4);
    // This entry is on the trail although the tickets' step was rolled back, so it must not be
    // written inside that step's transaction. The ticket count is 0 for the same reason.
    EXPECT_TRUE(trilha().at(3).startsWith(
        QStringLiteral("DEL interrompida: Bilhetes:0 ,Eventos:0 ,Visitantes:0 De: 01/12/2026 até: "
                       "01/12/2026 Erro: ")))
        << trilha().at(3).toStdString();
    EXPECT_GT(trilha().at(3).size(), 80) << "the engine's words follow";
}

TEST_P(ManutencaoBDTeste, VisitorsWhoseLastVisitEndedInThePeriodLeaveWithTheirFingerprints)
{
    // Ended the day before: stays. Last visit ends on the last second: goes,
    // with both cards queued once per terminal and counted once. A later
    // visit keeps a visitor whose earlier one ended in the period.
    visitante(60, { { dh(2026, 11, 1), dh(2026, 11, 30, 23, 59, 59) } });
    // The period below ends on 2 December, and this last visit ends at 23:59:59 that day, so the
    // whole last day has to count.
    visitante(61,
        { { dh(2026, 11, 1), dh(2026, 11, 20) }, { dh(2026, 12, 1), dh(2026, 12, 2, 23, 59, 59) } },
        { QStringLiteral("101"), QStringLiteral("102") });
    visitante(
        62, { { dh(2026, 12, 1), dh(2026, 12, 1, 10) }, { dh(2026, 12, 1), dh(2026, 12, 3) } });
    visitante(63, { { dh(2026, 12, 1), dh(2026, 12, 1, 10) } });
    // Stored under the barcode of card 101, which ties the fingerprint to visitor 61 by card as
    // well as by person.
    exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1, COD_PESSOA) VALUES (?, ?, ?)"),
        { QStringLiteral("9101"), QByteArray("t"), 61 });
    exec(QStringLiteral("INSERT INTO UsuariosEspecificosBio (CodigoUsuario, NumeroZarvo) SELECT "
                        "Codigo, 1 FROM UsuariosBio"));
    // A removal already pending is not queued again.
    exec(QStringLiteral("INSERT INTO TemplatesHamster (NumZarvo, Usuario, Template, Acao) "
                        "VALUES (1, '9102', ?, 1)"),
        { QByteArray("a") });

    // Of the four visitors, 61 and 63 had their last visit end within these two days. 60 ended a
    // day too early, and 62 still has a visit that ends on 3 December.
    const Escolha e = escolha(false, false, true, QDate(2026, 12, 1), QDate(2026, 12, 2));
    const auto r = ManutencaoBD::Excluir(*contexto, e);
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    EXPECT_EQ(r.visitantes, 2);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE COD_PESSOA IN (61, 63)")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes")), 2);
    // The two cards of visitor 61 are not deleted with him: they stay in the table without an
    // owner.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA IS NULL")), 2);
    // Two cards make two removals for terminal 1: 9101 queued by the purge, and 9102 that was
    // pending before and is not doubled.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE Acao = 1")), 2);
    // Terminal 2 had nothing pending, so the purge queued both cards here.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterCama WHERE Acao = 1")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")), 0);

    // Only the kinds chosen are listed; events and tickets do not appear, not even with a zero.
    EXPECT_EQ(
        ManutencaoBD::TextoResumo(e, r), QStringLiteral("Foram excluídos:\r\n\r\n2 visitantes"));
    EXPECT_EQ(ManutencaoBD::TextoConfirmacao(escolha(true, false, true)),
        QStringLiteral("Você está prestes a excluir todos os registros de:\r\n\r\n- Eventos\r\n- "
                       "Visitantes\r\n\r\nno período de 01/12/2026 a 01/12/2026.\nOs registros "
                       "excluídos não poderão ser recuperados!\nConfirma a exclusão?"));
}

TEST_P(ManutencaoBDTeste, AFailingVisitorIsUndoneWithItsKindAndKeepsWhatWasDoneBefore)
{
    evento(dh(2026, 12, 1, 9));
    visitante(70, { { dh(2026, 12, 1), dh(2026, 12, 1, 10) } }, { QStringLiteral("201") });
    // A record of his that references him refuses the person's delete.
    inserir(QStringLiteral("FuncionariosIntegracao"),
        { { QStringLiteral("COD_PESSOA"), 70 },
            { QStringLiteral("NomeExibicao"), QStringLiteral("x") },
            { QStringLiteral("PIS"), QStringLiteral("1") } });
    // Events are purged before visitors and each kind stands by itself. The refused delete of
    // person 70 undoes the visitors' step, with his card's owner and the queued removals as they
    // were, while the event stays deleted.
    const auto r = ManutencaoBD::Excluir(*contexto, escolha(true, false, true));
    EXPECT_FALSE(r.erro.ok());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE COD_PESSOA = 70")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA = 70")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0);
    EXPECT_TRUE(ManutencaoBD::TextoFalha(r.erro).startsWith(QStringLiteral("\r\r")));
}

TEST_P(ManutencaoBDTeste, ConnectedStationsAreTheMachinesWithASession)
{
    auto estacao = [this](const QString &maquina, const QVariant &ip, const QDateTime &quando) {
        exec(QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario, UltimoLogin, "
                            "IPEstacao) VALUES (?, ?, ?, ?)"),
            { maquina, QString(QStringLiteral("u-") + maquina), quando, ip });
    };
    // A typed null string is stored as NULL, the address of a station that gave none; the list
    // shows it as an empty field.
    estacao(
        QStringLiteral("ESTACAO1"), QVariant(QMetaType(QMetaType::QString)), dh(2026, 12, 1, 8));
    estacao(QStringLiteral("ESTACAO1"), QStringLiteral("10.0.0.1"), dh(2026, 12, 2, 8));
    estacao(QStringLiteral("FECHADA"), QStringLiteral("10.0.0.2"), dh(2026, 12, 3, 8));
    // A session of the first machine, as its program opens it.
    platform::database::Conexao sessao;
    // The session takes this test's own connection parameters and changes only the machine name.
    // On PostgreSQL that name travels in the application name, by which the refresh can tell which
    // machines have a session. The connection must stay open until the refresh has run.
    platform::database::ParametrosConexao p = conexao().parametros();
    p.maquina = QStringLiteral("ESTACAO1");
    ASSERT_TRUE(sessao.abrir(p).ok());

    // On PostgreSQL the refresh deletes the row of FECHADA, which has no session. One session is
    // enough for both rows of ESTACAO1, as the match is by machine.
    const auto lista = EstacoesConectadas::Atualizar(conexao());
    ASSERT_TRUE(lista.erro.ok()) << lista.erro.mensagem.toStdString();
    QStringList linhas;
    for (const auto &e : lista.estacoes)
        linhas << QStringList { e.usuario, e.ipEstacao, e.maquina,
            EstacoesConectadas::FormatarUltimoLogin(e.ultimoLogin) }
                      .join(QLatin1Char('|'));
    // The latest login comes first, so the row of 2 December stands before that of 1 December.
    QStringList esperadas { QStringLiteral("u-ESTACAO1|10.0.0.1|ESTACAO1|02/12/2026 08:00:00"),
        QStringLiteral("u-ESTACAO1||ESTACAO1|01/12/2026 08:00:00") };
    // SQLite has no sessions to compare with, so every row is listed; FECHADA goes to the front
    // because its login is the latest.
    if (!postgres())
        esperadas.prepend(QStringLiteral("u-FECHADA|10.0.0.2|FECHADA|03/12/2026 08:00:00"));
    EXPECT_EQ(linhas, esperadas);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), postgres() ? 2 : 3);
}

// The machine name follows portaris@ with some characters dropped: letters, digits and the hyphen
// of PC-01 stay, while the space, semicolon, equals sign and quotes of the third name go, which
// leaves abcd. With no machine name the @ is left out too.
TEST(ManutencaoBDTextos, TheApplicationNameCarriesOnlyASafeMachineName)
{
    using platform::database::ParametrosConexao;
    EXPECT_EQ(ParametrosConexao::nomeAplicacao({}), QStringLiteral("portaris"));
    EXPECT_EQ(ParametrosConexao::nomeAplicacao(QStringLiteral("PC-01")),
        QStringLiteral("portaris@PC-01"));
    EXPECT_EQ(ParametrosConexao::nomeAplicacao(QStringLiteral("a b;c='d'")),
        QStringLiteral("portaris@abcd"));
}

// The TEST_P bodies above run once for each engine, and postgres() tells them which one they are
// on where the results differ. The plain TEST ones run once.
PORTARIS_AMBOS_MOTORES(ManutencaoBDTeste);

} // namespace
