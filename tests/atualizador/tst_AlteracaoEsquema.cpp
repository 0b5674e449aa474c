// Schema changes that SQLite makes by rebuilding a table keep the rows, the
// keys, the indexes, the references of other tables and the autonumber.

#include "AlteracaoEsquema.h"
#include "BancoDeTeste.h"
#include "Catalogo.h"
#include "ComandoDeDados.h"
#include "ConstrutorEsquema.h"
#include "Transacao.h"

namespace teste {
namespace {

using namespace platform::database;

// A column as the steps describe one: its name and the older engines' words.
Coluna coluna(const char *nome, const char *tipo)
{
    return Coluna { QLatin1String(nome), *DefinicaoColuna::ler(QLatin1String(tipo)) };
}

class Alteracao : public TesteBanco
{
protected:
    Modelo modelo() const override { return Modelo::Vazio; }

    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esquema e(GetParam(), QStringLiteral("teste"));
        ConstrutorEsquema c(e);
        c.tabela("Pai")
            .col("Codigo", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
            .col("Descricao", "TEXT(20) NULL")
            .col("Valor", "DOUBLE NULL")
            .pk("PK_Pai", "Codigo")
            .ux("IX_Descricao", "Descricao");
        c.tabela("Filho")
            .col("CodPai", "LONG NOT NULL")
            .col("Nota", "TEXT(10) NULL")
            .ix("IX_Filho", "CodPai")
            .fk("FK_Filho_Pai", "CodPai", "Pai", "Codigo", Cascata::AtualizacaoEExclusao);
        ASSERT_TRUE(criarEsquema(conexao(), e).ok());
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES (?, ?)"),
                { QStringLiteral("p%1").arg(i), i * 1.5 });
        exec(QStringLiteral("INSERT INTO Filho (CodPai, Nota) VALUES (1, 'a'), (2, 'b')"));
        exec(QStringLiteral("DELETE FROM Pai WHERE Codigo = 3"));
    }

    // Runs the change the way the upgrade does.
    ErroBanco mudar(const std::function<ErroBanco(AlteracaoEsquema &)> &mudanca)
    {
        ReferenciasDesligadas refs(conexao());
        if (!refs.erro().ok())
            return refs.erro();
        Transacao t(conexao());
        AlteracaoEsquema a(conexao());
        if (ErroBanco e = mudanca(a); !e.ok())
            return e;
        if (ErroBanco e = refs.verificar(); !e.ok())
            return e;
        return t.confirmar();
    }
};

TEST_P(Alteracao, ColunaMudaEOResto)
{
    const ErroBanco e = mudar([](AlteracaoEsquema &a) {
        return a.alterarColuna(QStringLiteral("Pai"), coluna("Valor", "TEXT(20) NOT NULL"),
            a.motor() == Motor::SQLite ? QStringLiteral("CAST(Valor AS TEXT)")
                                       : QStringLiteral("Valor::text"));
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Valor FROM Pai WHERE Codigo = 2")).toString().toDouble(), 3.0);
    // The children are still there (no cascade), and the reference still holds.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Filho")).toInt(), 2);
    EXPECT_FALSE(conexao().executar(QStringLiteral("INSERT INTO Filho (CodPai) VALUES (99)")).ok());
    // The unique index is back; the key numbers on from where it was.
    EXPECT_FALSE(
        conexao()
            .executar(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES ('p1', 'x')"))
            .ok());
    exec(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES ('p4', 'x')"));
    if (!postgres()) { // PostgreSQL's identity never went back either
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Codigo FROM Pai WHERE Descricao = 'p4'")).toInt(), 4);
    }
    const QString texto = textoDoBanco(conexao()).value_or(QString());
    EXPECT_TRUE(texto.contains(QLatin1String("column valor text(20) not null")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QLatin1String("unique index ix_descricao (descricao)")));
    EXPECT_TRUE(texto.contains(QLatin1String("primary key pk_pai (codigo)")));
    EXPECT_TRUE(texto.contains(QLatin1String("foreign key fk_filho_pai (codpai) references pai "
                                             "(codigo) on update cascade on delete cascade")));
}

// A table whose rows were all deleted still numbers on from its highest
// number ever, not from 1.
TEST_P(Alteracao, TabelaVaziaNumeraDeOndeEstava)
{
    exec(QStringLiteral("DELETE FROM Filho"));
    exec(QStringLiteral("DELETE FROM Pai"));
    const ErroBanco e = mudar([](AlteracaoEsquema &a) {
        return a.alterarColuna(QStringLiteral("Pai"), coluna("Descricao", "TEXT(30) NULL"));
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    exec(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES ('p4', 1)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Codigo FROM Pai WHERE Descricao = 'p4'")).toInt(), 4);
}

// Several changes in one rebuild give each column what the rebuilds one
// after the other give it: a column keeps the default it was added with, and
// a conversion reads a column as an earlier change left it, not as it was.
TEST_P(Alteracao, MudancasEmUmaReconstrucaoValemComoUmaAUma)
{
    if (postgres())
        GTEST_SKIP() << "tables are rebuilt on SQLite only";
    const ErroBanco e = mudar([&](AlteracaoEsquema &a) {
        return a.reconstruirTabela(QStringLiteral("Pai"),
            { AlteracaoEsquema::etapaAdicionarColuna(coluna("Nivel", "LONG NOT NULL DEFAULT 5")),
                AlteracaoEsquema::etapaAlterarColuna(
                    coluna("Valor", "TEXT(20) NULL"), QStringLiteral("CAST(Valor * 2 AS TEXT)")),
                AlteracaoEsquema::etapaAlterarColuna(coluna("Nivel", "LONG NOT NULL DEFAULT 7")),
                AlteracaoEsquema::etapaAlterarColuna(
                    coluna("Valor", "TEXT(20) NULL"), QStringLiteral("Valor || 'x'")),
                AlteracaoEsquema::etapaAlterarColuna(
                    coluna("Descricao", "TEXT(30) NULL"), QStringLiteral("upper(Descricao)")),
                AlteracaoEsquema::etapaAdicionarColuna(coluna("Grau", "LONG NOT NULL DEFAULT 9")),
                AlteracaoEsquema::etapaRemoverColuna(QStringLiteral("Nivel")) });
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Valor FROM Pai WHERE Codigo = 2")).toString(),
        QStringLiteral("6.0x"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM Pai WHERE Codigo = 1")).toString(),
        QStringLiteral("P1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Grau FROM Pai WHERE Codigo = 1")).toInt(), 9);
    EXPECT_FALSE(conexao().consultar(QStringLiteral("SELECT Nivel FROM Pai")).ok());
    // The key, the unique index and the numbering stay.
    EXPECT_FALSE(
        conexao().executar(QStringLiteral("INSERT INTO Pai (Descricao) VALUES ('P1')")).ok());
    exec(QStringLiteral("INSERT INTO Pai (Descricao) VALUES ('p4')"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Codigo FROM Pai WHERE Descricao = 'p4'")).toInt(), 4);

    // A column kept from an earlier change holds the default it came with.
    const ErroBanco f = mudar([&](AlteracaoEsquema &a) {
        return a.reconstruirTabela(QStringLiteral("Filho"),
            { AlteracaoEsquema::etapaAdicionarColuna(coluna("Nivel", "LONG NOT NULL DEFAULT 5")),
                AlteracaoEsquema::etapaAlterarColuna(coluna("Nivel", "LONG NOT NULL DEFAULT 7")) });
    });
    ASSERT_TRUE(f.ok()) << f.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(Nivel) || MAX(Nivel) FROM Filho")).toString(),
        QStringLiteral("55"));
}

// A large table is rebuilt by another way (renamed out of the way and
// copied once): the result must be what the rebuild of a small one gives,
// and a failure must leave it as it was.
TEST_P(Alteracao, TabelaGrandeReconstruidaComoPequena)
{
    if (postgres())
        GTEST_SKIP() << "tables are rebuilt on SQLite only";
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "6000) INSERT INTO Pai (Descricao, Valor) SELECT 'g' || i, i FROM n"));
    exec(QStringLiteral("DELETE FROM Pai WHERE Codigo = 6003"));
    const QString ler = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?");
    const QString filho = valor(ler, { QStringLiteral("Filho") }).toString();
    const auto mudarValor = [](const char *tipo, const QString &conversao) {
        return [=](AlteracaoEsquema &a) {
            return a.alterarColuna(QStringLiteral("Pai"), coluna("Valor", tipo), conversao);
        };
    };

    const ErroBanco e
        = mudar(mudarValor("TEXT(20) NOT NULL", QStringLiteral("CAST(Valor AS TEXT)")));
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Pai")).toInt(), 6001);
    EXPECT_EQ(valor(QStringLiteral("SELECT Valor FROM Pai WHERE Codigo = 2")).toString(),
        QStringLiteral("3.0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Valor FROM Pai WHERE Descricao = 'g10'")).toString(),
        QStringLiteral("10.0"));
    // Written as a new table of that description is, with the references of
    // the other tables untouched and still holding.
    const QString pai = valor(ler, { QStringLiteral("Pai") }).toString();
    EXPECT_TRUE(pai.startsWith(QLatin1String("CREATE TABLE Pai ("))) << pai.toStdString();
    EXPECT_TRUE(pai.contains(QLatin1String("Valor VARCHAR(20)"))) << pai.toStdString();
    EXPECT_EQ(valor(ler, { QStringLiteral("Filho") }).toString(), filho);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name LIKE "
                                   "'Pai%' AND tbl_name <> 'Pai'"))
                  .toInt(),
        0);
    EXPECT_EQ(valor(QStringLiteral("PRAGMA legacy_alter_table")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(
        conexao().executar(QStringLiteral("INSERT INTO Filho (CodPai) VALUES (9999)")).ok());
    exec(QStringLiteral("DELETE FROM Pai WHERE Codigo = 1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Filho")).toInt(), 1); // the cascade
    EXPECT_FALSE(
        conexao()
            .executar(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES ('g1', 'x')"))
            .ok());
    exec(QStringLiteral("INSERT INTO Pai (Descricao, Valor) VALUES ('p4', 'x')"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Codigo FROM Pai WHERE Descricao = 'p4'")).toInt(), 6004);

    // A value the new type refuses fails the change, and the rollback gives
    // the table back whole.
    const ErroBanco falha = mudar(mudarValor("TEXT(1) NOT NULL", {}));
    EXPECT_FALSE(falha.ok());
    EXPECT_EQ(valor(ler, { QStringLiteral("Pai") }).toString(), pai);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Pai")).toInt(), 6001);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name LIKE "
                                   "'Pai%' AND tbl_name <> 'Pai'"))
                  .toInt(),
        0);
    EXPECT_EQ(valor(QStringLiteral("PRAGMA legacy_alter_table")).toInt(), 0);
}

// What a list of waiting changes would change: the converted, the changed,
// the added and the dropped columns, not a column given its own definition
// again or left alone.
TEST_P(Alteracao, ColunasQueAsMudancasMudam)
{
    if (postgres())
        GTEST_SKIP() << "tables are rebuilt on SQLite only";
    AlteracaoEsquema a(conexao());
    const auto mudadas = a.colunasMudadas(QStringLiteral("Filho"),
        { AlteracaoEsquema::etapaAlterarColuna(coluna("Nota", "TEXT(10) NULL")),
            AlteracaoEsquema::etapaAdicionarColuna(coluna("Nivel", "LONG NULL")),
            AlteracaoEsquema::etapaAlterarColuna(coluna("Nivel", "LONG NOT NULL")) });
    ASSERT_TRUE(mudadas.has_value());
    EXPECT_EQ(*mudadas, QSet<QString> { QStringLiteral("nivel") });
    const auto outras = a.colunasMudadas(QStringLiteral("Pai"),
        { AlteracaoEsquema::etapaAlterarColuna(
              coluna("Descricao", "TEXT(20) NULL"), QStringLiteral("upper(Descricao)")),
            AlteracaoEsquema::etapaAlterarColuna(coluna("Valor", "TEXT(20) NULL")),
            AlteracaoEsquema::etapaRemoverColuna(QStringLiteral("Valor")) });
    ASSERT_TRUE(outras.has_value());
    EXPECT_EQ(*outras, (QSet<QString> { QStringLiteral("descricao"), QStringLiteral("valor") }));
    // A change that cannot be made is told, not passed over.
    ErroBanco erro;
    EXPECT_FALSE(a.colunasMudadas(QStringLiteral("Pai"),
                      { AlteracaoEsquema::etapaRemoverColuna(QStringLiteral("Nada")) }, &erro)
                     .has_value());
    EXPECT_TRUE(erro.mensagem.contains(QLatin1String("Nada"))) << erro.mensagem.toStdString();
}

TEST_P(Alteracao, ChaveEstrangeiraEntraESai)
{
    ErroBanco e = mudar([](AlteracaoEsquema &a) {
        return a.removerRestricao(QStringLiteral("Filho"), QStringLiteral("FK_Filho_Pai"));
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    exec(QStringLiteral("INSERT INTO Filho (CodPai) VALUES (99)"));
    // Back again, with a row that breaks it: the check before the commit refuses.
    e = mudar([](AlteracaoEsquema &a) {
        return a.adicionarChaveEstrangeira(QStringLiteral("Filho"),
            ChaveEstrangeira { QStringLiteral("FK_Filho_Pai"), { QStringLiteral("CodPai") },
                QStringLiteral("Pai"), { QStringLiteral("Codigo") }, Cascata::Exclusao });
    });
    EXPECT_FALSE(e.ok());
    exec(QStringLiteral("DELETE FROM Filho WHERE CodPai = 99"));
    e = mudar([](AlteracaoEsquema &a) {
        return a.adicionarChaveEstrangeira(QStringLiteral("Filho"),
            ChaveEstrangeira { QStringLiteral("FK_Filho_Pai"), { QStringLiteral("CodPai") },
                QStringLiteral("Pai"), { QStringLiteral("Codigo") }, Cascata::Exclusao });
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_TRUE(textoDoBanco(conexao()).value_or(QString()).contains(QLatin1String(
        "foreign key fk_filho_pai (codpai) references pai (codigo) on delete cascade")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Filho")).toInt(), 2);
}

TEST_P(Alteracao, ColunaDeIndiceNaoSai)
{
    if (postgres())
        GTEST_SKIP() << "PostgreSQL drops the index with the column, as the server did";
    const ErroBanco e = mudar([](AlteracaoEsquema &a) {
        return a.removerColuna(QStringLiteral("Pai"), QStringLiteral("Descricao"));
    });
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.mensagem.contains(QLatin1String("IX_Descricao"))) << e.mensagem.toStdString();
}

TEST_P(Alteracao, ReconstrucaoPedeReferenciasDesligadas)
{
    if (postgres())
        GTEST_SKIP() << "tables are rebuilt on SQLite only";
    Transacao t(conexao());
    AlteracaoEsquema a(conexao());
    const ErroBanco e = a.removerColuna(QStringLiteral("Pai"), QStringLiteral("Valor"));
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Filho")).toInt(), 2);
}

// A nullable column comes in without its check being run over the rows
// there (they are all Null), and its check holds for every row after it. On
// a table of many rows SQLite writes the check into the table's stored
// statement itself: the statement must read as the ordinary addition leaves
// it on a small table, and a rollback must take the column away again.
TEST_P(Alteracao, ColunaNovaGuardaSuaVerificacao)
{
    Esquema irmao(GetParam(), QStringLiteral("teste"));
    ConstrutorEsquema(irmao)
        .tabela("Irmao")
        .col("CodPai", "LONG NOT NULL")
        .col("Nota", "TEXT(10) NULL")
        .fk("FK_Irmao_Pai", "CodPai", "Pai", "Codigo", Cascata::AtualizacaoEExclusao);
    ASSERT_TRUE(
        AlteracaoEsquema(conexao()).criarTabela(*irmao.tabela(QStringLiteral("Irmao"))).ok());
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "6000) INSERT INTO Irmao (CodPai, Nota) SELECT 1, 'a' FROM n"));
    const Coluna grau { QStringLiteral("Grau"),
        *DefinicaoColuna::ler(QStringLiteral("BYTE NULL")) };
    {
        Transacao t(conexao());
        ASSERT_TRUE(
            AlteracaoEsquema(conexao()).adicionarColuna(QStringLiteral("Irmao"), grau).ok());
    }
    EXPECT_FALSE(conexao().consultar(QStringLiteral("SELECT Grau FROM Irmao")).ok());

    const ErroBanco erro = mudar([&](AlteracaoEsquema &a) {
        for (const char *tabela : { "Filho", "Irmao" }) {
            if (ErroBanco e = a.adicionarColuna(QLatin1String(tabela), grau); !e.ok())
                return e;
        }
        return ErroBanco();
    });
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    for (const QString &tabela : { QStringLiteral("Filho"), QStringLiteral("Irmao") }) {
        SCOPED_TRACE(tabela.toStdString());
        EXPECT_TRUE(valor(QStringLiteral("SELECT Grau FROM ") + tabela
            + QStringLiteral(" WHERE Nota = 'a' LIMIT 1"))
                        .isNull());
        const QString inserir = QStringLiteral("INSERT INTO ") + tabela
            + QStringLiteral(" (CodPai, Grau) VALUES (1, ?)");
        EXPECT_FALSE(conexao().executar(inserir, { 300 }).ok());
        EXPECT_FALSE(
            conexao()
                .executar(
                    QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Grau = ?"), { -1 })
                .ok());
        exec(inserir, { 200 });
    }
    if (!postgres()) {
        const QString ler = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?");
        EXPECT_EQ(valor(ler, { QStringLiteral("Irmao") })
                      .toString()
                      .replace(QStringLiteral("Irmao"), QStringLiteral("Filho")),
            valor(ler, { QStringLiteral("Filho") }).toString());
    }
}

TEST_P(Alteracao, ColunaNulaComPadraoDeixaLinhasVazias)
{
    const ErroBanco e = mudar([](AlteracaoEsquema &a) {
        return a.adicionarColuna(
            QStringLiteral("Pai"), coluna("Nivel", "[TinyInt] DEFAULT (0) NULL"));
    });
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    if (postgres()) { // the server's rule; SQLite's file engine never added such a column
        EXPECT_TRUE(valor(QStringLiteral("SELECT Nivel FROM Pai WHERE Codigo = 1")).isNull());
    }
    exec(QStringLiteral("INSERT INTO Pai (Descricao) VALUES ('novo')"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Nivel FROM Pai WHERE Descricao = 'novo'")).toInt(), 0);
}

// The server adds an empty column of a domain with checks (byte, limited
// text) to a large table without writing the table again: the domains keep
// their checks, under their names, and the new columns refuse what they
// refuse. A column added with a value in its rows is not written row by row
// either, and ends with its own default, or none.
TEST_P(Alteracao, ColunaNovaNaoReescreveTabelaGrandeNoServidor)
{
    if (!postgres())
        GTEST_SKIP() << "the server's way of adding columns";
    exec(QStringLiteral("INSERT INTO Filho (CodPai, Nota) SELECT 1, 'g' FROM "
                        "generate_series(1, 50000)"));
    const QString arquivo = QStringLiteral("SELECT pg_relation_filenode('Filho')");
    const qint64 antes = valor(arquivo).toLongLong();
    const QString checks = QStringLiteral(
        "SELECT string_agg(conname || ' ' || pg_get_constraintdef(oid), '; ' ORDER BY conname) "
        "FROM pg_constraint WHERE contypid IN (to_regtype('byte'), to_regtype('texto_10'))");
    const QString checksAntes = valor(checks).toString();
    ASSERT_TRUE(checksAntes.contains(QLatin1String("byte_faixa"))) << checksAntes.toStdString();

    const ErroBanco erro = mudar([&](AlteracaoEsquema &a) {
        for (const Coluna &c :
            { coluna("Grau", "BYTE NULL"), coluna("Nivel", "[TinyInt] DEFAULT (0) NULL"),
                coluna("Apelido", "TEXT(10) NULL") }) {
            if (ErroBanco e = a.adicionarColuna(QStringLiteral("Filho"), c); !e.ok())
                return e;
        }
        for (const auto &[c, v] : { std::pair { coluna("Ativo", "[bit] NOT NULL"), "true" },
                 std::pair { coluna("Peso", "LONG NULL"), "7" } }) {
            if (ErroBanco e
                = a.adicionarColunaComValor(QStringLiteral("Filho"), c, QLatin1String(v));
                !e.ok())
                return e;
        }
        return ErroBanco();
    });
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    EXPECT_EQ(valor(arquivo).toLongLong(), antes) << "the table was written again";
    EXPECT_EQ(valor(checks).toString(), checksAntes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Filho WHERE Grau IS NULL AND Nivel IS "
                                   "NULL AND Apelido IS NULL AND Ativo AND Peso = 7"))
                  .toInt(),
        50002);
    const QString inserir
        = QStringLiteral("INSERT INTO Filho (CodPai, Grau, Apelido, Ativo) VALUES (1, ?, ?, ?)");
    EXPECT_FALSE(conexao().executar(inserir, { 300, QStringLiteral("a"), true }).ok());
    EXPECT_FALSE(conexao().executar(inserir, { 1, QStringLiteral("longo demais"), true }).ok());
    EXPECT_FALSE(conexao()
                     .executar(QStringLiteral("INSERT INTO Filho (CodPai, Grau) VALUES (1, 1)"))
                     .ok()); // Ativo is required and has no default
    exec(inserir, { 255, QStringLiteral("curto"), false });
    EXPECT_EQ(valor(QStringLiteral("SELECT Nivel FROM Filho WHERE Apelido = 'curto'")).toInt(), 0);
    EXPECT_TRUE(valor(QStringLiteral("SELECT Peso FROM Filho WHERE Apelido = 'curto'")).isNull());
}

// A rebuild waits until a statement names its table: a longer name that
// holds it does not count, a name in any case does.
TEST(CitaNome, SoONomeInteiro)
{
    const struct
    {
        const char *texto;
        bool cita;
    } casos[] = {
        { "UPDATE Cartoes SET Offline = 0", true },
        { "select * from cartoes", true },
        { "Cartoes", true },
        { "(SELECT c.X FROM Cartoes c WHERE c.Y = 1)", true },
        { "SELECT x FROM t WHERE y IN (SELECT z FROM main.Cartoes)", true },
        { "SELECT * FROM CartoesProvisorios", false },
        { "DROP INDEX Cartoes_IX_Cartoes", false },
        { "ALTER TABLE UsuariosBio DROP CONSTRAINT FK_UsuariosBio_Cartoes", false },
        { "SELECT * FROM MeusCartoes", false },
    };
    for (const auto &c : casos)
        EXPECT_EQ(citaNome(QLatin1String(c.texto), QStringLiteral("Cartoes")), c.cita) << c.texto;
}

PORTARIS_AMBOS_MOTORES(Alteracao);

} // namespace
} // namespace teste
