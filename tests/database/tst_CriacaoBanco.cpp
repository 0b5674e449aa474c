// A new database of the current version on each engine: what the database
// reports of itself is the description, and it holds the fixed rows.

#include "../CaminhoConstruido.h"
#include "BancoDeTeste.h"
#include "Catalogo.h"
#include "EsquemaAtual.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(tabelasDoBanco(conexao()).size(), 61);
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

// The installer's create names the file it could not make and why: a
// folder that is not there, or one its user may not write in (the tool run
// as another user when the test runs as root, whom no folder's mode stops).
TEST(FerramentaCriacao, AFileThatCannotBeMadeIsNamedWithTheCause)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QFile::setPermissions(pasta.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    const QString fechada = pasta.filePath(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkdir(fechada));
    ASSERT_TRUE(QFile::setPermissions(fechada,
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    const struct
    {
        QString pasta;
        const char *causa;
    } casos[] = {
        { pasta.filePath(QStringLiteral("nao-existe")), "No such file or directory" },
        { fechada, "Permission denied" },
    };
    for (const auto &c : casos) {
        const QString arquivo = c.pasta + QStringLiteral("/Portaris.db");
        SCOPED_TRACE(arquivo.toStdString());
        QStringList comando { portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
            QStringLiteral("create"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
            QStringLiteral("--location"), arquivo };
        if (::geteuid() == 0)
            comando
                = QStringList { QStringLiteral("--reuid=61001"), QStringLiteral("--regid=61001"),
                      QStringLiteral("--clear-groups"), QStringLiteral("--") }
                + comando;
        QProcess proc;
        proc.start(::geteuid() == 0 ? QStringLiteral("setpriv") : comando.takeFirst(), comando);
        ASSERT_TRUE(proc.waitForFinished(120000));
        const QString erro = QString::fromUtf8(proc.readAllStandardError());
        EXPECT_EQ(proc.exitCode(), 1) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("cannot create the database file ") + arquivo
            + QStringLiteral(": its folder ") + c.pasta + QStringLiteral(": ")
            + QLatin1String(c.causa)))
            << erro.toStdString();
        EXPECT_FALSE(QFile::exists(arquivo));
    }
}

// The station's connection is opened before it is stored, as the programs
// will open it: a wrong password or a database file that is not there is
// refused with the reason and leaves the stored connection as it was
// (else the monitor's service would start again and again). --untried
// stores it all the same, for a server that is not up yet.
class ConexaoDaEstacao : public ::testing::Test
{
protected:
    // The tool's exit code; its standard error in erro and, after it, what
    // the station has stored (the tool without options prints it).
    int conexao(const QStringList &args, const QString &senha, QString *erro, QString *gravada)
    {
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORTARIS_HOME"), estacao.path());
        env.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), senha);
        proc.setProcessEnvironment(env);
        proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
            QStringList { QStringLiteral("connection") } + args);
        EXPECT_TRUE(proc.waitForFinished(120000));
        *erro = QString::fromUtf8(proc.readAllStandardError());
        const int codigo = proc.exitCode();
        proc.start(
            portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL), { QStringLiteral("connection") });
        EXPECT_TRUE(proc.waitForFinished(120000));
        *gravada = QString::fromUtf8(proc.readAllStandardOutput());
        return codigo;
    }
    QTemporaryDir estacao;
};

TEST_F(ConexaoDaEstacao, ADatabaseFileThatIsNotThereIsRefusedUnlessUntried)
{
    const QString arquivo = estacao.filePath(QStringLiteral("Portaris.db"));
    const QStringList args { QStringLiteral("--engine"), QStringLiteral("sqlite"),
        QStringLiteral("--location"), arquivo };
    QString erro, gravada;
    EXPECT_EQ(conexao(args, {}, &erro, &gravada), 1);
    EXPECT_TRUE(erro.contains(QStringLiteral("database file not found: ") + arquivo))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("--untried"))) << erro.toStdString();
    EXPECT_FALSE(gravada.contains(arquivo)) << gravada.toStdString();

    EXPECT_EQ(conexao(args + QStringList { QStringLiteral("--untried") }, {}, &erro, &gravada), 0)
        << erro.toStdString();
    EXPECT_TRUE(gravada.contains(QStringLiteral("location ") + arquivo)) << gravada.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo)) << "storing it untried makes no database";
}

TEST_F(ConexaoDaEstacao, AWrongPasswordIsRefusedWithTheServersReason)
{
    const auto servidor = BancoDeTeste::servidorComSenha();
    if (!servidor) {
        if (BancoDeTeste::postgreSQLObrigatorio())
            FAIL() << "no PostgreSQL server with a user that gives a password";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    const QStringList args { QStringLiteral("--engine"), QStringLiteral("postgresql"),
        QStringLiteral("--location"), servidor->local, QStringLiteral("--user"),
        servidor->usuario };
    QString erro, gravada;
    EXPECT_EQ(conexao(args, servidor->senha + QStringLiteral("-errada"), &erro, &gravada), 1);
    EXPECT_TRUE(erro.contains(QStringLiteral("password authentication failed")))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(servidor->senha)) << "the password is never shown";
    EXPECT_FALSE(gravada.contains(servidor->local)) << gravada.toStdString();
    EXPECT_TRUE(gravada.contains(QStringLiteral("password none"))) << gravada.toStdString();
    // The right one passes the server's check (the database "portaris",
    // which the programs open, exists on this server only while a test of
    // the monitor's start uses it: refused for want of it otherwise).
    (void)conexao(args, servidor->senha, &erro, &gravada);
    EXPECT_FALSE(erro.contains(QStringLiteral("password authentication failed")))
        << erro.toStdString();
}

} // namespace
} // namespace teste
