// The monitor's parameterised routines bind each value by its declared type.

#include "BancoDeTeste.h"
#include "modDataBase.h"

#include <QDateTime>

using namespace platform::database;
using namespace modDataBase;

namespace teste {
namespace {

// Drives the converter from a table. Each list alternates a type constant with its value, and one
// call per row must either give the expected first value or refuse the list with a reason.
TEST(ValoresDosParametros, ConvertsEachPairByItsType)
{
    struct Caso
    {
        const char *nome;
        QVariantList pares;
        QVariant esperado; // invalid: the list is refused
    };
    // The rows pin both sides of a limit where there is one: 255 still fits the byte type and 256
    // is refused. The text 03/07/2024 must become 7 March, not 3 July. The byte row passes its
    // length 3 explicitly, because the text holds a zero that would otherwise end it after the
    // first letter.
    const Caso casos[] = {
        { "integer from text", { adInteger, QStringLiteral("42") }, QVariant(qlonglong(42)) },
        { "boolean word", { adBoolean, QStringLiteral("True") }, QVariant(true) },
        { "boolean minus one", { adBoolean, -1 }, QVariant(true) },
        { "byte at limit", { adUnsignedTinyInt, 255 }, QVariant(qlonglong(255)) },
        { "byte over limit", { adUnsignedTinyInt, 256 }, QVariant() },
        { "not a number", { adInteger, QStringLiteral("12a") }, QVariant() },
        { "date month first", { adDate, QStringLiteral("03/07/2024 14:05:09") },
            QVariant(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9))) },
        { "long text kept whole", { adVarChar, QString(300, QLatin1Char('a')) },
            QVariant(QString(300, QLatin1Char('a'))) },
        { "bytes from text", { adVarBinary, QString::fromLatin1("a\0b", 3) },
            QVariant(QByteArray("a\0b", 3)) },
        { "unknown type", { 999, 1 }, QVariant() },
        { "odd list", { adInteger }, QVariant() },
    };
    for (const auto &c : casos) {
        QString erro;
        const auto valores = ValoresDosParametros(c.pares, &erro);
        // A refused list leaves the optional empty, so this branch must end with continue before
        // the checks below dereference it.
        if (!c.esperado.isValid()) {
            EXPECT_FALSE(valores.has_value()) << c.nome;
            EXPECT_FALSE(erro.isEmpty()) << c.nome;
            continue;
        }
        ASSERT_TRUE(valores.has_value()) << c.nome << ": " << erro.toStdString();
        EXPECT_EQ(valores->value(0), c.esperado) << c.nome;
    }
    // A null under a declared type is accepted, not refused, and it stays null in the result.
    const auto nulo = ValoresDosParametros({ adInteger, QVariant() });
    ASSERT_TRUE(nulo.has_value());
    EXPECT_TRUE(nulo->at(0).isNull());
}

class RotinasParametrizadas : public TesteBanco
{
protected:
    // The order number also picks the day, and the remainder keeps it within 1 to 28, valid in any
    // month: 9 gives 10 January, 100 gives 17 January. NumZarvo 3 is the row that SetUp inserts.
    void registrar(int ordem)
    {
        ASSERT_TRUE(ExecutarComandoParametrizado(conexao(),
            QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora, Ordem) "
                           "VALUES (?, ?, ?, ?, ?)"),
            { adInteger, 1, adUnsignedTinyInt, 10, adUnsignedTinyInt, 3, adDBTimeStamp,
                QDateTime(QDate(2024, 1, ordem % 28 + 1), QTime(8, 0)), adInteger, ordem }));
    }
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The nine false values fill the nine placeholders in order; a column added with a
        // placeholder needs the count raised too.
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, ExibirFoto, Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, "
                 "CatUnidirecional, ReleSirene, DuracaoSirene, Leitor1BaixaAutomatica, "
                 "Leitor2BaixaAutomatica, "
                 "BalcaoBidirecional, UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                 "VALUES (3, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 1, ?)"),
            QVariantList(9, false));
    }
};

// Compared as 20-character texts, 9 would sort after 10 and 100.
TEST_P(RotinasParametrizadas, NumbersCompareAsNumbers)
{
    for (int ordem : { 9, 10, 100 })
        registrar(ordem);
    // Bound as an integer, 9 lets through 10 and 100, hence two rows with 10 first. Compared as
    // texts, neither would be greater than 9.
    auto r = AbrirConsultaParametrizada(conexao(),
        QStringLiteral("SELECT Ordem FROM Bilhetes WHERE Ordem > ? ORDER BY Ordem"),
        { adInteger, 9 });
    ASSERT_TRUE(r.has_value());
    ASSERT_TRUE(r->ok()) << r->erro().mensagem.toStdString();
    ASSERT_EQ(r->contagem(), 2);
    // The name is given in lower case while the query selects Ordem, so this also relies on the
    // column lookup ignoring case.
    EXPECT_EQ(r->inteiro(QStringLiteral("ordem")), 10);
    FecharRecordset(r);
    EXPECT_FALSE(r.has_value());
}

TEST_P(RotinasParametrizadas, DatesCompareAsDatesAndLongTextsStayWhole)
{
    // Order 1 falls on 2 January 2024 at 08:00, inside the range below, whose limits are given
    // once as text and once as a date value under the same type.
    registrar(1);
    auto r = AbrirConsultaParametrizada(conexao(),
        QStringLiteral("SELECT COUNT(*) AS n FROM Bilhetes WHERE DataHora BETWEEN ? AND ?"),
        { adDate, QStringLiteral("01/01/2024 00:00:00"), adDate,
            QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)) });
    ASSERT_TRUE(r && r->ok());
    EXPECT_EQ(r->inteiro(QStringLiteral("N")), 1);

    const QString descricao = QStringLiteral("Local com um nome de mais de vinte letras");
    ASSERT_TRUE(ExecutarComandoParametrizado(conexao(),
        QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
        { adVarWChar, descricao, adBoolean, false }));
    // Stored under one text type and sought under another, the 41 characters match only if both
    // conversions yield the same text.
    auto l = AbrirConsultaParametrizada(conexao(),
        QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE Descricao = ?"),
        { adVarChar, descricao });
    ASSERT_TRUE(l && l->ok());
    EXPECT_EQ(l->contagem(), 1);
}

TEST_P(RotinasParametrizadas, FailuresReturnFalseWithTheReason)
{
    ErroBanco erro;
    EXPECT_FALSE(ExecutarComandoParametrizado(
        conexao(), QStringLiteral("DELETE FROM Zarvos WHERE Numero = ?"), { adInteger }, &erro));
    EXPECT_FALSE(erro.mensagem.isEmpty());
    // No row with code 77 is inserted here, while terminal 3 exists, so the interlock reference is
    // the one that fails. The error object is reused, and its type must come from this call.
    EXPECT_FALSE(ExecutarComandoParametrizado(conexao(),
        QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, Porta) "
                       "VALUES (?, ?, ?)"),
        { adInteger, 77, adUnsignedTinyInt, 3, adUnsignedTinyInt, 1 }, &erro));
    EXPECT_EQ(erro.tipo, TipoErro::ChaveEstrangeira);
    EXPECT_FALSE(AbrirConsultaParametrizada(
        conexao(), QStringLiteral("SELECT 1"), { adInteger, QStringLiteral("x") }, &erro)
                     .has_value());
}

PORTARIS_AMBOS_MOTORES(RotinasParametrizadas);

} // namespace
} // namespace teste
