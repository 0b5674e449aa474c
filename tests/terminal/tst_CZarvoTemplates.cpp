// The template job against a database of both engines: which queued row is
// taken and how, rows deleted when handled, and the removal of a user at an
// older board through the simulated terminal.
#include "AmbienteTerminal.h"

#include "comum/RegistroDebug.h"

#include <QFile>

namespace {

// Exercises the queue of fingerprint templates and the removal of users through a CZarvo, checking
// both its Biometria fields and the rows left in the tables. A test inserts the terminal row
// first, queues work with fila, then builds the CZarvo with criar. RecebeProximoTemplateHamster
// loads a row without deleting it, and ExcluiTemplateHamster deletes it once handled; BioDarBaixa
// removes the user of a written-off card, and RecebeRetornoBio turns a reply into a verdict. The
// equipment number decides which tables are used: 7 those ending in Cama, 8 those ending in Sagem,
// 1 and 3 the ones without a suffix.
class Templates : public TerminalNoBanco
{
protected:
    void cartao(const QString &barras, bool darBaixa)
    {
        // Card number and bar code get the same text, so one value identifies the card in the
        // tests.
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital, "
                            "DarBaixa) VALUES (?, ?, ?, 0, ?)"),
            { barras, barras, false, darBaixa });
    }
    qint32 fila(const QString &tabela, quint8 zarvo, const QString &usuario, const QVariant &t1,
        const QVariant &t2, const QVariant &acao = QVariant())
    {
        exec(QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Template2, Acao) VALUES "
                            "(?, ?, ?, ?, ?)")
                 .arg(tabela),
            { int(zarvo), usuario, t1, t2, acao });
        // The key is read back as the highest one, which is the new row's because keys rise and
        // the tests queue one row at a time.
        return valor(QStringLiteral("SELECT MAX(COD_TEMPLATE) FROM %1").arg(tabela)).toInt();
    }
    int linhas(const QString &tabela)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
    }
    // A null that still has the type QByteArray, so it is bound as a null of a binary column and
    // not as one without a type.
    static QVariant nulo() { return QVariant(QMetaType(QMetaType::QByteArray)); }
};

TEST_P(Templates, RowsAreTakenFromTheTechnologysTableAndSplit)
{
    struct Caso
    {
        int equipamento;
        QString tabela;
    };
    const Caso casos[] = { { 1, QStringLiteral("TemplatesHamster") },
        { 7, QStringLiteral("TemplatesHamsterCama") },
        { 8, QStringLiteral("TemplatesHamsterSagem") } };
    // Each case gets a terminal of its own, so rows left by an earlier case are not in its queue.
    quint8 numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.equipamento);
        inserirZarvo(numero,
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), c.equipamento } });
        // The Sagem table holds at most 512 bytes: a whole template, used twice.
        QByteArray t(c.equipamento == 8 ? 512 : 816, 'a');
        // The row is 404 bytes of 'a' and 412 of 'b', 816 in all. Both templates are expected with
        // 404 bytes, so the 8 bytes beyond 2 * 404 must not end up in either.
        if (c.equipamento != 8)
            t.replace(404, 412, QByteArray(412, 'b'));
        // Queued ahead of the good row: fetching has to pass over it and not stop there.
        fila(
            c.tabela, numero, QStringLiteral("0000001234"), nulo(), QByteArray(" ")); // never taken
        const qint32 cod = fila(c.tabela, numero, QStringLiteral("0000001234"), t, nulo(), 1);
        auto z = criar(numero, QStringLiteral("bio"));
        ASSERT_TRUE(z->RecebeProximoTemplateHamster());
        EXPECT_EQ(z->Biometria().CodTemplateHamster, cod);
        EXPECT_EQ(z->Biometria().AcaoTemplateHamster, 1);
        EXPECT_EQ(z->Biometria().NumUsuarioHamster, QStringLiteral("0000001234"));
        // The number is the text read as an integer, so the leading zeros that NumUsuarioHamster
        // keeps are gone here.
        EXPECT_EQ(z->Biometria().UsuarioBioHamster, 1234);
        EXPECT_EQ(z->TemplateHamsterNV().TemplateA, c.equipamento == 8 ? t : QByteArray(404, 'a'));
        EXPECT_EQ(z->TemplateHamsterNV().TemplateB, c.equipamento == 8 ? t : QByteArray(404, 'b'));
        EXPECT_EQ(z->Biometria().TipoBiometria,
            c.equipamento == 7       ? 1
                : c.equipamento == 8 ? 2
                                     : 0);

        qint32 codigo = cod;
        ASSERT_TRUE(z->ExcluiTemplateHamster(codigo));
        EXPECT_FALSE(z->RecebeProximoTemplateHamster()); // only the blank row is left
        // The blank row is passed over but not deleted, unlike a row with an unusable user number,
        // which the next test covers.
        EXPECT_EQ(linhas(c.tabela), 1);
        ++numero;
    }
}

TEST_P(Templates, UserNumbersTooLongForTheModuleAreDropped)
{
    struct Caso
    {
        int equipamento;
        QString usuario;
        bool tomada;
    };
    // The limits show in pairs: equipment 1 takes 10 digits and drops 11, equipment 3 takes 8 and
    // drops 9. Equipment 7 takes even 13 digits, but the text still has to be a number.
    const Caso casos[] = { { 1, QStringLiteral("12345678901"), false },
        { 3, QStringLiteral("123456789"), false }, { 1, QStringLiteral("1234567890"), true },
        { 3, QStringLiteral("12345678"), true }, { 7, QStringLiteral("1234567890123"), true },
        { 7, QStringLiteral("ABC"), false } }; // no number at all
    quint8 numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuario.toStdString());
        inserirZarvo(numero,
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), c.equipamento } });
        const QString tabela = c.equipamento == 7 ? QStringLiteral("TemplatesHamsterCama")
                                                  : QStringLiteral("TemplatesHamster");
        // The template is the same acceptable one in each case, so only the user number can decide
        // whether the row is taken.
        fila(tabela, numero, c.usuario, QByteArray(404, 'x'), nulo());
        auto z = criar(numero, QStringLiteral("bio"));
        EXPECT_EQ(z->RecebeProximoTemplateHamster(), c.tomada);
        // Fetching itself deletes an unusable row, so the count is 1 - 1 = 0. A taken row is still
        // there, 1 - 0 = 1, until ExcluiTemplateHamster is called.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumZarvo = ?").arg(tabela),
                      { int(numero) })
                      .toInt(),
            1 - !c.tomada);
        ++numero;
    }
}

TEST_P(Templates, DeletingARowClearsTheCardsWriteOff)
{
    inserirZarvo(1,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 1 } });
    cartao(QStringLiteral("555"), true);
    // A second pending card, which shows that the update touches only the card named in the
    // deleted row.
    cartao(QStringLiteral("556"), true);
    // The row's user is the card's bar code; that is the link by which deleting the row finds the
    // card.
    qint32 cod = fila(
        QStringLiteral("TemplatesHamster"), 1, QStringLiteral("555"), QByteArray("a"), nulo(), 1);
    auto z = criar(1, QStringLiteral("bio"));
    ASSERT_TRUE(z->ExcluiTemplateHamster(cod));
    EXPECT_EQ(linhas(QStringLiteral("TemplatesHamster")), 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT DarBaixa FROM Cartoes WHERE CodigoDeBarras = '555'"))
                     .toBool());
    EXPECT_TRUE(valor(QStringLiteral("SELECT DarBaixa FROM Cartoes WHERE CodigoDeBarras = '556'"))
                    .toBool());
}

TEST_P(Templates, OlderBoardRemovesAUserByFixedRequest)
{
    inserirZarvo(1,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 3 } });
    auto z = criar(1, QStringLiteral("bio"));
    SimTerminal &placa = ambiente->terminal(1);
    // This board keeps its users under 8 digits, so 1234 has to be sent as 00001234 to match.
    placa.usuariosBio["00001234"].registro = "x";
    ASSERT_TRUE(z->ExcluirUsuarioBio(QStringLiteral("1234"), 3));
    EXPECT_EQ(ambiente->bloco(1, 120).size(), 0); // request 21 is not stored as a block
    EXPECT_TRUE(placa.usuariosBio.empty());
    const QuadroRecebido &ultimo = placa.log.back();
    EXPECT_EQ(ultimo.comando, 120);
    // The request is 17 bytes: the code 21, the 8 digits of the user and 8 zero bytes.
    EXPECT_EQ(ultimo.dados, bytes({ 21 }) + QByteArray("00001234") + QByteArray(8, '\0'));
}

// A card written off at terminal 3: its user's rows go when terminal 3 holds
// it, the user row only once no terminal holds it.
TEST_P(Templates, WriteOffRemovesTheUserFromTheTablesOfItsTechnology)
{
    struct Caso
    {
        int equipamento;
        std::vector<int> terminaisDoUsuario; // empty: the card has no user
        int especificosDepois;
        int usuariosDepois;
    };
    // The CZarvo stands for terminal 3. Where 3 is among the holders the user is gone afterwards,
    // even if 5 held it too; where only 5 holds it, both rows stay. A card without a user has
    // nothing to remove, and the call still succeeds.
    const Caso casos[] = { { 1, { 3, 5 }, 0, 0 }, { 1, { 5 }, 1, 1 }, { 1, {}, 0, 0 },
        { 7, { 3, 5 }, 0, 0 }, { 8, { 3 }, 0, 0 } };
    // Both terminals are set up with equipment 1, although some cases work on the Cama and Sagem
    // tables: the technology comes from the argument of BioDarBaixa.
    for (quint8 n : { 3, 5 })
        inserirZarvo(n,
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 1 } });
    auto z = criar(3, QStringLiteral("bio"));
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(i);
        // A new bar code per case, 770, 771 and so on, keeps rows that an earlier case leaves
        // behind out of the counts.
        const QString barras = QStringLiteral("77%1").arg(i++);
        cartao(barras, true);
        const QString sufixo = c.equipamento == 7 ? QStringLiteral("Cama")
            : c.equipamento == 8                  ? QStringLiteral("Sagem")
                                                  : QString();
        const QString u = QStringLiteral("UsuariosBio") + sufixo,
                      e = QStringLiteral("UsuariosEspecificosBio") + sufixo;
        if (!c.terminaisDoUsuario.empty()) {
            exec(QStringLiteral("INSERT INTO %1 (Cartao, Template1) VALUES (?, ?)").arg(u),
                { barras, QByteArray(400, 'x') });
            // The engine assigns Codigo, so it is read back by card before the per-terminal rows
            // can refer to it.
            const int codigo
                = valor(QStringLiteral("SELECT Codigo FROM %1 WHERE Cartao = ?").arg(u), { barras })
                      .toInt();
            for (int t : c.terminaisDoUsuario)
                exec(QStringLiteral("INSERT INTO %1 (CodigoUsuario, NumeroZarvo) VALUES (?, ?)")
                         .arg(e),
                    { codigo, t });
        }
        EXPECT_TRUE(z->BioDarBaixa(barras, static_cast<qint16>(c.equipamento)));
        // The join counts a per-terminal row only together with its user, so a row whose user is
        // gone does not count here.
        EXPECT_EQ(
            valor(
                QStringLiteral(
                    "SELECT COUNT(*) FROM %1 UB INNER JOIN %2 UEB ON UB.Codigo = UEB.CodigoUsuario "
                    "WHERE UB.Cartao = ?")
                    .arg(u, e),
                { barras })
                .toInt(),
            c.especificosDepois);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ?").arg(u), { barras })
                .toInt(),
            c.usuariosDepois);
    }
}

// A write the engine refuses is a failure for the caller, with a debug line,
// and nothing that depends on it is removed.
TEST_P(Templates, RefusedWritesOfTheWriteOffAreFailures)
{
    struct Caso
    {
        const char *nome;
        QString tabela;
        QString operacao;
    };
    // One refused write for each step: clearing the card's flag, deleting the per-terminal rows,
    // deleting the user. The name goes into the trace, the other two fields into the trigger.
    const Caso casos[] = {
        { "card's pending write-off", QStringLiteral("Cartoes"), QStringLiteral("UPDATE") },
        { "per-terminal rows", QStringLiteral("UsuariosEspecificosBio"), QStringLiteral("DELETE") },
        { "user row", QStringLiteral("UsuariosBio"), QStringLiteral("DELETE") },
    };
    inserirZarvo(3,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 1 } });
    auto z = criar(3, QStringLiteral("bio"));
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString barras = QStringLiteral("88%1").arg(i++);
        cartao(barras, true);
        exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1) VALUES (?, ?)"),
            { barras, QByteArray(400, 'x') });
        const int codigo
            = valor(QStringLiteral("SELECT Codigo FROM UsuariosBio WHERE Cartao = ?"), { barras })
                  .toInt();
        exec(QStringLiteral(
                 "INSERT INTO UsuariosEspecificosBio (CodigoUsuario, NumeroZarvo) VALUES (?, ?)"),
            { codigo, 3 });
        qint32 job
            = fila(QStringLiteral("TemplatesHamster"), 3, barras, QByteArray("a"), nulo(), 1);
        // The refusal is installed after the rows are in place, so only the call under test runs
        // into it.
        recusar(c.tabela, c.operacao);
        // Starting without a debug file means that a bar code found in it later was written by the
        // call below.
        QFile::remove(RegistroDebug::CaminhoArquivo());

        // The card's flag is cleared by ExcluiTemplateHamster, while the two deletes belong to
        // BioDarBaixa, so the refused table decides which call has to fail.
        if (c.tabela == QLatin1String("Cartoes")) {
            EXPECT_FALSE(z->ExcluiTemplateHamster(job));
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE CodigoDeBarras = ? "
                                           "AND DarBaixa = ?"),
                          { barras, true })
                          .toInt(),
                1)
                << "the write-off stays pending";
        } else {
            EXPECT_FALSE(z->BioDarBaixa(barras, 1));
        }
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Cartao = ?"), { barras })
                .toInt(),
            1)
            << "the user stays while any step before its removal failed";
        QFile debug(RegistroDebug::CaminhoArquivo());
        ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
        EXPECT_TRUE(debug.readAll().contains(barras.toLatin1()));
        // The trigger has to go before the next case, or that case could fail because of this
        // one's refusal. PostgreSQL needs the table name to drop a trigger; the other engine takes
        // the trigger's name alone.
        exec(postgres()
                ? QStringLiteral("DROP TRIGGER recusa_%1_%2 ON %1").arg(c.tabela, c.operacao)
                : QStringLiteral("DROP TRIGGER recusa_%1_%2").arg(c.tabela, c.operacao));
    }
}

TEST_P(Templates, NoAnswerFromAnOlderBoardIsNoVerdictYet)
{
    inserirZarvo(1,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 3 } });
    auto z = criar(1, QStringLiteral("bio"));
    EXPECT_EQ(z->RecebeRetornoBio(), 0); // no status record waiting
}

// The queue is worked first in, first out, also where the engine reuses the
// room of deleted rows: a removal queued before a new enrolment of the same
// card must not run after it. A row that cannot be split (Template NULL)
// stays in the queue without holding up the rows behind it.
TEST_P(Templates, RowsAreTakenInTheOrderTheyWereQueued)
{
    inserirZarvo(1,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 1 } });
    const QString tabela = QStringLiteral("TemplatesHamster");
    const QByteArray t(404, 'x');
    // Queued only to be deleted again. It leaves a gap in front of the others, and an engine that
    // fills it with the newest row could return that row first if the fetch did not sort.
    const qint32 apagada = fila(tabela, 1, QStringLiteral("111"), t, nulo());
    fila(tabela, 1, QStringLiteral("222"), nulo(), t); // cannot be split
    const qint32 remocao = fila(tabela, 1, QStringLiteral("333"), QByteArray("a"), nulo(), 1);
    exec(QStringLiteral("DELETE FROM TemplatesHamster WHERE COD_TEMPLATE = ?"), { apagada });
    // PostgreSQL keeps a deleted row's space until it is cleaned up, so without this the new row
    // would normally go behind the others. VACUUM cannot run inside a transaction, so none may be
    // open here.
    if (postgres())
        exec(QStringLiteral("VACUUM TemplatesHamster")); // the deleted row's room is free again
    const qint32 envio = fila(tabela, 1, QStringLiteral("333"), t, nulo());
    auto z = criar(1, QStringLiteral("bio"));
    // Deleting is part of the loop because fetching leaves the row in the queue; without it the
    // second round would get the removal again.
    for (const qint32 esperado : { remocao, envio }) {
        ASSERT_TRUE(z->RecebeProximoTemplateHamster());
        EXPECT_EQ(z->Biometria().CodTemplateHamster, esperado);
        qint32 codigo = z->Biometria().CodTemplateHamster;
        ASSERT_TRUE(z->ExcluiTemplateHamster(codigo));
    }
    EXPECT_FALSE(z->RecebeProximoTemplateHamster());
    EXPECT_EQ(linhas(tabela), 1);
}

// The event library leaves the verdict where its events put it: the record
// of a verdict ticket or the board's answer (240). Another reply found there
// is no verdict.
TEST_P(Templates, AVerdictIsReadFromWhatTheEventLibraryLeft)
{
    inserirZarvo(1,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 5 } });
    auto z = criar(1, QStringLiteral("bio"));
    // Set after criar and before any verdict is read: in this mode the verdict comes from the
    // buffer the events filled, with no request to the board.
    ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
    // A verdict ticket is 22 bytes here: 13, the kind of request (22 inclusion, 21 removal), the
    // status and 19 zero bytes.
    const auto registro = [](int tipo, int status) -> QByteArray {
        return bytes({ 13, tipo, status }) + QByteArray(19, '\0');
    };
    // The board's own answer is shorter, 18 bytes, and has the status in its second byte, not its
    // third.
    const auto resposta = [](int status) -> QByteArray {
        return bytes({ 0x81, status }) + QByteArray(16, '\0');
    };
    struct Caso
    {
        const char *nome;
        QByteArray buffer;
        qint32 veredito;
    };
    // Status and verdict are different numbers: 6 becomes 4, 4 becomes 3, and 5 and 2 both become
    // 2, while 253 comes through unchanged. The last four cases give 0 because the first byte is
    // neither 13 nor 0x81, or because the reply is too short or empty.
    const Caso casos[] = {
        { "inclusion done", registro(22, 1), 1 },
        { "removal of a user not there", registro(21, 5), 2 },
        { "base full", registro(22, 6), 4 },
        { "user exists, board's answer", resposta(4), 3 },
        { "refused, board's answer", resposta(2), 2 },
        { "passed through", resposta(253), 253 },
        { "an online event record", bytes({ 12, 21, 1 }) + QByteArray(19, '\0'), 0 },
        { "the information answer", QByteArray(27, char(1)), 0 },
        { "a short reply", bytes({ 13, 22, 1, 0 }), 0 },
        { "nothing yet", QByteArray(), 0 },
    };
    for (const quint8 versao : { quint8(4), quint8(6) }) {
        z->Biometria().VersaoSuperior = versao; // every firmware: the library answers by its events
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " firmware " + std::to_string(versao));
            // The buffer is replaced before each call, so a case expecting 0 cannot pick up the
            // verdict of the one before.
            z->setBufferRecebidoTCP(c.buffer);
            EXPECT_EQ(z->RecebeRetornoBio(), c.veredito);
        }
    }
}

PORTARIS_AMBOS_MOTORES(Templates);

} // namespace
