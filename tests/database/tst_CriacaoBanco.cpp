// A new database of the current version on each engine: what the database
// reports of itself is the description, and it holds the fixed rows.

#include "../CaminhoConstruido.h"
#include "BancoDeTeste.h"
#include "Catalogo.h"
#include "EsquemaAtual.h"

#include "ProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace platform::database;

namespace teste {
namespace {

class CriacaoBanco : public TesteBanco
{
};

TEST_P(CriacaoBanco, DatabaseReportsExactlyTheDescription)
{
    ErroBanco erro;
    const auto banco = textoDoBanco(conexao(), &erro);
    ASSERT_TRUE(banco.has_value()) << erro.mensagem.toStdString();
    const QString esperado = textoDoEsquema(EsquemaAtual::esquema(GetParam()));
    EXPECT_EQ(banco->toStdString(), esperado.toStdString());
    EXPECT_EQ(tabelasDoBanco(conexao()).size(), 60);
}

TEST_P(CriacaoBanco, HoldsTheFixedRows)
{
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("6.3.7"));
    const std::pair<const char *, int> contagens[] = {
        { "Configuracoes", 1 },
        { "PoliticaSeguranca", 1 },
        { "Auditoria", 1 },
        { "ConfiguracoesVisitantes", 1 },
        { "ConfiguracoesIntegracao", 1 },
        { "LinhaProduto", 19 },
        { "Funcoes", 10 },
        { "Parametros", 1 },
        { "Pessoas", 0 },
    };
    for (const auto &[tabela, n] : contagens)
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt(), n)
            << tabela;
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM LinhaProduto WHERE Codigo = 13")).toInt(), 0);

    Registros v = conexao().consultar(QStringLiteral("SELECT * FROM ConfiguracoesVisitantes"));
    ASSERT_FALSE(v.eof());
    EXPECT_FALSE(v.booleano(QStringLiteral("ConfiguraVisitantes")));
    EXPECT_EQ(v.inteiro(QStringLiteral("cod_zt")), 0);
    EXPECT_TRUE(v.booleano(QStringLiteral("IGNORARROTA")));
    EXPECT_TRUE(v.nulo(QStringLiteral("TempoVisita")));

    Registros p = conexao().consultar(QStringLiteral("SELECT * FROM PoliticaSeguranca"));
    EXPECT_EQ(p.inteiro(QStringLiteral("CompMinDigitSenha")), 1);
    EXPECT_FALSE(p.booleano(QStringLiteral("HabComplexidadeSenha"))); // text "0" on PostgreSQL
    EXPECT_TRUE(p.booleano(QStringLiteral("PedirSenhaLoginMon")));

    Registros i = conexao().consultar(QStringLiteral("SELECT * FROM ConfiguracoesIntegracao"));
    EXPECT_FALSE(i.booleano(QStringLiteral("Habilitada")));
    EXPECT_FALSE(i.nulo(QStringLiteral("CaminhoBD")));
    EXPECT_EQ(i.texto(QStringLiteral("CaminhoBD")), QString());
    EXPECT_TRUE(i.nulo(QStringLiteral("Provedor")));

    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Auditoria WHERE Login = ? AND AcessoNegado = ?"),
            { false, false })
            .toInt(),
        1);
}

TEST_P(CriacaoBanco, RefusesADatabaseThatHoldsTables)
{
    const ErroBanco e = EsquemaAtual::criar(conexao());
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.mensagem.contains(QLatin1String("not empty")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Configuracoes")).toInt(), 1);
}

PORTARIS_AMBOS_MOTORES(CriacaoBanco);

// Creation runs in one transaction: a failing step leaves nothing behind.
class CriacaoInterrompida : public TesteBanco
{
protected:
    Modelo modelo() const override { return Modelo::Vazio; }
};

TEST_P(CriacaoInterrompida, LeavesAnEmptyDatabase)
{
    Esquema ruim = EsquemaAtual::esquema(GetParam());
    ruim.linhasFixas().append(
        LinhaFixa { QStringLiteral("LinhaProduto"), { QStringLiteral("Descricao") },
            { QString(31, QLatin1Char('z')) } }); // longer than the column allows
    const ErroBanco e = criarEsquema(conexao(), ruim);
    EXPECT_EQ(e.tipo, TipoErro::ValorLongo) << e.mensagem.toStdString();
    EXPECT_TRUE(tabelasDoBanco(conexao()).isEmpty());
    EXPECT_TRUE(EsquemaAtual::criar(conexao()).ok());
}

PORTARIS_AMBOS_MOTORES(CriacaoInterrompida);

// The installer's tool: create, then describe and version, as a process.
class Ferramenta : public TesteBanco
{
protected:
    Modelo modelo() const override { return Modelo::Vazio; }

    QString rodar(const QStringList &args, int *codigo)
    {
        const auto &p = m_banco->parametros();
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORTARIS_DB_USER"), p.usuario);
        proc.setProcessEnvironment(env);
        QStringList todos = args;
        todos << QStringLiteral("--engine") << nomeMotor(GetParam()) << QStringLiteral("--location")
              << p.local;
        if (postgres())
            todos << QStringLiteral("--database") << p.banco;
        proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL), todos);
        proc.waitForFinished(120000);
        *codigo = proc.exitCode();
        return QString::fromUtf8(proc.readAllStandardOutput());
    }
};

TEST_P(Ferramenta, CreatesThenDescribesAndReadsTheVersion)
{
    m_conexao->fechar(); // the tool works on its own connection
    int codigo = -1;
    rodar({ QStringLiteral("create") }, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString descrito = rodar({ QStringLiteral("describe") }, &codigo);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(
        descrito.toStdString(), textoDoEsquema(EsquemaAtual::esquema(GetParam())).toStdString());
    EXPECT_EQ(rodar({ QStringLiteral("version") }, &codigo).trimmed(), QStringLiteral("6.3.7"));
    EXPECT_EQ(codigo, 0);
    rodar({ QStringLiteral("create") }, &codigo);
    EXPECT_EQ(codigo, 1) << "a second create must refuse the existing schema";
}

PORTARIS_AMBOS_MOTORES(Ferramenta);

// The station's operators (the folder's group) share what the programs make
// there, whatever umask the one who made it had: the database file made by
// the installer's tool, the write-ahead log and its index made by the next
// program to open it, and a program's own files. Others get nothing the
// umask denies them.
TEST(ArquivosDoGrupo, FilesTheProgramsMakeAreWritableByTheGroupWhateverTheUmask)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const mode_t antes = ::umask(077);
    const auto restaurar = qScopeGuard([antes] { ::umask(antes); });
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    QProcess proc;
    proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
        { QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
            QStringLiteral("--location"), arquivo });
    ASSERT_TRUE(proc.waitForFinished(120000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();

    Conexao c;
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = arquivo;
    ASSERT_TRUE(c.abrir(p).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("UPDATE Configuracoes SET Versao = Versao")).erro.ok());

    platform::ProgramFolder::shareNewFilesWithGroup();
    QFile proprio(pasta.filePath(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(proprio.open(QIODevice::WriteOnly));
    proprio.close();

    const auto grupo = QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    const auto outros = QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QStringList arquivos { arquivo, arquivo + QStringLiteral("-wal"),
        arquivo + QStringLiteral("-shm"), proprio.fileName() };
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        ASSERT_TRUE(QFile::exists(nome));
        EXPECT_EQ(QFile::permissions(nome) & grupo, grupo);
        EXPECT_EQ(QFile::permissions(nome) & outros, QFileDevice::Permissions());
    }
}

} // namespace
} // namespace teste
