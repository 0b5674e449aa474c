// A failure anywhere rolls the whole upgrade back; optional statements pass.

#include "AlteracaoEsquema.h"
#include "BaseAtualizacao.h"
#include "Catalogo.h"
#include "IndicesAdiados.h"
#include "PassoAtualizacao.h"
#include "Transacao.h"

#include <functional>

namespace teste {
namespace {

using namespace platform::database;

class Falhas : public BaseAtualizacao
{
protected:
    QString esquemaAgora()
    {
        ErroBanco e;
        const auto texto = textoDoBanco(conexao(), &e);
        EXPECT_TRUE(texto) << e.mensagem.toStdString();
        return texto.value_or(QString());
    }

    void falhaEDepoisFunciona(
        const QString &estragar, const QVariantList &valores, const QString &consertar);
};

// Makes the upgrade fail with estragar, checks that nothing changed, then
// lets a second run work after consertar.
void Falhas::falhaEDepoisFunciona(
    const QString &estragar, const QVariantList &valores, const QString &consertar)
{
    criarBase();
    exec(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao) VALUES (1, 'Portaria')"));
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (1, 'Ana')"));
    exec(estragar, valores);
    const QString antes = esquemaAgora();

    EXPECT_EQ(rodar(QStringLiteral("1.39.0")), rbdFalha);
    EXPECT_FALSE(m_item.falha().isEmpty());
    EXPECT_EQ(esquemaAgora().toStdString(), antes.toStdString());
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("1.9.0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM Zarvos")).toString(),
        QStringLiteral("Portaria"));

    exec(consertar);
    EXPECT_EQ(rodar(QStringLiteral("1.39.0")), rbdAtualizado) << m_item.falha().toStdString();
}

// A photo that is no picture: the re-encoding of 1.10.0 fails.
TEST_P(Falhas, FotoQueNaoEFigura)
{
    falhaEDepoisFunciona(QStringLiteral("UPDATE Funcionarios SET Foto = ? WHERE COD_PESSOA = 1"),
        { QByteArray("isto nao e uma figura") },
        QStringLiteral("UPDATE Funcionarios SET Foto = NULL"));
}

// A table that 1.27.0 creates is there already.
TEST_P(Falhas, TabelaQueJaExiste)
{
    falhaEDepoisFunciona(QStringLiteral("CREATE TABLE Parametros (Nome VARCHAR(20) NULL)"), {},
        QStringLiteral("DROP TABLE Parametros"));
}

// Another program holds a lock: the upgrade waits so long, then fails as
// "database in use" (37) and leaves the database as it was.
TEST_P(Falhas, BancoEmUso)
{
    criarBase();
    const QString antes = esquemaAgora();
    // The other program: a transaction that has read the cards (the server
    // keeps a share lock on the table) and written a row (SQLite keeps the
    // file's write lock).
    Conexao outro;
    ASSERT_TRUE(outro.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outro.iniciarTransacao().ok());
    ASSERT_TRUE(outro.consultar(QStringLiteral("SELECT COUNT(*) FROM Cartoes")).ok());
    ASSERT_TRUE(
        outro.executar(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao) VALUES (9, 'Outro')"))
            .ok());

    m_item.SetEsperaPorBloqueio(200);
    EXPECT_EQ(rodar(QStringLiteral("1.39.0")), rbdFalha);
    EXPECT_TRUE(m_item.falha().contains(QLatin1String("database in use")))
        << m_item.falha().toStdString();

    ASSERT_TRUE(outro.desfazer().ok());
    outro.fechar();
    EXPECT_EQ(esquemaAgora().toStdString(), antes.toStdString());
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("1.9.0"));
    EXPECT_EQ(rodar(QStringLiteral("1.39.0")), rbdAtualizado) << m_item.falha().toStdString();
}

TEST_P(Falhas, OpcionalPassaSemEstragarATransacao)
{
    exec(QStringLiteral("CREATE TABLE T (A INT NULL)"));
    {
        Transacao t(conexao());
        ASSERT_TRUE(t.erro().ok());
        AtualizacaoBD::ExecutorPasso x(conexao(), 0);
        x.opcional([&] {
            x.sql(QStringLiteral("CREATE TABLE Dentro (A INT NULL)"));
            x.sql(QStringLiteral("DROP INDEX NaoExiste"));
            x.sql(QStringLiteral("CREATE TABLE NuncaCriada (A INT NULL)"));
        });
        x.sql(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
        EXPECT_TRUE(x.ok()) << x.falha().toStdString();
        EXPECT_EQ(x.avisos().size(), 1);
        ASSERT_TRUE(t.confirmar().ok());
    }
    // A failing statement that is not optional stops the step.
    AtualizacaoBD::ExecutorPasso y(conexao(), 0);
    y.sql(QStringLiteral("INSERT INTO NaoExiste (A) VALUES (1)"));
    EXPECT_FALSE(y.ok());
    y.sql(QStringLiteral("INSERT INTO T (A) VALUES (2)"));
    const QStringList tabelas = tabelasDoBanco(conexao());
    EXPECT_FALSE(tabelas.contains(QStringLiteral("Dentro"), Qt::CaseInsensitive));
    EXPECT_FALSE(tabelas.contains(QStringLiteral("NuncaCriada"), Qt::CaseInsensitive));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

// A plain index a step asks for may be made only at the end of the upgrade
// (SQLite): whatever later steps do to its table comes out as if it had been
// made at once.
TEST_P(Falhas, IndiceFeitoNoFimValeComoFeitoNaHora)
{
    const QString fisico = Dialeto::nomeFisico(QStringLiteral("T"), QStringLiteral("IX_T_A"));
    struct Caso
    {
        const char *nome;
        std::function<void(AtualizacaoBD::ExecutorPasso &)> depois;
        bool ok;
        bool indice; // whether the index is there at the end
    };
    const Caso casos[] = {
        { "nothing else", [](auto &) {}, true, true },
        { "a column added", [](auto &x) { x.adicionarColuna("T", "C", "LONG NULL"); }, true, true },
        { "a column changed",
            [](auto &x) {
                x.alterarColuna("T", "B", "TEXT(10) NULL", "varchar(10) NULL",
                    QStringLiteral("CAST(B AS TEXT)"), QStringLiteral("B::text"));
            },
            true, true },
        { "rows changed", [](auto &x) { x.sql(QStringLiteral("UPDATE T SET B = 2")); }, true,
            true },
        { "the index removed",
            [](auto &x) { x.removerIndice(QStringLiteral("T"), QStringLiteral("IX_T_A")); }, true,
            false },
        { "the index dropped by a statement",
            [&](auto &x) { x.sql(QStringLiteral("DROP INDEX ") + fisico); }, true, false },
        { "the same name again", [](auto &x) { x.criarIndice("T", "IX_T_A", "B"); }, false, false },
        // PostgreSQL drops the index with the column, as the server did.
        { "its column removed",
            [](auto &x) { x.removerColuna(QStringLiteral("T"), QStringLiteral("A")); }, postgres(),
            false },
    };
    exec(QStringLiteral("CREATE TABLE T (A INT NULL, B INT NULL)"));
    exec(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 1)"));
    for (const auto &caso : casos) {
        ReferenciasDesligadas referencias(conexao());
        ASSERT_TRUE(referencias.erro().ok());
        Transacao t(conexao());
        AlteracaoEsquema esquema(conexao());
        AtualizacaoBD::IndicesAdiados adiados(esquema);
        AtualizacaoBD::ExecutorPasso x(conexao(), 0, &adiados);
        x.criarIndice("T", "IX_T_A", "A");
        caso.depois(x);
        if (x.ok())
            x.registrar(adiados.construir());
        EXPECT_EQ(x.ok(), caso.ok) << caso.nome << ": " << x.falha().toStdString();
        if (caso.ok) {
            EXPECT_EQ(esquemaAgora().contains(QLatin1String("  index ix_t_a (a)")), caso.indice)
                << caso.nome;
        }
    } // each case rolled back
}

// Changes of several columns of one table in a row come out as one by one
// (SQLite makes them in one rebuild): each column as its change asks, a
// failure of any of them fails the step, and what a step reads afterwards
// sees them made.
TEST_P(Falhas, ColunasMudadasEmSequenciaValemComoUmaAUma)
{
    struct Caso
    {
        const char *nome;
        std::function<void(AtualizacaoBD::ExecutorPasso &)> mudancas;
        bool ok;
    };
    const auto textoEObrigatorio = [](AtualizacaoBD::ExecutorPasso &x) {
        x.alterarColuna("T", "A", "TEXT(10) NULL", "varchar(10) NULL")
            .alterarColuna("T", "B", "LONG NOT NULL", "[int] NOT NULL");
    };
    const Caso casos[] = {
        { "two columns", textoEObrigatorio, true },
        { "two columns changed and two added",
            [&](auto &x) {
                textoEObrigatorio(x);
                x.adicionarColuna("T", "D", "LONG NULL", "[int] NULL")
                    .adicionarColuna(
                        "T", "E", "YESNO NOT NULL DEFAULT 1", "[bit] NOT NULL DEFAULT (1)");
            },
            true },
        { "a column added twice",
            [](auto &x) {
                x.adicionarColuna("T", "D", "LONG NULL", "[int] NULL")
                    .adicionarColuna("T", "D", "LONG NULL", "[int] NULL");
            },
            false },
        { "a required column with a Null row",
            [](auto &x) {
                x.alterarColuna("T", "A", "TEXT(10) NULL", "varchar(10) NULL")
                    .alterarColuna("T", "C", "LONG NOT NULL", "[int] NOT NULL");
            },
            false },
        { "the same column twice, the second too short",
            [](auto &x) {
                x.alterarColuna("T", "A", "TEXT(10) NULL", "varchar(10) NULL")
                    .alterarColuna("T", "A", "TEXT(2) NULL", "varchar(2) NULL");
            },
            false },
        { "a column that is not there",
            [](auto &x) {
                x.alterarColuna("T", "A", "TEXT(10) NULL", "varchar(10) NULL")
                    .alterarColuna("T", "Z", "LONG NULL", "[int] NULL");
            },
            false },
    };
    exec(QStringLiteral("CREATE TABLE T (A INT NULL, B INT NULL, C INT NULL)"));
    exec(QStringLiteral("INSERT INTO T (A, B, C) VALUES (123, 1, NULL)"));
    for (const auto &caso : casos) {
        ReferenciasDesligadas referencias(conexao());
        ASSERT_TRUE(referencias.erro().ok());
        Transacao t(conexao());
        AtualizacaoBD::ExecutorPasso x(conexao(), 0);
        caso.mudancas(x);
        const Registros r = x.conexao().consultar(QStringLiteral("SELECT A, B FROM T"));
        EXPECT_EQ(x.ok(), caso.ok) << caso.nome << ": " << x.falha().toStdString();
        if (caso.ok) {
            ASSERT_TRUE(r.ok() && !r.vazio()) << caso.nome;
            EXPECT_EQ(r.valor(0).typeId(), QMetaType::QString) << caso.nome;
            EXPECT_EQ(r.valor(0).toString(), QStringLiteral("123")) << caso.nome;
            EXPECT_NE(esquemaAgora().indexOf(QLatin1String("  column b long not null")), -1)
                << caso.nome;
            // An added column with a default has it in the rows already there.
            if (esquemaAgora().contains(QLatin1String("  column e "))) {
                EXPECT_TRUE(valor(QStringLiteral("SELECT E FROM T")).toBool()) << caso.nome;
                EXPECT_TRUE(valor(QStringLiteral("SELECT D FROM T")).isNull()) << caso.nome;
            }
        }
    } // each case rolled back
}

PORTARIS_AMBOS_MOTORES(Falhas);

} // namespace
} // namespace teste
