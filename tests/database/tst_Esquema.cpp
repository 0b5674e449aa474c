// The schema description itself: complete, consistent, and made of names the
// engines can hold.

#include "BancoDeTeste.h"
#include "Catalogo.h"
#include "Dialeto.h"
#include "EsquemaAtual.h"
#include "FuncoesSQLite.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace platform::database;

namespace {

// Runs each test once per engine, with GetParam() choosing which description is read. The fixture
// does not derive from TesteBanco, so it holds no connection: a failure here points at the
// description, not at a server or a database file.
class DescricaoPorMotor : public ::testing::TestWithParam<Motor>
{
};

// The version and the count of 61 also stand in the database creation tests, so a change that adds
// a table or raises the version has to update both places.
TEST_P(DescricaoPorMotor, HasTheSixtyOneTablesOfTheCurrentVersion)
{
    const Esquema &e = EsquemaAtual::esquema(GetParam());
    EXPECT_EQ(e.versao(), QStringLiteral("6.3.7"));
    EXPECT_EQ(e.tabelas().size(), 61);
    // A sample of names across the schema. tabela() gives a null pointer for a name it does not
    // know, and EXPECT lets the loop go on, so one run reports each missing name.
    for (const char *nome : { "Pessoas", "Zarvos", "Bilhetes", "UsuariosBioSagem",
             "TrilhaAuditoriaAcessosNegados", "FuncionariosIntegracao", "LinhaProduto", "Renomear",
             "ArquivosLocais", "LiberacoesGravadas" })
        EXPECT_NE(e.tabela(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(e.tabela(QStringLiteral("EventosNew")), nullptr) << "exists only during an upgrade";
}

// Physical names must be unique and fit PostgreSQL's 63 characters, or the
// server silently cuts them and two may collide.
TEST_P(DescricaoPorMotor, PhysicalNamesAreUniqueAndFit)
{
    // Shared by all tables on purpose. Index names belong to the whole schema in PostgreSQL and to
    // the whole database in SQLite, so the same name under two tables would clash even though each
    // table alone looks right.
    QSet<QString> vistos;
    for (const auto &t : EsquemaAtual::esquema(GetParam()).tabelas()) {
        QStringList nomes;
        // The primary key is optional, as some tables have none, so it must be tested before its
        // name is read.
        if (t.chavePrimaria)
            nomes << t.chavePrimaria->nome;
        for (const auto &ix : t.indices)
            nomes << ix.nome;
        for (const auto &fk : t.estrangeiras)
            nomes << fk.nome;
        for (const auto &n : nomes) {
            // Lowered so that two names differing only in case count as the same one, as they do
            // for an engine that ignores case in names.
            const QString fisico = Dialeto::nomeFisico(t.nome, n).toLower();
            EXPECT_LE(fisico.size(), 63) << fisico.toStdString();
            EXPECT_FALSE(vistos.contains(fisico)) << fisico.toStdString();
            vistos.insert(fisico);
            // The name must survive the round trip: nomeLogico has to give back exactly what
            // nomeFisico was given. The physical name is built again here because fisico has lost
            // its case.
            EXPECT_EQ(Dialeto::nomeLogico(t.nome, Dialeto::nomeFisico(t.nome, n)), n);
        }
    }
}

TEST_P(DescricaoPorMotor, EveryReferenceNamesExistingColumns)
{
    const Esquema &e = EsquemaAtual::esquema(GetParam());
    for (const auto &t : e.tabelas()) {
        for (const auto &fk : t.estrangeiras) {
            const Tabela *pai = e.tabela(fk.tabelaPai);
            // ASSERT and not EXPECT, because pai is dereferenced below and a missing parent table
            // has to end the test first.
            ASSERT_NE(pai, nullptr) << fk.nome.toStdString();
            // Child and parent columns are paired by position, so unequal lists would make at(i)
            // run past the end of the shorter one.
            ASSERT_EQ(fk.colunas.size(), fk.colunasPai.size());
            for (qsizetype i = 0; i < fk.colunas.size(); ++i) {
                EXPECT_NE(t.coluna(fk.colunas.at(i)), nullptr) << fk.nome.toStdString();
                EXPECT_NE(pai->coluna(fk.colunasPai.at(i)), nullptr) << fk.nome.toStdString();
            }
        }
        // A copy, so the primary key can join the other indexes and be checked by the same loop
        // without changing the shared description.
        QList<Indice> todos = t.indices;
        if (t.chavePrimaria)
            todos << *t.chavePrimaria;
        for (const auto &ix : todos) {
            for (const auto &c : ix.colunas)
                EXPECT_NE(t.coluna(c.nome), nullptr)
                    << t.nome.toStdString() << "." << c.nome.toStdString();
        }
    }
}

// Gives both engines to each TEST_P above; nomeDoMotor supplies the suffix that tells the two runs
// apart in the test names.
INSTANTIATE_TEST_SUITE_P(Motores, DescricaoPorMotor,
    ::testing::Values(Motor::SQLite, Motor::PostgreSQL), ::teste::nomeDoMotor);

// Where the two older engines differ, each database follows its own.
TEST(Descricao, KeepsEachEnginesOwnNames)
{
    const auto &sqlite = EsquemaAtual::esquema(Motor::SQLite);
    const auto &pg = EsquemaAtual::esquema(Motor::PostgreSQL);
    EXPECT_EQ(sqlite.tabela(QStringLiteral("Feriados"))->chavePrimaria->nome,
        QStringLiteral("PK_COD_FERIADO"));
    EXPECT_EQ(
        pg.tabela(QStringLiteral("Feriados"))->chavePrimaria->nome, QStringLiteral("PK_Feriados"));
    EXPECT_EQ(sqlite.tabela(QStringLiteral("UsuariosBio"))->estrangeiras.size(), 1);
    EXPECT_EQ(pg.tabela(QStringLiteral("UsuariosBio"))->estrangeiras.size(), 2);
    // The same table has a primary key on one engine and none on the other, so code that walks the
    // description cannot take chavePrimaria for granted.
    EXPECT_TRUE(sqlite.tabela(QStringLiteral("FuncionariosIntegracao"))->chavePrimaria.has_value());
    EXPECT_FALSE(pg.tabela(QStringLiteral("FuncionariosIntegracao"))->chavePrimaria.has_value());
    // The registers open in name order on both engines.
    EXPECT_EQ(sqlite.tabela(QStringLiteral("Funcionarios"))->indices.size(), 1);
    EXPECT_EQ(pg.tabela(QStringLiteral("Funcionarios"))->indices.size(), 1);
}

// One column definition as text, and what the parser should make of it.
struct CasoDefinicao
{
    const char *texto;
    Tipo tipo;
    // Zero where the definition gives no length, as for bit or MEMO.
    int tamanho;
    bool nulo;
    // Left empty when no default is expected. That differs from a default of false or "0", which
    // are real values.
    QVariant padrao;
};

TEST(DefinicaoColuna, ReadsTheOlderEnginesWords)
{
    // The cases mix bracketed and plain type names, letter case, and NULL before or after DEFAULT.
    // Nested parentheses are stripped: DEFAULT ((0)) on a bit gives false. MEMO says nothing about
    // null and is nullable, while the counter and identity columns are not, even without NOT NULL.
    // COLLATE and NOT FOR REPLICATION are read past without effect on the result.
    const CasoDefinicao casos[] = {
        { "YESNO NOT NULL", Tipo::SimNao, 0, false, {} },
        { "[bit] DEFAULT (0) NOT NULL", Tipo::SimNao, 0, false, false },
        { "bit NOT NULL DEFAULT (1)", Tipo::SimNao, 0, false, true },
        { "[TinyInt] DEFAULT (70) NULL", Tipo::Byte, 0, true, 70 },
        { "[nvarchar] (100) COLLATE Latin1_General_CI_AS NULL", Tipo::Texto, 100, true, {} },
        { "[nvarchar](8) NULL DEFAULT ('0')", Tipo::Texto, 8, true, QStringLiteral("0") },
        { "VARCHAR(8) NOT NULL DEFAULT '0'", Tipo::Texto, 8, false, QStringLiteral("0") },
        { "[int] IDENTITY (1, 1) NOT FOR REPLICATION  NOT NULL", Tipo::AutoNumero, 0, false, {} },
        { "bigint IDENTITY(1,1)", Tipo::AutoNumeroGrande, 0, false, {} },
        { "COUNTER primary key", Tipo::AutoNumero, 0, false, {} },
        { "[bit] NULL DEFAULT ((0))", Tipo::SimNao, 0, true, false },
        { "MEMO", Tipo::Memo, 0, true, {} },
        { "IMAGE NOT NULL", Tipo::Binario, 0, false, {} },
        { "SHORT NOT NULL", Tipo::Curto, 0, false, {} },
        { "SINGLE NULL", Tipo::Simples, 0, true, {} },
    };
    for (const auto &c : casos) {
        QString erro;
        const auto d = DefinicaoColuna::ler(QString::fromLatin1(c.texto), &erro);
        // Stops at the first definition that cannot be read, since d is dereferenced in the lines
        // that follow.
        ASSERT_TRUE(d.has_value()) << c.texto << ": " << erro.toStdString();
        EXPECT_EQ(d->tipo, c.tipo) << c.texto;
        EXPECT_EQ(d->tamanho, c.tamanho) << c.texto;
        EXPECT_EQ(d->nulo, c.nulo) << c.texto;
        EXPECT_EQ(d->padrao, c.padrao) << c.texto;
    }
    // Definitions that must be refused rather than half understood: an unknown type, TEXT with no
    // length, and a trailing word the parser does not know.
    for (const char *ruim : { "WIDGET NULL", "TEXT NULL", "LONG NULL SPARSE" })
        EXPECT_FALSE(DefinicaoColuna::ler(QString::fromLatin1(ruim)).has_value()) << ruim;
}

TEST(Provedor, PicksTheEngine)
{
    // Old SQL Server providers lead to PostgreSQL and the Jet provider to SQLite, whatever the
    // letter case or version suffix. A provider that fits neither yields no engine instead of a
    // default.
    const std::pair<const char *, std::optional<Motor>> casos[] = {
        { "SQLOLEDB.1", Motor::PostgreSQL },
        { "SQLNCLI11", Motor::PostgreSQL },
        { "sqloledb", Motor::PostgreSQL },
        { "PostgreSQL", Motor::PostgreSQL },
        { "Microsoft.Jet.OLEDB.4.0", Motor::SQLite },
        { "SQLite", Motor::SQLite },
        { "MSDataShape.1", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[provedor, motor] : casos)
        EXPECT_EQ(motorDoProvedor(QString::fromLatin1(provedor)), motor) << provedor;
}

TEST(LikeSemCaixa, MatchesAsTheOlderEnginesDid)
{
    struct Caso
    {
        const char16_t *padrao;
        const char16_t *texto;
        bool casa;
    };
    // Case is ignored but accents count, so "joao" does not match "João". An underscore takes
    // exactly one character: "a_c" fails on "ac". "a%b%c" fails on "AxxCxxB" because no c follows
    // the b.
    const Caso casos[] = {
        { u"jo%", u"JOÃO", true },
        { u"%ão", u"JOÃO", true },
        { u"j_ão", u"João", true },
        { u"joao", u"João", false },
        { u"%", u"", true },
        { u"_", u"", false },
        { u"a%b%c", u"AxxBxxC", true },
        { u"a%b%c", u"AxxCxxB", false },
        { u"ÇA%", u"çapato", true },
        { u"100!%", u"100%", true },
        { u"100!%", u"1000", false },
        // Texts of plain ASCII, matched byte by byte.
        { u"%ABC", u"xabABC", true },
        { u"A_C", u"abc", true },
        { u"a_c", u"ac", false },
        { u"MARIA%SILVA", u"maria da silva", true },
        { u"maria", u"maria ", false },
        { u"!_x", u"_X", true },
        { u"!_x", u"aX", false },
        { u"ana%", u"", false },
    };
    for (const auto &c : casos) {
        const QString padrao = QString::fromUtf16(c.padrao);
        // The exclamation mark acts as escape only in patterns that contain it; the others pass a
        // null QChar for no escape. With it, "100!%" matches "100%" alone and not "1000".
        const QChar escape = padrao.contains(QLatin1Char('!')) ? QLatin1Char('!') : QChar();
        EXPECT_EQ(casaLike(padrao, QString::fromUtf16(c.texto), escape), c.casa)
            << padrao.toStdString() << " ~ " << QString::fromUtf16(c.texto).toStdString();
    }
}

// The collation orders as the full Unicode comparison without case does,
// whether the texts are ASCII (compared byte by byte) or not.
TEST(OrdemSemCaixa, AsTheUnicodeComparisonWithoutCase)
{
    // Only the pairs are listed; the expected order is computed below. Signs such as "_" and "["
    // lie between the upper and lower case letters in ASCII, so the direction of folding shows:
    // "A" against "_" is 97 to 95 when lowered, but 65 to 95 when raised.
    const std::pair<const char16_t *, const char16_t *> pares[] = {
        { u"", u"" },
        { u"", u"a" },
        { u"abc", u"ABC" },
        { u"abc", u"abd" },
        { u"ABD", u"abc" },
        { u"Zé", u"ze" },
        { u"ZÉ", u"zé" },
        { u"João", u"JOAO" },
        { u"joão", u"JOÃO" },
        { u"abc", u"abcé" },
        { u"abcÉ", u"ABC" },
        { u"A_b", u"a[b" },
        { u"a_B", u"A`b" },
        { u"Ábaco", u"abaco" },
        { u"A", u"_" },
        { u"z", u"[" },
        { u"Maria", u"MARIANA" },
        { u"7000000001", u"7000000010" },
        { u"1000001.4", u"1000001" },
    };
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1 before
    // comparing.
    const auto sinal = [](int r) {
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    };
    for (const auto &[a, b] : pares) {
        const QString ta = QString::fromUtf16(a), tb = QString::fromUtf16(b);
        const int esperado = sinal(ta.compare(tb, Qt::CaseInsensitive));
        // The result is compared without passing through sinal, so compararTextoSemCaixa must
        // return exactly -1, 0 or 1, not just any number of the right sign.
        EXPECT_EQ(compararTextoSemCaixa(ta.toUtf8(), tb.toUtf8()), esperado)
            << ta.toStdString() << " ? " << tb.toStdString();
        // Swapping the texts must turn the sign around. SQLite keeps its indexes in the
        // collation's order, and one that contradicts itself would make lookups miss rows.
        EXPECT_EQ(compararTextoSemCaixa(tb.toUtf8(), ta.toUtf8()), -esperado)
            << tb.toStdString() << " ? " << ta.toStdString();
    }
}

} // namespace
