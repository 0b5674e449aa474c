/*
 * Gives a test a fresh database on SQLite or PostgreSQL and an open connection to it. preparar
 * chooses the engine, fills m_parametros, then copies a prepared database, builds the schema
 * through a short-lived connection, or leaves the database empty; the fixture afterwards connects
 * with those same parameters. Settings mostly come from the environment first and a key=value file
 * second. Teardown runs in the opposite order: the fixture's connection goes first, then the
 * BancoDeTeste destructor drops what was created on the server.
 */
#include "BancoDeTeste.h"
#include "../CaminhoConstruido.h"

#include "EsquemaAtual.h"
#include "EsquemaInicial.h"
#include "Transacao.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>

using namespace platform::database;

namespace teste {

namespace {

// The first matching line wins. The "=" is part of the comparison, so PORTARIS_TEST_PGUSER does
// not pick up the line of PORTARIS_TEST_PGUSER_SENHA. A file that cannot be opened and an absent
// key both give an empty string.
QString valorDoArquivo(const QString &arquivo, const QString &chave)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.startsWith(chave + QLatin1Char('=')))
            return linha.mid(chave.size() + 1);
    }
    return {};
}

QString configuracao(const char *chave)
{
    const QString env = qEnvironmentVariable(chave);
    // A variable set to an empty string counts as unset and falls through to the file.
    return env.isEmpty() ? valorDoArquivo(
               portaris::teste::CaminhoConstruido(PORTARIS_TEST_PG_INFO), QLatin1String(chave))
                         : env;
}

// The name the run's fixture gives a prepared database of this model
// (tests/database/servidor-pg.sh).
QString nomeDoModelo(Modelo modelo)
{
    // Vazio would also come out as "atual"; both callers deal with Vazio before asking for a name.
    return modelo == Modelo::Inicial ? QStringLiteral("inicial") : QStringLiteral("atual");
}

} // namespace

std::optional<ParametrosConexao> BancoDeTeste::servidorPostgreSQL()
{
    const QString host = configuracao("PORTARIS_TEST_PGHOST");
    if (host.isEmpty())
        return std::nullopt;
    ParametrosConexao p;
    p.provedor = QStringLiteral("PostgreSQL");
    const QString porta = configuracao("PORTARIS_TEST_PGPORT");
    // Host "localhost" with port "5433" becomes "localhost:5433"; without a port the host stands
    // alone.
    p.local = porta.isEmpty() ? host : host + QLatin1Char(':') + porta;
    p.usuario = configuracao("PORTARIS_TEST_PGUSER");
    // Unlike the other settings, this one is read from the environment alone, never from the file.
    p.senha = qEnvironmentVariable("PORTARIS_TEST_PGPASSWORD");
    return p;
}

std::optional<ParametrosConexao> BancoDeTeste::servidorComSenha()
{
    auto p = servidorPostgreSQL();
    const QString usuario = configuracao("PORTARIS_TEST_PGUSER_SENHA");
    if (!p || usuario.isEmpty())
        return std::nullopt;
    p->usuario = usuario;
    p->senha = configuracao("PORTARIS_TEST_PGSENHA");
    return p;
}

bool BancoDeTeste::postgreSQLObrigatorio()
{
    // Any non-empty CI counts, even "0", while the second variable must be exactly "1".
    return !qEnvironmentVariable("CI").isEmpty()
        || qEnvironmentVariable("PORTARIS_REQUIRE_PG") == QLatin1String("1");
}

BancoDeTeste::BancoDeTeste(Motor motor)
    : m_motor(motor)
{ }

BancoDeTeste::~BancoDeTeste()
{
    // Only the PostgreSQL path sets m_criado. An SQLite file goes away with m_pasta.
    if (!m_criado)
        return;
    // The test's connection is closed by now; drop the database from the
    // server's own one.
    if (!m_servidor) {
        // m_servidor is still null when the database was not made from a template. PostgreSQL
        // refuses to drop the database a session is connected to, so the connection goes to
        // "postgres" instead.
        ParametrosConexao servidor = m_parametros;
        servidor.banco = QStringLiteral("postgres");
        m_servidor = std::make_unique<Conexao>();
        if (!m_servidor->abrir(servidor).ok())
            return;
    }
    // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
    m_servidor->executar(QStringLiteral("DROP DATABASE IF EXISTS ") + m_parametros.banco
        + QStringLiteral(" WITH (FORCE)"));
}

bool BancoDeTeste::preparar(QString *motivo, Modelo modelo)
{
    return m_motor == Motor::SQLite ? prepararSQLite(motivo, modelo)
                                    : prepararPostgreSQL(motivo, modelo);
}

bool BancoDeTeste::prepararSQLite(QString *motivo, Modelo modelo)
{
    m_parametros.provedor = QStringLiteral("SQLite");
    m_parametros.local = m_pasta.filePath(QStringLiteral("Portaris.db"));
    // Vazio returns without making a file, so the connection opened later has to create it.
    m_parametros.criarArquivo = true;
    if (modelo == Modelo::Vazio)
        return true;
    const QString pasta = configuracao("PORTARIS_TEST_MODELOS");
    if (pasta.isEmpty())
        return construir(motivo, modelo);
    // The prepared file was closed by the tool that made it: its log is
    // written back, the file alone is the whole database.
    const QString origem = pasta + QLatin1Char('/') + nomeDoModelo(modelo) + QStringLiteral(".db");
    // QFile::copy does not overwrite, so the destination must not exist yet; the temporary folder
    // starts out empty.
    if (!QFile::copy(origem, m_parametros.local)) {
        *motivo = QStringLiteral("cannot copy the prepared database ") + origem;
        return false;
    }
    return true;
}

bool BancoDeTeste::prepararPostgreSQL(QString *motivo, Modelo modelo)
{
    const auto servidor = servidorPostgreSQL();
    if (!servidor) {
        *motivo = QStringLiteral(
            "no PostgreSQL server for the tests (run them through ctest, which starts one)");
        return false;
    }
    // The counter is shared by the whole process and the process id separates test programs
    // running at once: the second database of process 4321 is portaris_t4321_2.
    static QAtomicInteger<int> contador;
    m_parametros = *servidor;
    m_parametros.banco = QStringLiteral("portaris_t")
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_')
        + QString::number(++contador);
    if (modelo == Modelo::Vazio || configuracao("PORTARIS_TEST_MODELOS").isEmpty()) {
        // m_criado is filled apart from the returned error, so a construir that fails afterwards
        // does not clear it and the destructor still drops the database.
        const ErroBanco e = criarBancoPostgreSQL(m_parametros, &m_criado);
        if (!e.ok())
            *motivo = e.mensagem;
        return e.ok() && (modelo == Modelo::Vazio || construir(motivo, modelo));
    }
    // A copy of the template database costs a fraction of building the
    // schema statement by statement. Copying its files takes a fraction of
    // writing each of its pages to the log, the server's default for a
    // small template.
    ParametrosConexao p = *servidor;
    p.banco = QStringLiteral("postgres");
    // The new database does not exist yet, so the command is sent from "postgres". The template
    // itself must have no other session connected, or PostgreSQL refuses to copy it.
    m_servidor = std::make_unique<Conexao>();
    ErroBanco e = m_servidor->abrir(p);
    if (e.ok())
        e = m_servidor
                ->executar(QStringLiteral("CREATE DATABASE ") + m_parametros.banco
                    + QStringLiteral(" TEMPLATE portaris_modelo_") + nomeDoModelo(modelo)
                    + QStringLiteral(" STRATEGY FILE_COPY"))
                .erro;
    m_criado = e.ok();
    if (!e.ok())
        *motivo = e.mensagem;
    return e.ok();
}

bool BancoDeTeste::construir(QString *motivo, Modelo modelo)
{
    // A connection local to this function: it is gone before the caller opens its own.
    Conexao c;
    ErroBanco e = c.abrir(m_parametros);
    if (e.ok())
        e = criarEsquema(c,
            modelo == Modelo::Inicial ? EsquemaInicial::esquema1_9_0(m_motor)
                                      : EsquemaAtual::esquema(m_motor));
    if (!e.ok())
        *motivo = e.mensagem;
    return e.ok();
}

void TesteBanco::SetUp()
{
    m_banco = std::make_unique<BancoDeTeste>(GetParam());
    QString motivo;
    if (!m_banco->preparar(&motivo, modelo())) {
        // GTEST_SKIP and FAIL both return from SetUp, leaving m_conexao null. TearDown still runs
        // then, and resetting a null pointer does nothing.
        if (GetParam() == Motor::PostgreSQL && !BancoDeTeste::postgreSQLObrigatorio())
            GTEST_SKIP() << motivo.toStdString();
        FAIL() << motivo.toStdString();
    }
    m_conexao = std::make_unique<Conexao>();
    const ErroBanco e = m_conexao->abrir(m_banco->parametros());
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
}

void TesteBanco::TearDown()
{
    m_conexao.reset();
    m_banco.reset();
}

void TesteBanco::exec(const QString &sql, const QVariantList &valores)
{
    const Execucao r = m_conexao->executar(sql, valores);
    // ASSERT_TRUE returns from exec only; the calling test carries on with the failure recorded.
    ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro.mensagem.toStdString();
}

void TesteBanco::encher(const QString &sql)
{
    if (!postgres()) {
        exec(sql);
        return;
    }
    exec(QStringLiteral("SET statement_timeout = 0"));
    exec(sql);
    // Runs even when the fill fails, since exec does not stop its caller. Zero means no limit and
    // PostgreSQL rejects negative values, so -1 becomes 0 while 5000 stays 5000 milliseconds.
    exec(QStringLiteral("SET statement_timeout = %1")
             .arg(std::max(0, m_banco->parametros().limiteComandoMs)));
}

void TesteBanco::inserir(const QString &tabela, const QVariantMap &colunas)
{
    QStringList marcas;
    QVariantList valores;
    // QVariantMap iterates in key order, the same order keys() gives, so values line up with their
    // columns: Nome and Cod produce (Cod,Nome) with the value of Cod bound first.
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(tabela, colunas.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
        valores);
}

QVariant TesteBanco::valor(const QString &sql, const QVariantList &valores)
{
    Registros r = m_conexao->consultar(sql, valores);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro().mensagem.toStdString();
    return r.valor(0);
}

std::string nomeDoMotor(const ::testing::TestParamInfo<Motor> &info)
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace teste
