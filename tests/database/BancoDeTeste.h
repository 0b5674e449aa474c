#pragma once

#include "Conexao.h"
#include "CriacaoBanco.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace teste {

using platform::database::Motor;

// What a test's database holds when the test gets it.
enum class Modelo {
    Vazio, // nothing at all
    Atual, // the current schema with its fixed rows
    Inicial, // the oldest schema the updater upgrades, with its fixed rows
};

// A new database of one engine for one test: a file in a temporary folder,
// or a database of its own on the run's PostgreSQL server, dropped
// afterwards. A schema comes as a copy of the run's prepared database (a
// template database on the server, a file beside it), which the fixture that
// starts the server makes once with portaris-db; without that fixture (a
// test program run by hand) the schema is built in place.
class BancoDeTeste
{
public:
    explicit BancoDeTeste(Motor motor);
    ~BancoDeTeste();

    // False when the engine cannot be reached or the database cannot be
    // made; motivo says why.
    bool preparar(QString *motivo, Modelo modelo = Modelo::Vazio);
    const platform::database::ParametrosConexao &parametros() const { return m_parametros; }

    // The run's PostgreSQL server, from PORTARIS_TEST_PGHOST/PORT/USER or the
    // file the fixture wrote; empty when there is none.
    static std::optional<platform::database::ParametrosConexao> servidorPostgreSQL();
    // The same server as a user that must give its password (the server
    // trusts the others), with that password; empty when there is none.
    static std::optional<platform::database::ParametrosConexao> servidorComSenha();
    // Whether a missing PostgreSQL server must fail the test (CI).
    static bool postgreSQLObrigatorio();

private:
    bool prepararSQLite(QString *motivo, Modelo modelo);
    bool prepararPostgreSQL(QString *motivo, Modelo modelo);
    // Builds the schema of the model in the new database.
    bool construir(QString *motivo, Modelo modelo);

    Motor m_motor;
    platform::database::ParametrosConexao m_parametros;
    QTemporaryDir m_pasta;
    bool m_criado = false;
    // The connection to the server's own database that made the test's
    // database from a template, kept to drop it: one connection less per test.
    std::unique_ptr<platform::database::Conexao> m_servidor;
};

// Base of the tests that run on both engines: an open connection to a fresh
// database, with the current schema unless modelo says otherwise.
class TesteBanco : public ::testing::TestWithParam<Motor>
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual Modelo modelo() const { return Modelo::Atual; }

    platform::database::Conexao &conexao() { return *m_conexao; }
    bool postgres() const { return GetParam() == Motor::PostgreSQL; }
    // Runs a command that must succeed.
    void exec(const QString &sql, const QVariantList &valores = {});
    // Runs a bulk fill that must succeed, free of the session's statement limit:
    // the limit guards the system's own commands, and a loaded machine may take
    // longer than it to fill a table with hundreds of thousands of rows.
    void encher(const QString &sql);
    // Inserts one row given as column names and values; must succeed.
    void inserir(const QString &tabela, const QVariantMap &colunas);
    // The one value a query returns.
    QVariant valor(const QString &sql, const QVariantList &valores = {});

    std::unique_ptr<BancoDeTeste> m_banco;
    std::unique_ptr<platform::database::Conexao> m_conexao;
};

std::string nomeDoMotor(const ::testing::TestParamInfo<Motor> &info);

} // namespace teste

#define PORTARIS_AMBOS_MOTORES(Classe)                                                             \
    INSTANTIATE_TEST_SUITE_P(Motores, Classe,                                                      \
        ::testing::Values(                                                                         \
            ::platform::database::Motor::SQLite, ::platform::database::Motor::PostgreSQL),         \
        ::teste::nomeDoMotor)
