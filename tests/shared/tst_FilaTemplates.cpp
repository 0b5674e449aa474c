// A person's stored fingerprint templates and the terminals' template queue:
// removals, sends per family and model, binding to cards, the look-ups and
// the deletion of a person's templates, on databases of both engines.

#include "../terminal/ZarvoPadrao.h"
#include "BancoDeTeste.h"
#include "FilaTemplates.h"
#include "Transacao.h"

namespace teste {
namespace {

using platform::database::Execucao;
using platform::database::Registros;
using Regra = FilaTemplates::CartoesSemDigital;

// Fills byte i with (i * 37 + semente * 11) mod 256, so seed 1 starts 11, 48, 85. As 37 is odd,
// 256 bytes in a row hold every value once, zero included, which shows up any handling of a
// template as text. The result is the same on each call, so an expectation can rebuild the bytes
// instead of keeping them.
QByteArray padraoBytes(int tamanho, int semente)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        b[i] = char((i * 37 + semente * 11) & 0xFF);
    return b;
}

// A null that still carries the type QByteArray, so the parameter is bound as binary. A default
// QVariant has no type at all, which is why the helpers below also swap an invalid value for a
// typed null.
QVariant binarioNulo()
{
    return QVariant(QMetaType(QMetaType::QByteArray));
}

// Terminals by model: four Nitgen models, LC, LM, a Lumo, and a Nitgen
// terminal with biometrics off.
struct TerminalTeste
{
    quint8 numero;
    int equipamento;
    bool usaBiometria;
};
// The expected counts in the tests come from this table. Terminals 1 to 4 are the Nitgen ones with
// biometrics on, 5 is LC, 6 is LM, 7 is the Lumo and 8 is model 1 with biometrics off. Adding or
// changing an entry shifts the totals of almost every test.
constexpr TerminalTeste TerminaisTeste[] = { { 1, 1, true }, { 2, 3, true }, { 3, 5, true },
    { 4, 6, true }, { 5, 7, true }, { 6, 8, true }, { 7, 2, true }, { 8, 1, false } };

// These three arrays run in parallel: index f is 0 for Nitgen, 1 for LC and 2 for LM in each of
// them, and the helpers and loops rely on that order.
const char *const Filas[] = { "TemplatesHamster", "TemplatesHamsterCama", "TemplatesHamsterSagem" };
const char *const Armazenados[] = { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" };
const char *const Especificos[]
    = { "UsuariosEspecificosBio", "UsuariosEspecificosBioCama", "UsuariosEspecificosBioSagem" };

// Fixture that adds the terminals of TerminaisTeste to the test database and gives the tests small
// helpers to insert rows, read the queues back and count. The helpers write with plain SQL, so the
// state a test starts from does not depend on the class under test.
class FilaDeTemplates : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before anything is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const TerminalTeste &t : TerminaisTeste) {
            // Starts from a complete default row and overrides only the two columns that the
            // choice of terminals depends on.
            QVariantMap colunas = zarvoPadrao(t.numero);
            colunas[QStringLiteral("UsaBiometria")] = t.usaBiometria;
            colunas[QStringLiteral("EquipamentoBiometria")] = t.equipamento;
            inserir(QStringLiteral("Zarvos"), colunas);
        }
    }

    // Each call builds a new object on the test's own connection, so no test can lean on state
    // kept in an earlier FilaTemplates, and the statements fall within any transaction open on
    // that connection.
    FilaTemplates fila() { return FilaTemplates(conexao()); }

    qint64 pessoa()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        // Takes the highest key as that of the row just inserted. This holds as long as keys grow
        // and nothing else inserts people between the two statements.
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    }
    // Without dono the card belongs to nobody and COD_PESSOA gets a null typed as integer. The
    // number and the bar code are separate arguments so that tests can tell which of the two a
    // procedure uses.
    void cartao(const QString &numero, const QString &barras, const QVariant &dono = QVariant(),
        int semDigital = 0)
    {
        exec(
            QStringLiteral(
                "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, SemDigital) "
                "VALUES (?, ?, ?, ?, ?)"),
            { numero, barras, dono.isValid() ? dono : QVariant(QMetaType(QMetaType::Int)), false,
                semDigital });
    }
    // A stored row of family f (0 Nitgen, 1 LC, 2 LM); its Codigo.
    qint64 armazenar(int f, qint64 pessoa, const QVariant &cartao, const QByteArray &t1,
        const QVariant &t2 = binarioNulo())
    {
        exec(QStringLiteral(
                 "INSERT INTO %1 (COD_PESSOA, Cartao, Template1, Template2) VALUES (?, ?, ?, ?)")
                 .arg(QLatin1String(Armazenados[f])),
            { pessoa, cartao.isValid() ? cartao : QVariant(QMetaType(QMetaType::QString)), t1,
                t2 });
        return valor(
            QStringLiteral("SELECT MAX(Codigo) FROM %1").arg(QLatin1String(Armazenados[f])))
            .toLongLong();
    }
    void especifico(int f, qint64 codigo, int terminal)
    {
        exec(QStringLiteral("INSERT INTO %1 (CodigoUsuario, NumeroZarvo) VALUES (?, ?)")
                 .arg(QLatin1String(Especificos[f])),
            { codigo, terminal });
    }
    // Puts a row straight into a queue: acao 1 is a pending removal and a null acao a pending
    // send. The default template is the one-byte filler that removal rows carry.
    void naFila(int f, int terminal, const QString &usuario, const QVariant &acao,
        const QByteArray &t = QByteArray("a"))
    {
        exec(
            QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Acao) VALUES (?, ?, ?, ?)")
                .arg(QLatin1String(Filas[f])),
            { terminal, usuario, t, acao });
    }
    // The table name and the condition are pasted into the SQL, so they must be constants of the
    // test; data goes through valores, bound in the order of the question marks.
    int contar(const char *tabela, const QString &onde = QStringLiteral("1 = 1"),
        const QVariantList &valores = {})
    {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(tabela), onde),
            valores)
            .toInt();
    }
    // "terminal:user:action" of the rows of one queue, in a stable order
    // (action "-" for NULL, "s" for a send of the given templates).
    QStringList linhasDaFila(int f)
    {
        // Sorting by terminal and then by COD_TEMPLATE keeps rows of the same terminal in the
        // order they were queued, which the expected lists rely on.
        Registros r = conexao().consultar(
            QStringLiteral("SELECT NumZarvo, Usuario, Acao FROM %1 ORDER BY NumZarvo, COD_TEMPLATE")
                .arg(QLatin1String(Filas[f])));
        // EXPECT and not ASSERT, because the ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        QStringList linhas;
        // The user and the action go in through a single arg call, so a percent sign inside the
        // user text could not be taken for a placeholder.
        for (; !r.eof(); r.proximo())
            linhas << QStringLiteral("%1:%2:%3")
                          .arg(r.inteiro(QStringLiteral("NumZarvo")))
                          .arg(r.texto(QStringLiteral("Usuario")),
                              r.nulo(QStringLiteral("Acao"))
                                  ? QStringLiteral("-")
                                  : QString::number(r.inteiro(QStringLiteral("Acao"))));
        return linhas;
    }
    // Every row count of the fingerprint tables, to see that nothing changed.
    QList<int> retrato()
    {
        // Positions 0 to 2 are the queues, 3 to 5 the stored templates and 6 to 8 the per-terminal
        // rows. Only counts are kept, so a row changed in place does not show.
        QList<int> r;
        for (const auto *tabelas : { Filas, Armazenados, Especificos })
            for (int f = 0; f < 3; ++f)
                r << contar(tabelas[f]);
        return r;
    }
    // The whole table with no filter, including the Lumo and terminal 8, whose biometrics are off.
    // The send procedures get the set as it is, so the tests see what they leave out themselves.
    static FilaTemplates::Terminais todos()
    {
        FilaTemplates::Terminais t;
        for (const TerminalTeste &x : TerminaisTeste)
            t << FilaTemplates::Terminal { x.numero, x.equipamento };
        return t;
    }
    // Reports a failed execution with its message and still returns the count, so a call can sit
    // directly inside EXPECT_EQ.
    static int linhas(const Execucao &e)
    {
        EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
        return e.linhasAfetadas;
    }
};

// One removal per terminal of the family with biometrics on, under the
// card's bar code unpadded; a pending removal there stops it, a pending send
// does not; the card's exemption counts only under the monitor's rule.
TEST_P(FilaDeTemplates, ARemovalGoesOncePerTerminalOfTheFamily)
{
    cartao(QStringLiteral("100"), QStringLiteral("900100"));
    cartao(QStringLiteral("200"), QStringLiteral("900200"), QVariant(), 1);
    // Two rows already wait in the Nitgen queue: a removal at terminal 1, which must block another
    // one, and a send at terminal 2, which must not.
    naFila(0, 1, QStringLiteral("900100"), 1);
    naFila(0, 2, QStringLiteral("900100"), QVariant(), padraoBytes(404, 1));
    struct Caso
    {
        const char *nome;
        QString cartao;
        Regra regra;
        QList<int> porFamilia;
    };
    // The cases run in order on the same queues, which are not cleared in between; the second gets
    // zeros only because the first queued its removals. The first count is 3 for terminals 2, 3
    // and 4: terminal 1 has one pending, 7 is no Nitgen and 8 has biometrics off.
    const Caso casos[] = {
        { "a pending removal at terminal 1 stops that one only", QStringLiteral("100"),
            Regra::Incluir, { 3, 1, 1 } },
        { "asked again: every terminal has one pending", QStringLiteral("100"), Regra::Incluir,
            { 0, 0, 0 } },
        { "no card has the number", QStringLiteral("999"), Regra::Incluir, { 0, 0, 0 } },
        { "an exempt card, under the monitor's rule", QStringLiteral("200"), Regra::Omitir,
            { 0, 0, 0 } },
        { "an exempt card, under the administration program's", QStringLiteral("200"),
            Regra::Incluir, { 4, 1, 1 } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FilaTemplates f = fila();
        EXPECT_EQ(linhas(f.EnfileirarExclusaoHamster(c.cartao, c.regra)), c.porFamilia[0]);
        EXPECT_EQ(linhas(f.EnfileirarExclusaoCama(c.cartao, c.regra)), c.porFamilia[1]);
        EXPECT_EQ(linhas(f.EnfileirarExclusaoSagem(c.cartao, c.regra)), c.porFamilia[2]);
    }
    // Nine rows: the two inserted at the start, three removals for card 100 and four for card 200.
    // At terminal 2 the earlier send stays in front of the removal.
    EXPECT_EQ(linhasDaFila(0),
        QStringList({ QStringLiteral("1:900100:1"), QStringLiteral("1:900200:1"),
            QStringLiteral("2:900100:-"), QStringLiteral("2:900100:1"),
            QStringLiteral("2:900200:1"), QStringLiteral("3:900100:1"),
            QStringLiteral("3:900200:1"), QStringLiteral("4:900100:1"),
            QStringLiteral("4:900200:1") }));
    EXPECT_EQ(linhasDaFila(1),
        QStringList({ QStringLiteral("5:900100:1"), QStringLiteral("5:900200:1") }));
    EXPECT_EQ(linhasDaFila(2),
        QStringList({ QStringLiteral("6:900100:1"), QStringLiteral("6:900200:1") }));
    // Counts the removals whose template is something other than the filler; there must be none.
    EXPECT_EQ(contar("TemplatesHamster", QStringLiteral("Acao = 1 AND Template <> ?"),
                  { QByteArray("a") }),
        0);

    // By the bar code a terminal read, in all three families at once.
    cartao(QStringLiteral("300"), QStringLiteral("900300"));
    // Four Nitgen terminals, one LC and one LM make 6. The next call passes the card's number
    // where a bar code is expected and finds nothing.
    EXPECT_EQ(linhas(fila().EnfileirarExclusaoCodigoDeBarras(QStringLiteral("900300"))), 6);
    EXPECT_EQ(linhas(fila().EnfileirarExclusaoCodigoDeBarras(QStringLiteral("300"))), 0);
}

// The user number of a send row by the terminal's model and the length of
// the bound card; rows are always added.
TEST_P(FilaDeTemplates, NitgenSendsFollowTheModelAndTheCardLength)
{
    struct Caso
    {
        const char *nome;
        QString cartao;
        QStringList linhas;
    };
    // The lengths pin down the limits: model 1 takes 10 digits but not 11, and model 3 takes 8 but
    // not 10, while models 5 and 6 get the card padded to 16. Terminal 8 appears although its
    // biometrics are off, since a send uses the set it is given. A card made only of zeros queues
    // nothing.
    const Caso casos[] = {
        { "11 digits: models 5 and 6 only", QStringLiteral("12345678901"),
            { QStringLiteral("3:0000012345678901:-"), QStringLiteral("4:0000012345678901:-") } },
        { "8 digits: all four, 1 and 3 as stored", QStringLiteral("12345678"),
            { QStringLiteral("1:12345678:-"), QStringLiteral("2:12345678:-"),
                QStringLiteral("3:0000000012345678:-"), QStringLiteral("4:0000000012345678:-"),
                QStringLiteral("8:12345678:-") } },
        { "10 digits: model 3 left out", QStringLiteral("1234567890"),
            { QStringLiteral("1:1234567890:-"), QStringLiteral("3:0000001234567890:-"),
                QStringLiteral("4:0000001234567890:-"), QStringLiteral("8:1234567890:-") } },
        { "card 0", QStringLiteral("0"), {} },
        { "card 000", QStringLiteral("000"), {} },
    };
    const QByteArray t1 = padraoBytes(404, 1), t2 = padraoBytes(404, 2);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the queue and the stored templates so that each case sees only its own rows; the
        // people and cards of earlier cases stay.
        exec(QStringLiteral("DELETE FROM TemplatesHamster"));
        exec(QStringLiteral("DELETE FROM UsuariosBio"));
        const qint64 p = pessoa();
        cartao(c.cartao, c.cartao, p);
        armazenar(0, p, c.cartao, t1, t2);
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisHamster(p, todos())), c.linhas.size());
        EXPECT_EQ(linhasDaFila(0), c.linhas);
        // Nitgen templates go into the queue byte for byte, both of them, unlike the hexadecimal
        // text of the LM queue.
        EXPECT_EQ(contar("TemplatesHamster", QStringLiteral("Template = ? AND Template2 = ?"),
                      { t1, t2 }),
            c.linhas.size());
    }
    // A second send adds rows beside the pending ones.
    const qint64 p = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    cartao(QStringLiteral("77"), QStringLiteral("77"), p);
    exec(QStringLiteral("UPDATE UsuariosBio SET Cartao = '77'"));
    // The same terminal stands twice in the set. The last case queued nothing, so the two rows
    // found afterwards are exactly those of this call, with no duplicate check in between.
    const FilaTemplates::Terminais dois { { 1, 1 }, { 1, 1 } };
    EXPECT_EQ(linhas(fila().EnfileirarDigitaisHamster(p, dois)), 2);
    EXPECT_EQ(linhasDaFila(0), QStringList({ QStringLiteral("1:77:-"), QStringLiteral("1:77:-") }));
}

TEST_P(FilaDeTemplates, NothingIsSentForAPersonWithoutABoundCard)
{
    // The first person has templates stored in each family but not bound to a card; the second has
    // nothing stored at all. Neither may raise an error: the result is a success with 0 rows.
    const qint64 semCartao = pessoa(), semArmazenado = pessoa();
    for (int f = 0; f < 3; ++f)
        armazenar(f, semCartao, QVariant(), padraoBytes(256, f), padraoBytes(256, f + 1));
    for (const qint64 p : { semCartao, semArmazenado }) {
        SCOPED_TRACE(p);
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisHamster(p, todos())), 0);
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisCama(p, todos())), 0);
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisSagem(p, todos())), 0);
    }
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(contar(Filas[f]), 0) << Filas[f];
}

// LC and LM rows carry the card padded to 16 for every terminal of the set;
// LM templates go as hexadecimal text.
TEST_P(FilaDeTemplates, LcAndLmSendsPadTheCardToSixteen)
{
    const qint64 curto = pessoa(), longo = pessoa();
    cartao(QStringLiteral("123"), QStringLiteral("123"), curto);
    cartao(QStringLiteral("1234567890123456"), QStringLiteral("1234567890123456"), longo);
    const QByteArray lc1 = padraoBytes(498, 1), lc2 = padraoBytes(498, 2);
    const QByteArray lm1 = padraoBytes(256, 3), lm2 = padraoBytes(256, 4);
    for (const auto &[p, c] : { std::pair { curto, QStringLiteral("123") },
             std::pair { longo, QStringLiteral("1234567890123456") } }) {
        armazenar(1, p, c, lc1, lc2);
        armazenar(2, p, c, lm1, lm2);
    }
    // The LM set also holds terminal 3, a model 5 Nitgen. It gets its rows all the same, so the LM
    // send does not filter by model and the caller must pass the right terminals.
    const FilaTemplates::Terminais lc { { 5, 7 } }, lm { { 6, 8 }, { 3, 5 } };
    for (const qint64 p : { curto, longo }) {
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisCama(p, lc)), 1);
        EXPECT_EQ(linhas(fila().EnfileirarDigitaisSagem(p, lm)), 2);
    }
    EXPECT_EQ(linhasDaFila(1),
        QStringList(
            { QStringLiteral("5:0000000000000123:-"), QStringLiteral("5:1234567890123456:-") }));
    EXPECT_EQ(linhasDaFila(2),
        QStringList(
            { QStringLiteral("3:0000000000000123:-"), QStringLiteral("3:1234567890123456:-"),
                QStringLiteral("6:0000000000000123:-"), QStringLiteral("6:1234567890123456:-") }));
    EXPECT_EQ(contar("TemplatesHamsterCama", QStringLiteral("Template = ? AND Template2 = ?"),
                  { lc1, lc2 }),
        2);
    // Two people times two terminals give 4 rows. Each 256-byte template is stored as 512
    // upper-case hexadecimal characters.
    EXPECT_EQ(contar("TemplatesHamsterSagem", QStringLiteral("Template = ? AND Template2 = ?"),
                  { lm1.toHex().toUpper(), lm2.toHex().toUpper() }),
        4);
}

// One pending LM row per terminal and user: a second send replaces its
// templates, and a pending removal there becomes the send.
TEST_P(FilaDeTemplates, AnLmSendReplacesThePendingRowOfItsTerminalAndUser)
{
    const qint64 p = pessoa();
    cartao(QStringLiteral("42"), QStringLiteral("42"), p);
    armazenar(2, p, QStringLiteral("42"), padraoBytes(256, 1), padraoBytes(256, 2));
    const FilaTemplates::Terminais lm { { 6, 8 } };
    EXPECT_EQ(linhas(fila().EnfileirarDigitaisSagem(p, lm)), 1);
    // Changes the stored template between the two sends, so the queue shows whether the second one
    // really replaced the content. The count is 1 both for a new row and for a replaced one.
    exec(QStringLiteral("UPDATE UsuariosBioSagem SET Template1 = ?"), { padraoBytes(256, 9) });
    EXPECT_EQ(linhas(fila().EnfileirarDigitaisSagem(p, lm)), 1);
    EXPECT_EQ(linhasDaFila(2), QStringList({ QStringLiteral("6:0000000000000042:-") }));
    EXPECT_EQ(valor(QStringLiteral("SELECT Template FROM TemplatesHamsterSagem")).toByteArray(),
        padraoBytes(256, 9).toHex().toUpper());

    // Turns the pending send into a removal in place, with the filler as its template, to set up
    // the second half of the test.
    exec(QStringLiteral("UPDATE TemplatesHamsterSagem SET Acao = 1, Template = ?"),
        { QByteArray("a") });
    EXPECT_EQ(linhas(fila().EnfileirarDigitaisSagem(p, lm)), 1);
    EXPECT_EQ(linhasDaFila(2), QStringList({ QStringLiteral("6:0000000000000042:-") }))
        << "the user was asked for: the removal must not stay";
    EXPECT_EQ(valor(QStringLiteral("SELECT Template2 FROM TemplatesHamsterSagem")).toByteArray(),
        padraoBytes(256, 2).toHex().toUpper());
}

// A plain TEST, as the conversion is static and needs no database.
TEST(BytesParaHex, UpperCaseDigitsBelowFiveHundredTwelveBytes)
{
    QByteArray todos256(256, '\0');
    for (int i = 0; i < 256; ++i)
        todos256[i] = char(i);
    const QByteArray hex = FilaTemplates::BytesParaHex(todos256);
    ASSERT_EQ(hex.size(), 512);
    // Byte 10 takes characters 20 and 21, so this checks both the leading zero and the upper-case
    // letter.
    EXPECT_EQ(hex.mid(20, 2), QByteArray("0A"));
    EXPECT_EQ(hex.right(4), QByteArray("FEFF"));
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(QByteArray::fromHex(hex), todos256);
    // The choice rests on the length alone: 511 bytes are converted to 1022 characters, while 512
    // or more come back unchanged, whatever they contain. A binary template of 512 bytes would
    // therefore not be converted.
    const QByteArray ja = padraoBytes(512, 3), maior = padraoBytes(600, 4);
    EXPECT_EQ(FilaTemplates::BytesParaHex(ja), ja) << "512 bytes are taken as hexadecimal already";
    EXPECT_EQ(FilaTemplates::BytesParaHex(maior), maior);
    EXPECT_EQ(FilaTemplates::BytesParaHex(padraoBytes(511, 5)).size(), 1022);
    EXPECT_TRUE(FilaTemplates::BytesParaHex(QByteArray()).isEmpty());
}

// Binding follows the card's holder; unbinding follows the card's bar code,
// whoever the stored rows belong to.
TEST_P(FilaDeTemplates, StoredRowsAreBoundToTheHoldersCardAndUnboundFromIt)
{
    const qint64 dono = pessoa(), outro = pessoa();
    cartao(QStringLiteral("500"), QStringLiteral("900500"), dono);
    cartao(QStringLiteral("600"), QStringLiteral("900600"), outro);
    for (int f = 0; f < 3; ++f) {
        // The holder's rows start unbound and the other person's start bound, so one set of data
        // serves both binding and unbinding.
        armazenar(f, dono, QVariant(), padraoBytes(256, f));
        armazenar(f, outro, QStringLiteral("900600"), padraoBytes(256, f));
    }
    // Reads the bound card in the three families, in the order of f. It relies on one stored row
    // per person and family; a NULL comes back as an empty string, which equals the {} in the
    // expected lists.
    const auto cartoesDe = [&](qint64 p) {
        QStringList r;
        for (int f = 0; f < 3; ++f)
            r << valor(QStringLiteral("SELECT Cartao FROM %1 WHERE COD_PESSOA = ?")
                           .arg(QLatin1String(Armazenados[f])),
                { p })
                     .toString();
        return r;
    };
    struct Caso
    {
        const char *nome;
        QString cartao;
        int linhas;
        QStringList cartoes;
    };
    // The two refused cases come first, while the rows are still unbound, so they would show a
    // wrong binding. Card 500 is looked up by its number, but its bar code 900500 is what gets
    // stored.
    const Caso vinculos[] = {
        { "a card the person does not hold", QStringLiteral("600"), 0, { {}, {}, {} } },
        { "no card has the number", QStringLiteral("999"), 0, { {}, {}, {} } },
        { "the person's card", QStringLiteral("500"), 3,
            { QStringLiteral("900500"), QStringLiteral("900500"), QStringLiteral("900500") } },
    };
    for (const Caso &c : vinculos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(fila().VincularCartaoUsuariosBio(dono, c.cartao)), c.linhas);
        EXPECT_EQ(cartoesDe(dono), c.cartoes);
    }
    EXPECT_EQ(linhas(fila().DesvincularCartaoUsuariosBio(QStringLiteral("600"))), 3);
    EXPECT_EQ(cartoesDe(outro), QStringList({ {}, {}, {} }));
    // Only the other person's row is NULL here, as the holder's stays bound. The check in SQL
    // tells a real NULL from an empty text, which cartoesDe cannot do.
    EXPECT_EQ(contar("UsuariosBioSagem", QStringLiteral("Cartao IS NULL")), 1);
    EXPECT_EQ(linhas(fila().DesvincularCartaoUsuariosBio(QStringLiteral("999"))), 0);
    EXPECT_EQ(cartoesDe(dono)[2], QStringLiteral("900500"));
}

TEST_P(FilaDeTemplates, AStoredRowInAnyFamilyCounts)
{
    // The round with f = -1 stores nothing and expects false. Each round uses a new person while
    // the rows of earlier ones stay, so the answer must depend on the person and not on the table
    // having rows.
    for (int f = -1; f < 3; ++f) {
        SCOPED_TRACE(f);
        const qint64 p = pessoa();
        if (f >= 0)
            armazenar(f, p, QVariant(), padraoBytes(256, 1));
        const auto possui = fila().PossuiDigitalCadastrada(p);
        // Must be an ASSERT: the value is read through possui just below, and that is only valid
        // when the look-up succeeded.
        ASSERT_TRUE(possui.ok()) << possui.erro().mensagem.toStdString();
        EXPECT_EQ(*possui, f >= 0);
    }
}

// The terminals that receive templates automatically get the person's
// stored templates; the result counts the rows queued, not the terminals.
TEST_P(FilaDeTemplates, AutomaticSendingCountsTheRowsQueued)
{
    const qint64 comDigitais = pessoa(), semDigitais = pessoa(), soLc = pessoa();
    cartao(QStringLiteral("11"), QStringLiteral("11"), comDigitais);
    cartao(QStringLiteral("22"), QStringLiteral("22"), soLc);
    for (int f = 0; f < 3; ++f)
        armazenar(f, comDigitais, QStringLiteral("11"), padraoBytes(256, f), padraoBytes(256, f));
    armazenar(1, soLc, QStringLiteral("22"), padraoBytes(498, 1));
    EXPECT_EQ(linhas(fila().EnviarDigitaisVisitanteAutomatico(comDigitais)), 0)
        << "no terminal receives templates automatically";
    // The first three entries of retrato are the queues, which must all still be empty.
    EXPECT_EQ(retrato()[0] + retrato()[1] + retrato()[2], 0);

    // Lumo (7) and the LC terminal (5) too: the Lumo takes no Nitgen row.
    exec(QStringLiteral("UPDATE Zarvos SET EnvioAutomaticoBioVisitante = ? WHERE Numero IN "
                        "(2, 3, 5, 6, 7)"),
        { true });
    struct Caso
    {
        const char *nome;
        qint64 pessoa;
        int linhas;
    };
    // For the first person, terminals 2 and 3 give Nitgen rows, 5 an LC row and 6 an LM row, which
    // makes 4 rows from five flagged terminals. The person with only LC templates gets a single
    // row, at terminal 5.
    const Caso casos[] = { { "templates of every family", comDigitais, 4 },
        { "no templates", semDigitais, 0 }, { "LC templates only", soLc, 1 } };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(fila().EnviarDigitaisVisitanteAutomatico(c.pessoa)), c.linhas);
    }
    EXPECT_EQ(linhasDaFila(0),
        QStringList({ QStringLiteral("2:11:-"), QStringLiteral("3:0000000000000011:-") }));
    EXPECT_EQ(linhasDaFila(1),
        QStringList(
            { QStringLiteral("5:0000000000000011:-"), QStringLiteral("5:0000000000000022:-") }));
    EXPECT_EQ(linhasDaFila(2), QStringList({ QStringLiteral("6:0000000000000011:-") }));
}

// The person's per-terminal rows of every family go; another person's stay.
TEST_P(FilaDeTemplates, PerTerminalRowsOfThePersonGoInEveryFamily)
{
    const qint64 p = pessoa(), outro = pessoa();
    for (int f = 0; f < 3; ++f) {
        for (const qint64 x : { p, outro }) {
            const qint64 codigo = armazenar(f, x, QVariant(), padraoBytes(256, f));
            especifico(f, codigo, 1);
            especifico(f, codigo, 3);
        }
        // A second stored row for the same person, so the removal must cover all of a person's
        // stored rows and not just one per family.
        especifico(f, armazenar(f, p, QVariant(), padraoBytes(256, 9)), 4);
    }
    // Per family, two rows for the first stored template and one for the second; three families
    // make 9. What remains afterwards is the other person's two per-terminal rows and three stored
    // rows per family.
    EXPECT_EQ(linhas(fila().ExcluirUsuariosEspecificosBio(p)), 9);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(contar(Especificos[f]), 2) << Especificos[f];
        EXPECT_EQ(contar(Armazenados[f]), 3) << "the stored rows stay";
    }
}

TEST_P(FilaDeTemplates, APersonsTemplatesLeaveTheSystem)
{
    const qint64 semNada = pessoa(), comDigitais = pessoa(), outro = pessoa();
    // Card 700 has no holder, so the removals queued for it below depend on the card number passed
    // in and not on who holds the card.
    cartao(QStringLiteral("700"), QStringLiteral("900700"));
    cartao(QStringLiteral("800"), QStringLiteral("900800"), comDigitais);
    for (int f = 0; f < 3; ++f) {
        especifico(f, armazenar(f, comDigitais, QStringLiteral("900800"), padraoBytes(256, f)), 1);
        especifico(f, armazenar(f, outro, QVariant(), padraoBytes(256, f)), 1);
    }
    const QList<int> antes = retrato();
    EXPECT_EQ(linhas(fila().ExcluirDigitaisPessoa(semNada, QString())), 0);
    EXPECT_EQ(retrato(), antes) << "no card and no templates: nothing changes";

    EXPECT_EQ(linhas(fila().ExcluirDigitaisPessoa(semNada, QStringLiteral("700"))), 6)
        << "the card's removals go even without stored templates";
    EXPECT_EQ(linhasDaFila(1), QStringList({ QStringLiteral("5:900700:1") }));

    // The result is 6 again, as for the person with nothing stored, so the deleted templates are
    // not added to the count of removals.
    EXPECT_EQ(linhas(fila().ExcluirDigitaisPessoa(comDigitais, QStringLiteral("800"))), 6);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(Armazenados[f]);
        EXPECT_EQ(contar(Armazenados[f], QStringLiteral("COD_PESSOA = ?"), { comDigitais }), 0);
        EXPECT_EQ(contar(Armazenados[f], QStringLiteral("COD_PESSOA = ?"), { outro }), 1);
        EXPECT_EQ(contar(Especificos[f]), 1);
    }
}

// Inside the caller's transaction the statements are the caller's: undone
// with it.
TEST_P(FilaDeTemplates, InsideTheCallersTransactionEverythingIsUndoneWithIt)
{
    const qint64 p = pessoa();
    cartao(QStringLiteral("900"), QStringLiteral("900900"), p);
    for (int f = 0; f < 3; ++f)
        especifico(f, armazenar(f, p, QStringLiteral("900900"), padraoBytes(256, f)), 6);
    const QList<int> antes = retrato();
    {
        // The transaction is never committed, so leaving this block destroys it and rolls
        // everything back. fila() works on the same connection, which puts its statements inside
        // this transaction.
        platform::database::Transacao transacao(conexao());
        ASSERT_TRUE(transacao.erro().ok());
        EXPECT_EQ(linhas(fila().ExcluirDigitaisPessoa(p, QStringLiteral("900"))), 6);
        // Shows that the procedure did change rows before the rollback; without it the final
        // comparison would also pass if nothing had been done.
        EXPECT_NE(retrato(), antes);
    }
    EXPECT_EQ(retrato(), antes);
}

// A statement that fails ends the procedure with its error; the rows queued
// before it stay, as no procedure opens a transaction of its own.
TEST_P(FilaDeTemplates, AFailingStatementEndsTheProcedureWithItsError)
{
    const qint64 p = pessoa();
    const QString largo = QStringLiteral("12345678901234567890"); // wider than a user number
    cartao(QStringLiteral("5"), largo, p);
    cartao(QStringLiteral("6"), QStringLiteral("123"), p);
    armazenar(0, p, largo, padraoBytes(404, 1));
    // Models 1 and 3 come first and are skipped for the 20-digit card, so the first statement that
    // tries to write it is the one for terminal 3, and that one fails.
    const FilaTemplates::Terminais terminais { { 1, 1 }, { 2, 3 }, { 3, 5 }, { 4, 6 } };
    const Execucao e = fila().EnfileirarDigitaisHamster(p, terminais);
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(contar("TemplatesHamster"), 0) << "models 1 and 3 are skipped for the length";
    exec(QStringLiteral("UPDATE UsuariosBio SET Cartao = '123'"));
    // The unknown terminal stands in the middle on purpose: terminal 1 is queued before the error
    // and stays, while terminal 2 is never reached. The single row expected below proves both.
    const FilaTemplates::Terminais comInexistente { { 1, 1 }, { 99, 1 }, { 2, 3 } };
    EXPECT_FALSE(fila().EnfileirarDigitaisHamster(p, comInexistente).ok())
        << "terminal 99 does not exist";
    EXPECT_EQ(linhasDaFila(0), QStringList({ QStringLiteral("1:123:-") }));
}

// Tests written with TEST_P run only once their fixture is instantiated, which happens here;
// without this line none of them would run against a database.
PORTARIS_AMBOS_MOTORES(FilaDeTemplates);

} // namespace
} // namespace teste
