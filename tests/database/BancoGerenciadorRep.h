#pragma once

#include "BancoDeTeste.h"
#include "Conexao.h"
#include "Esquema.h"

#include <QVariantMap>

#include <memory>

namespace teste {

// The database of the REP manager (the separate program that runs the
// electronic time clocks) as the tests need it: that program's tables and
// columns the administration program reads and writes, and nothing else,
// created unquoted. It stands for the other program's database in tests;
// nothing of ours creates it on a site.
//
// SQLite: a file in a temporary folder (the link's TipoBD 0, CaminhoBD the
// file). PostgreSQL: a second database of its own on the run's test server
// (TipoBD 1, CaminhoBD "host:port", NomeBD its name), dropped afterwards.
// The test server trusts its local users, so any password opens it.
//
//     BancoGerenciadorRep rep(Motor::PostgreSQL);
//     ASSERT_TRUE(rep.preparar(&motivo)) << motivo.toStdString();
//     const qint64 id = rep.inserir("Empregador", { { "RazaoSocial", "ACME" }, ... });
//     exec("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = ?, CaminhoBD = ?, "
//          "NomeBD = ?", { true, rep.tipoBD(), rep.caminhoBD(), rep.nomeBD() });
class BancoGerenciadorRep
{
public:
    explicit BancoGerenciadorRep(Motor motor);
    ~BancoGerenciadorRep();
    BancoGerenciadorRep(const BancoGerenciadorRep &) = delete;
    BancoGerenciadorRep &operator=(const BancoGerenciadorRep &) = delete;

    // Makes the database with its tables, empty, and opens conexao(). False
    // when the engine cannot be reached; motivo says why.
    bool preparar(QString *motivo);

    // The REP manager's tables on an engine.
    static platform::database::Esquema esquema(Motor motor);

    Motor motor() const { return m_motor; }
    // An open connection of the test's own, to fill and read the tables.
    platform::database::Conexao &conexao() { return *m_conexao; }
    const platform::database::ParametrosConexao &parametros() const { return m_banco.parametros(); }

    // What the link's settings row (ConfiguracoesIntegracao) holds to reach
    // it: the engine (0 file, 1 server), the file or the server, the
    // database's name on the server (empty for the file), the login.
    int tipoBD() const { return m_motor == Motor::SQLite ? 0 : 1; }
    QString caminhoBD() const;
    QString nomeBD() const;
    QString usuario() const;

    // Inserts one row (column names and values, bound) and gives the key
    // the engine made for it (-1 when the table has none); a failure is a
    // test failure.
    qint64 inserir(const QString &tabela, const QVariantMap &colunas);
    // The one value a query returns.
    QVariant valor(const QString &sql, const QVariantList &valores = {});

private:
    Motor m_motor;
    BancoDeTeste m_banco;
    std::unique_ptr<platform::database::Conexao> m_conexao;
};

} // namespace teste
