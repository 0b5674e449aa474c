// Connections, transactions, savepoints and record reading.

#include "BancoDeTeste.h"
#include "Transacao.h"

using namespace platform::database;

namespace teste {
namespace {

class Transacoes : public TesteBanco
{
protected:
    int pessoas() { return valor(QStringLiteral("SELECT COUNT(*) FROM Pessoas")).toInt(); }
    void inserirPessoa() { exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 }); }
};

TEST_P(Transacoes, AGuardRollsBackUnlessConfirmed)
{
    {
        Transacao t(conexao());
        ASSERT_TRUE(t.erro().ok());
        inserirPessoa();
    }
    EXPECT_EQ(pessoas(), 0);
    {
        Transacao t(conexao());
        inserirPessoa();
        EXPECT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(pessoas(), 1);
    EXPECT_FALSE(conexao().emTransacao());
}

TEST_P(Transacoes, AFailedOptionalStatementLeavesTheTransactionUsable)
{
    Transacao t(conexao());
    inserirPessoa();
    const Execucao falha = executarOpcional(
        conexao(), QStringLiteral("ALTER TABLE Pessoas ADD COLUMN Tipo INTEGER"));
    EXPECT_FALSE(falha.ok());
    EXPECT_TRUE(
        executarOpcional(conexao(), QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 1 })
            .ok());
    {
        PontoDeSalvamento ponto(conexao());
        inserirPessoa();
    } // not released: undone
    EXPECT_TRUE(t.confirmar().ok());
    EXPECT_EQ(pessoas(), 2);
}

TEST_P(Transacoes, KeysReadBackInOrder)
{
    inserirPessoa();
    const qint64 primeiro = conexao().ultimoIdInserido();
    inserirPessoa();
    EXPECT_EQ(primeiro, 1);
    EXPECT_EQ(conexao().ultimoIdInserido(), 2);
}

TEST_P(Transacoes, RecordsReadByNameWhateverTheCaseAndByPosition)
{
    exec(QStringLiteral("INSERT INTO Empresas (Descricao, UF) VALUES (?, ?)"),
        { QStringLiteral("ACME"), QStringLiteral("SP") });
    Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_EMPRESA, Descricao, UF, CNPJ FROM Empresas"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.contagem(), 1);
    EXPECT_EQ(r.texto(QStringLiteral("descricao")), QStringLiteral("ACME"));
    EXPECT_EQ(r.texto(QStringLiteral("DESCRICAO")), QStringLiteral("ACME"));
    EXPECT_EQ(r.valor(2).toString(), QStringLiteral("SP"));
    EXPECT_TRUE(r.nulo(QStringLiteral("Cnpj")));
    EXPECT_FALSE(r.temCampo(QStringLiteral("Fax")));
    EXPECT_FALSE(r.proximo());
    EXPECT_TRUE(r.eof());
    EXPECT_FALSE(r.valor(0).isValid());
    r.primeiro();
    EXPECT_EQ(r.inteiro(QStringLiteral("cod_empresa")), 1);
}

TEST_P(Transacoes, AFailedQueryCarriesItsError)
{
    Registros r = conexao().consultar(QStringLiteral("SELECT Nada FROM Pessoas"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.erro().tipo, TipoErro::Outro);
    EXPECT_FALSE(conexao().ultimoErro().ok());
}

PORTARIS_AMBOS_MOTORES(Transacoes);

TEST(Conexao, UnknownProviderOrMissingFileIsRefused)
{
    Conexao c;
    ParametrosConexao p;
    p.provedor = QStringLiteral("MSDataShape.1");
    p.local = QStringLiteral("/tmp");
    EXPECT_FALSE(c.abrir(p).ok());
    p.provedor = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    p.local = QStringLiteral("/nonexistent/folder/Portaris.db");
    const ErroBanco e = c.abrir(p);
    EXPECT_EQ(e.tipo, TipoErro::ConexaoPerdida);
    EXPECT_FALSE(c.aberta());
}

TEST(Conexao, AnUnreachableServerIsAConnectionError)
{
    Conexao c;
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLNCLI11");
    p.local = QStringLiteral("127.0.0.1:1"); // nothing listens on port 1
    p.usuario = QStringLiteral("portaris");
    const ErroBanco e = c.abrir(p);
    EXPECT_EQ(e.tipo, TipoErro::ConexaoPerdida) << e.mensagem.toStdString();
    EXPECT_EQ(c.executar(QStringLiteral("SELECT 1")).erro.tipo, TipoErro::ConexaoPerdida);
}

} // namespace
} // namespace teste
