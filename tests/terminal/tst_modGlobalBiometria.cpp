// The removal queue of the biometric families and the storing of users
// received from a terminal, on databases of both engines.
#include "AmbienteTerminal.h"

#include "comum/modGlobalBiometria.h"

namespace {

using platform::database::Registros;

// Fixture with nine terminals, one for each technology from 1 to 8 and a second one of technology
// 1 without biometrics. Tests add cards, queue removals through the modGlobal functions and
// compare the three queue tables, read back as sorted text, with the expected list.
class FilaBiometria : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        TerminalNoBanco::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it is checked
        // here before terminals are inserted into a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Terminals by technology; 9 has biometrics off.
        const std::pair<quint8, int> terminais[] = { { 1, 1 }, { 2, 3 }, { 3, 5 }, { 4, 6 },
            { 5, 7 }, { 6, 8 }, { 7, 2 }, { 8, 4 }, { 9, 1 } };
        // Terminal 9 differs from terminal 1 only in the biometrics flag, so its absence from a
        // queue shows that the flag is respected.
        for (const auto &[numero, equipamento] : terminais)
            inserirZarvo(numero,
                { { QStringLiteral("UsaBiometria"), numero != 9 },
                    { QStringLiteral("EquipamentoBiometria"), equipamento } });
    }
    qint64 pessoa()
    {
        // The new key is read back as the highest one, which holds as long as keys grow with each
        // insert and nothing else writes to the table in between.
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    }
    // Without dono the card belongs to nobody: COD_PESSOA is bound as a null of integer type. The
    // bar code is separate from the card number, and tests give the two different values to see
    // which one is used.
    void cartao(const QString &numero, const QString &barras, int semDigital = 0,
        const QVariant &dono = QVariant())
    {
        exec(
            QStringLiteral(
                "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, SemDigital) "
                "VALUES (?, ?, ?, ?, ?)"),
            { numero, barras, dono.isValid() ? dono : QVariant(QMetaType(QMetaType::Int)), false,
                semDigital });
    }
    // "table:terminal:user" of every pending removal, in a stable order.
    QStringList remocoes()
    {
        QStringList r;
        // The fixed table order together with the ORDER BY makes the list comparable as a whole
        // with an expected QStringList.
        for (const char *tabela :
            { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" }) {
            Registros q = conexao().consultar(
                QStringLiteral("SELECT NumZarvo, Usuario, Template, Template2, Acao FROM %1 ORDER "
                               "BY NumZarvo, Usuario")
                    .arg(QLatin1String(tabela)));
            EXPECT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
            for (; !q.eof(); q.proximo()) {
                // Every row read must have the form of a removal: the single byte "a" as Template,
                // a null Template2 and Acao 1. A queued inclusion would fail here and not just
                // show up as an extra entry.
                EXPECT_EQ(q.bytes(QStringLiteral("Template")), QByteArray("a"));
                EXPECT_TRUE(q.nulo(QStringLiteral("Template2")));
                EXPECT_EQ(q.inteiro(QStringLiteral("Acao")), 1);
                r << QStringLiteral("%1:%2:%3")
                         .arg(QLatin1String(tabela))
                         .arg(q.inteiro(QStringLiteral("NumZarvo")))
                         .arg(q.texto(QStringLiteral("Usuario")));
            }
        }
        return r;
    }
    // Queues the card's removal in all three families and returns the rows added in total; for a
    // card inside the fingerprint check that is 4 + 1 + 1 = 6 with the terminals of SetUp.
    int enfileirarTodas(const QString &numero)
    {
        int linhas = 0;
        for (auto enfileirar : { modGlobal::EnfileirarExclusaoHamster,
                 modGlobal::EnfileirarExclusaoCama, modGlobal::EnfileirarExclusaoSagem }) {
            const auto e = enfileirar(conexao(), numero);
            EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
            linhas += e.linhasAfetadas;
        }
        return linhas;
    }
};

// Follows from the terminals of SetUp: technologies 1, 3, 5 and 6 (terminals 1 to 4) share
// TemplatesHamster, 7 (terminal 5) goes to the Cama table and 8 (terminal 6) to the Sagem table.
// Terminals 7 and 8, of technologies 2 and 4, get nothing, nor does 9.
const QStringList RemocoesDoCartao900100 = { QStringLiteral("TemplatesHamster:1:900100"),
    QStringLiteral("TemplatesHamster:2:900100"), QStringLiteral("TemplatesHamster:3:900100"),
    QStringLiteral("TemplatesHamster:4:900100"), QStringLiteral("TemplatesHamsterCama:5:900100"),
    QStringLiteral("TemplatesHamsterSagem:6:900100") };

// A card's removal goes to every terminal of each family with biometrics on,
// under the card's bar code, once per terminal and user.
TEST_P(FilaBiometria, ARemovalIsQueuedOncePerTerminalOfItsFamily)
{
    cartao(QStringLiteral("100"), QStringLiteral("900100"));
    EXPECT_EQ(enfileirarTodas(QStringLiteral("100")), 6);
    EXPECT_EQ(remocoes(), RemocoesDoCartao900100);
    EXPECT_EQ(enfileirarTodas(QStringLiteral("100")), 0) << "a pending removal is not queued twice";
    EXPECT_EQ(remocoes().size(), 6);
}

TEST_P(FilaBiometria, CardsOutsideTheFingerprintCheckOrUnknownQueueNothing)
{
    struct Caso
    {
        const char *nome;
        int semDigital;
        QString pedido;
    };
    const Caso casos[] = { { "exempt", 1, QStringLiteral("201") },
        { "leaving the exemption", 2, QStringLiteral("202") },
        { "no such card", 0, QStringLiteral("999") } };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Card 999 is deliberately not created. The other two get the bar codes 8201 and 8202 and
        // differ from a card that would be queued by their SemDigital value, 1 or 2.
        if (c.pedido != QLatin1String("999"))
            cartao(c.pedido, QStringLiteral("8") + c.pedido, c.semDigital);
        // Queueing nothing is still a success: enfileirarTodas expects ok() from each call, and
        // only the row count is zero.
        EXPECT_EQ(enfileirarTodas(c.pedido), 0);
    }
    EXPECT_TRUE(remocoes().isEmpty());
}

// What a terminal reads is the bar code. Taken as a card number it finds no
// card, or another card whose number happens to equal it; queued by the bar
// code it removes the user of the card that was read.
TEST_P(FilaBiometria, ACodeTheTerminalReadQueuesTheRemovalOfThatCard)
{
    cartao(QStringLiteral("100"), QStringLiteral("900100"));
    cartao(QStringLiteral("555"), QStringLiteral("777"));
    cartao(QStringLiteral("777"), QStringLiteral("999")); // its number is the other card's bar code
    const auto e = modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), QStringLiteral("900100"));
    ASSERT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
    EXPECT_EQ(e.linhasAfetadas, 6);
    EXPECT_EQ(remocoes(), RemocoesDoCartao900100);

    // Emptied so that the next list holds only the rows of bar code 777.
    exec(QStringLiteral("DELETE FROM TemplatesHamster"));
    exec(QStringLiteral("DELETE FROM TemplatesHamsterCama"));
    exec(QStringLiteral("DELETE FROM TemplatesHamsterSagem"));
    ASSERT_TRUE(modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), QStringLiteral("777")).ok());
    const QStringList r = remocoes();
    EXPECT_EQ(r.size(), 6);
    // Bar code 777 belongs to card 555. Had the code been taken as a card number, card 777 would
    // have been found and the rows would end in its bar code, 999.
    for (const QString &linha : r)
        EXPECT_TRUE(linha.endsWith(QLatin1String(":777"))) << linha.toStdString();
    EXPECT_EQ(modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), QStringLiteral("777"))
                  .linhasAfetadas,
        0);
    EXPECT_EQ(modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), QStringLiteral("4242"))
                  .linhasAfetadas,
        0);
}

// Adds the storing of received users to the terminals of FilaBiometria. Those terminals matter
// here too, since a user is stored together with its presence at a terminal and the presence needs
// a registered one.
class UsuariosRecebidos : public FilaBiometria
{
protected:
    // Stores a received user; the result's rows (1 stored, 0 not).
    int gravar(qint32 terminal, const QString &cartao, const QString &tabela,
        const QByteArray &t1 = QByteArray(400, 'x'))
    {
        // Success and storing are separate answers: a card that may not be stored gives ok() with
        // 0 rows, while a refused table or card text gives an error, which this helper reports as
        // a test failure.
        const auto e = modGlobal::GravarUsuarioBioRecebido(conexao(), terminal, QStringLiteral("0"),
            cartao, QStringLiteral("1234"), t1, QByteArray(400, 'y'), QStringLiteral("01012026"),
            tabela);
        EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
        return e.linhasAfetadas;
    }
    int contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toInt();
    }
};

// Each family's tables; the card compares as a number and the row keeps the
// card's own bar code (the references to Cartoes compare with it).
TEST_P(UsuariosRecebidos, AUserIsStoredOnceAndMarkedPerTerminal)
{
    const qint64 dono = pessoa();
    cartao(QStringLiteral("1"), QStringLiteral("0001234"), 0, dono);
    struct Caso
    {
        QString tabela, usuarios, especificos;
    };
    const Caso casos[] = {
        { QStringLiteral("UsuariosBio"), QStringLiteral("UsuariosBio"),
            QStringLiteral("UsuariosEspecificosBio") },
        { QStringLiteral("usuariosbiocama"), QStringLiteral("UsuariosBioCama"),
            QStringLiteral("UsuariosEspecificosBioCama") },
        { QStringLiteral("UsuariosBioSagem"), QStringLiteral("UsuariosBioSagem"),
            QStringLiteral("UsuariosEspecificosBioSagem") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuarios.toStdString());
        // The received 1234 and 00001234 both equal the card's 0001234 as numbers, so the three
        // calls must end in one user row holding the bar code as the card has it.
        ASSERT_EQ(gravar(1, QStringLiteral("1234"), c.tabela), 1);
        ASSERT_EQ(gravar(1, QStringLiteral("00001234"), c.tabela, QByteArray(404, 'z')),
            1); // again: updated
        ASSERT_EQ(gravar(3, QStringLiteral("1234"), c.tabela), 1); // a second terminal
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.usuarios)), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT Cartao FROM %1").arg(c.usuarios)).toString(),
            QStringLiteral("0001234"));
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COD_PESSOA FROM %1").arg(c.usuarios)).toLongLong(), dono);
        EXPECT_EQ(valor(QStringLiteral("SELECT Senha FROM %1").arg(c.usuarios)).toString(),
            QStringLiteral("1234"));
        // The second call brought 404 bytes of 'z' and the third 400 of 'x' again; the row must
        // hold what the last call sent.
        EXPECT_EQ(valor(QStringLiteral("SELECT Template1 FROM %1").arg(c.usuarios)).toByteArray(),
            QByteArray(400, 'x'));
        const int codigo = valor(QStringLiteral("SELECT Codigo FROM %1").arg(c.usuarios)).toInt();
        // Three calls but two presences, for terminals 1 and 3: the repeat from terminal 1 adds
        // none, which the next count confirms.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CodigoUsuario = ?")
                             .arg(c.especificos),
                      { codigo }),
            2);
        EXPECT_EQ(contar(QStringLiteral(
                             "SELECT COUNT(*) FROM %1 WHERE CodigoUsuario = ? AND NumeroZarvo = 1")
                             .arg(c.especificos),
                      { codigo }),
            1);
    }
}

TEST_P(UsuariosRecebidos, OnlyHeldCardsAndMasterCardsAreStored)
{
    cartao(QStringLiteral("1"), QStringLiteral("0"), 0, pessoa()); // an empty card is card 0
    cartao(QStringLiteral("2"), QStringLiteral("555")); // free, a terminal's master card
    cartao(QStringLiteral("3"), QStringLiteral("556")); // free
    // The leading zeros show that the master card, too, is compared as a number: 000555 matches
    // the received 555.
    exec(QStringLiteral("UPDATE Zarvos SET CartaoMaster = '000555' WHERE Numero = 2"));
    EXPECT_EQ(gravar(1, QString(), QStringLiteral("UsuariosBio")), 1);
    EXPECT_EQ(gravar(1, QStringLiteral("555"), QStringLiteral("UsuariosBioCama")), 1);
    // A master card is stored although nobody holds it, so the user row has no person.
    EXPECT_TRUE(valor(QStringLiteral("SELECT COD_PESSOA FROM UsuariosBioCama")).isNull());
    EXPECT_EQ(gravar(1, QStringLiteral("556"), QStringLiteral("UsuariosBio")), 0);
    EXPECT_EQ(gravar(1, QStringLiteral("4040"), QStringLiteral("UsuariosBio")), 0); // no card row
    // Only card 0 is there: 555 went to the Cama table, and 556 and 4040 were not stored.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Cartao FROM UsuariosBio")).toString(), QStringLiteral("0"));
}

TEST_P(UsuariosRecebidos, ATableOrCardThatIsNotOneIsRefused)
{
    cartao(QStringLiteral("1"), QStringLiteral("1234"), 0, pessoa());
    // Two table texts that are not a user table, the second with a statement appended, then a
    // valid table with a card that is not a number.
    for (const auto &[cartaoRecebido, tabela] :
        { std::pair { QStringLiteral("1234"), QStringLiteral("Cartoes") },
            std::pair {
                QStringLiteral("1234"), QStringLiteral("UsuariosBio; DELETE FROM Cartoes") },
            std::pair { QStringLiteral("12A4"), QStringLiteral("UsuariosBio") } }) {
        SCOPED_TRACE(tabela.toStdString());
        const auto e = modGlobal::GravarUsuarioBioRecebido(conexao(), 1, QString(), cartaoRecebido,
            QString(), QByteArray(400, 'x'), QByteArray(), QString(), tabela);
        EXPECT_FALSE(e.ok());
    }
    // The card row still being there shows that the appended DELETE was not run.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 0);
}

// A presence that cannot be stored (a terminal the register does not know)
// leaves no user behind without it.
TEST_P(UsuariosRecebidos, AUserAndItsPresenceAreStoredTogether)
{
    // The card is held, so it could be stored; the call fails because terminal 77 is not among the
    // 1 to 9 of SetUp.
    cartao(QStringLiteral("1"), QStringLiteral("1234"), 0, pessoa());
    const auto e = modGlobal::GravarUsuarioBioRecebido(conexao(), 77, QString(),
        QStringLiteral("1234"), QString(), QByteArray(400, 'x'), QByteArray(), QString(),
        QStringLiteral("UsuariosBio"));
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 0);
}

// GoogleTest instantiates by suite: the tests of the derived fixture need their own line, and
// those of FilaBiometria are not repeated under it.
PORTARIS_AMBOS_MOTORES(FilaBiometria);
PORTARIS_AMBOS_MOTORES(UsuariosRecebidos);

} // namespace
