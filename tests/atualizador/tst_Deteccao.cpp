// Version detection, result codes, the file record, the legacy settings and
// the remembered location, on both engines.

#include "BaseAtualizacao.h"
#include "CConexaoPortaris.h"
#include "SessaoEncerrada.h"
#include "modAtualizaBD.h"
#include "modRegistry.h"

#include <Transacao.h>

#include <QDir>
#include <QFileInfo>

namespace teste {
namespace {

using namespace platform::database;

class Deteccao : public BaseAtualizacao
{
protected:
    void configuracoes(const QVariant &versao)
    {
        exec(QStringLiteral(
            "CREATE TABLE Configuracoes (Versao VARCHAR(20) NULL, NumDigitos INT NULL, "
            "TipoLeitor INT NULL, DigitosVariaveis VARCHAR(8) NULL, NaoValidaSentidoCartao BOOLEAN "
            "NULL)"));
        exec(QStringLiteral(
                 "INSERT INTO Configuracoes (Versao, NumDigitos, TipoLeitor, DigitosVariaveis, "
                 "NaoValidaSentidoCartao) VALUES (?, 14, 1, '40', ?)"),
            { versao, true });
    }
};

struct CasoDeteccao
{
    const char *versao; // nullptr: NULL
    int resultado;
    int versaoOriginal;
};

TEST_P(Deteccao, CodigosSemAtualizar)
{
    const CasoDeteccao casos[] = {
        { "6.3.7", rbdJaAtualizado, 48 },
        { "1.14.0", rbdVersaoDesconhecida, 0 },
        { "6.3.8", rbdVersaoDesconhecida, 0 },
        { "6.3.7 ", rbdVersaoDesconhecida, 0 },
        { nullptr, rbdFalha, 0 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao ? c.versao : "NULL");
        exec(QStringLiteral("DROP TABLE IF EXISTS Configuracoes"));
        configuracoes(c.versao ? QVariant(QString::fromLatin1(c.versao))
                               : QVariant(QMetaType(QMetaType::QString)));
        m_item = CAtualizaBD();
        EXPECT_EQ(rodar(), c.resultado) << m_item.falha().toStdString();
        const CDadosArquivo &d = m_item.GetDadosArquivoAtualizado();
        EXPECT_EQ(d.VersaoOriginal, c.versaoOriginal);
        EXPECT_EQ(d.Versao, c.versao ? QString::fromLatin1(c.versao) : QString());
        EXPECT_EQ(d.AtualizadoPara, QStringLiteral("6.3.7"));
        EXPECT_EQ(d.CaminhoInstalado, m_banco->parametros().local);
        EXPECT_EQ(d.Nome, postgres() ? QStringLiteral("Portaris") : QStringLiteral("Portaris.db"));
    }
}

TEST_P(Deteccao, SemColunaVersao)
{
    exec(QStringLiteral("CREATE TABLE Configuracoes (Comunicacao INT NULL)"));
    exec(QStringLiteral("INSERT INTO Configuracoes (Comunicacao) VALUES (0)"));
    EXPECT_EQ(rodar(), rbdVersaoDesconhecida);
    EXPECT_TRUE(m_item.GetDadosArquivoAtualizado().Versao.isEmpty());
}

TEST_P(Deteccao, SemTabelaOuSemLinha)
{
    // A database, but none of ours (an empty file is no database at all).
    exec(QStringLiteral("CREATE TABLE Outra (A INT NULL)"));
    EXPECT_EQ(rodar(), rbdFalha);
    exec(QStringLiteral("CREATE TABLE Configuracoes (Versao VARCHAR(20) NULL)"));
    EXPECT_EQ(rodar(), rbdFalha);
}

TEST_P(Deteccao, GuardaConfiguracoesLegadas)
{
    auto &legado = modAtualizaBD::Legado();
    legado = {};
    legado.NomeEmpresa = QStringLiteral("de uma execução anterior");
    configuracoes(QStringLiteral("6.3.7"));
    EXPECT_EQ(rodar(), rbdJaAtualizado);
    EXPECT_EQ(legado.NumDigitos, 14);
    EXPECT_EQ(legado.TipoLeitor, 0);
    EXPECT_EQ(legado.DigitosVariaveis, QStringLiteral("40"));
    EXPECT_EQ(legado.NaoValidaSentidoCartao, 1);
    // Columns the row does not have keep what an earlier run found.
    EXPECT_EQ(legado.NomeEmpresa, QStringLiteral("de uma execução anterior"));
    EXPECT_EQ(legado.TipoCriptografia, 0);
}

TEST_P(Deteccao, NomeDeColunaEmOutraCaixaNaoContaNoSQLite)
{
    if (postgres())
        GTEST_SKIP() << "PostgreSQL folds every unquoted name to lower case";
    modAtualizaBD::Legado() = {};
    exec(QStringLiteral(
        "CREATE TABLE Configuracoes (Versao VARCHAR(20) NULL, numdigitos INT NULL)"));
    exec(QStringLiteral("INSERT INTO Configuracoes (Versao, numdigitos) VALUES ('6.3.7', 16)"));
    EXPECT_EQ(rodar(), rbdJaAtualizado);
    EXPECT_EQ(modAtualizaBD::Legado().NumDigitos, 0);
}

// A database of the current version from an installation that never had the
// terminals' addresses gets them (checked by default), and stays current.
TEST_P(Deteccao, AtualSemEnderecosDosTerminaisRecebeAsColunas)
{
    configuracoes(QStringLiteral("6.3.7"));
    exec(QStringLiteral("CREATE TABLE Zarvos (Numero INT NOT NULL, Descricao VARCHAR(50) NULL)"));
    exec(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao) VALUES (3, 'Portaria')"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        m_item = CAtualizaBD();
        ASSERT_EQ(rodar(), rbdJaAtualizado) << m_item.falha().toStdString();
        EXPECT_EQ(m_item.GetDadosArquivoAtualizado().VersaoOriginal, 48);
        EXPECT_TRUE(
            valor(QStringLiteral("SELECT EnderecoIP FROM Zarvos WHERE Numero = 3")).isNull());
        EXPECT_TRUE(valor(QStringLiteral("SELECT VerificarEnderecoIP FROM Zarvos WHERE Numero = 3"))
                        .toBool());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("6.3.7"));
}

// A database of the current version made before the monitor kept its
// releases' identities beside the records gets their table, empty, with its
// key, and stays current.
TEST_P(Deteccao, AtualSemLiberacoesGravadasRecebeATabela)
{
    configuracoes(QStringLiteral("6.3.7"));
    exec(QStringLiteral("CREATE TABLE Bilhetes (COD_PESSOA INT NOT NULL, COD_LOCAL INT NULL, "
                        "NumZarvo INT NOT NULL, DataHora TIMESTAMP NOT NULL, Ordem INT NULL)"));
    // The records' own index is there: only the table is missing.
    exec(QStringLiteral("CREATE INDEX Bilhetes_IX_Bilhetes_PessoaDataHoraLocal ON Bilhetes "
                        "(COD_PESSOA, DataHora, Ordem, COD_LOCAL)"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        m_item = CAtualizaBD();
        ASSERT_EQ(rodar(), rbdJaAtualizado) << m_item.falha().toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas")).toInt(), 0);
    }
    const QDateTime quando(QDate(2026, 12, 30), QTime(12, 0));
    exec(QStringLiteral(
             "INSERT INTO LiberacoesGravadas (Liberacao, NumZarvo, DataHora) VALUES (?, ?, ?)"),
        { QStringLiteral("0123456789abcdef0123456789abcdef"), 1, quando });
    EXPECT_FALSE(
        conexao()
            .executar(QStringLiteral("INSERT INTO LiberacoesGravadas (Liberacao, NumZarvo, "
                                     "DataHora) VALUES (?, ?, ?)"),
                { QStringLiteral("0123456789abcdef0123456789abcdef"), 2, quando })
            .ok())
        << "one row per release";
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("6.3.7"));
}

// "DB Path": enciphered after a connection that worked, left alone after one
// that failed, read back whether enciphered or plain.
TEST_P(Deteccao, LocalLembrado)
{
    configuracoes(QStringLiteral("6.3.7"));
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    const QString nome = QString::fromLatin1(modRegistry::Configuracoes::DBPath.nome);
    ASSERT_EQ(rodar(), rbdJaAtualizado);
    const QString guardado = modRegistry::LerRegistroHKLM(chave, nome);
    EXPECT_NE(guardado, m_banco->parametros().local);
    EXPECT_EQ(guardado.size() % 16, 0);
    CConexaoPortaris c;
    EXPECT_EQ(c.GetDBDir(), m_banco->parametros().local);

    // No location given: the remembered one is used.
    m_item = CAtualizaBD();
    m_item.SetCaminhoArquivo({});
    m_item.SetTipoBancoDados(postgres() ? 1 : 0);
    m_item.Setprovedor(m_banco->parametros().provedor);
    m_item.SetNomeBanco(m_banco->parametros().banco);
    m_item.SetCredenciais(m_banco->parametros().usuario, m_banco->parametros().senha);
    EXPECT_EQ(m_item.Atualizar(), rbdJaAtualizado) << m_item.falha().toStdString();
    EXPECT_EQ(m_item.GetDadosArquivoAtualizado().CaminhoInstalado, m_banco->parametros().local);

    // A location that fails keeps the remembered one.
    m_item.SetCaminhoArquivo(
        postgres() ? QStringLiteral("/nao/existe") : QStringLiteral("/nao/existe/Portaris.db"));
    EXPECT_EQ(m_item.Atualizar(), rbdSemConexao);
    EXPECT_EQ(modRegistry::LerRegistroHKLM(chave, nome), guardado);

    // A plain value of an older installation (lower-case hex counts as plain).
    modRegistry::GravarRegistro(
        modRegistry::HKEY_LOCAL_MACHINE, chave, nome, QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(c.GetDBDir(), QStringLiteral("0123456789abcdef"));
    modRegistry::GravarRegistro(
        modRegistry::HKEY_LOCAL_MACHINE, chave, nome, m_banco->parametros().local);
    EXPECT_EQ(c.GetDBDir(), m_banco->parametros().local);
}

// The updater's session ended by the server (an administrator, a restart
// between two runs of a step): the next statement outside a transaction
// finds it open again, and a write in a transaction after it is stored.
TEST_P(Deteccao, ASessionTheServerEndedIsOpenedAgainByTheNextStatement)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no session a server ends";
    CConexaoPortaris c;
    c.SetTipoBancoDados(1);
    c.SetCaminho(m_banco->parametros().local);
    c.Setprovedor(m_banco->parametros().provedor);
    c.SetNomeBanco(m_banco->parametros().banco);
    c.SetCredenciais(m_banco->parametros().usuario, m_banco->parametros().senha);
    std::unique_ptr<platform::database::Conexao> conexao;
    ASSERT_TRUE(c.AbrirConexaoBD(conexao)) << c.erro().mensagem.toStdString();
    exec(QStringLiteral("CREATE TABLE Notas (Texto TEXT)"));
    ASSERT_NO_FATAL_FAILURE(teste::EncerrarSessao(*conexao, TesteBanco::conexao()));
    const auto r = conexao->consultar(QStringLiteral("SELECT COUNT(*) FROM Notas"));
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    {
        platform::database::Transacao t(*conexao);
        ASSERT_TRUE(t.erro().ok()) << t.erro().mensagem.toStdString();
        ASSERT_TRUE(conexao->executar(QStringLiteral("INSERT INTO Notas VALUES ('a')")).ok());
        ASSERT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt(), 1);
    CConexaoPortaris::FecharConexao(conexao);
}

// A file that is no SQLite database fails to connect (39, so that the
// updater asks for another location) and is not remembered in place of the
// good location.
TEST_P(Deteccao, ArquivoQueNaoEBancoNaoConecta)
{
    if (postgres())
        GTEST_SKIP() << "a server location names no file";
    configuracoes(QStringLiteral("6.3.7"));
    ASSERT_EQ(rodar(), rbdJaAtualizado);
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    const QString nome = QString::fromLatin1(modRegistry::Configuracoes::DBPath.nome);
    const QString guardado = modRegistry::LerRegistroHKLM(chave, nome);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const struct
    {
        const char *arquivo;
        QByteArray conteudo;
    } casos[] = {
        { "vazio.db", QByteArray() },
        { "texto.db", QByteArray("DB Path=C:\\Dados\\\n") },
        { "cabecalho.db", QByteArray("SQLite format 3") },
        { "corrompido.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff') },
        // A folder whose database file is empty.
        { "pasta/Portaris.db", QByteArray() },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        const QString arquivo = pasta.filePath(QLatin1String(caso.arquivo));
        QDir().mkpath(QFileInfo(arquivo).path());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.conteudo);
        f.close();
        const QString local = QLatin1String(caso.arquivo).startsWith(QLatin1String("pasta/"))
            ? QFileInfo(arquivo).path()
            : arquivo;
        m_item = CAtualizaBD();
        m_item.SetTipoBancoDados(0);
        m_item.Setprovedor(m_banco->parametros().provedor);
        m_item.SetCaminhoArquivo(local);
        EXPECT_EQ(m_item.Atualizar(), rbdSemConexao) << m_item.falha().toStdString();
        // Our own words, or SQLite's ("file is not a database").
        EXPECT_TRUE(m_item.falha().contains(QLatin1String("is not a")))
            << m_item.falha().toStdString();
        EXPECT_EQ(modRegistry::LerRegistroHKLM(chave, nome), guardado);
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), caso.conteudo) << "the file is left as it was";
    }
}

TEST_P(Deteccao, SemLocalNenhumaConexao)
{
    m_item.SetTipoBancoDados(postgres() ? 1 : 0);
    EXPECT_EQ(m_item.Atualizar(), rbdSemConexao);
    EXPECT_TRUE(m_item.GetDadosArquivoAtualizado().CaminhoInstalado.isEmpty());
}

PORTARIS_AMBOS_MOTORES(Deteccao);

} // namespace
} // namespace teste
