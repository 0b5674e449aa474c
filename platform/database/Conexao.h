#pragma once

#include "Dialeto.h"
#include "ErroBanco.h"
#include "Registros.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace platform::database {

// Where the database is and who opens it.
struct ParametrosConexao
{
    // The stored provider name; it picks the engine (motorDoProvedor).
    QString provedor;
    // SQLite: the database file, or a folder holding NomeArquivoPadrao.
    // PostgreSQL: "host", "host:port", or a folder holding the server's socket.
    QString local;
    QString usuario;
    QString senha;
    // PostgreSQL database; the older installations' "Portaris", which the
    // server, folding unquoted names, knows as "portaris".
    QString banco = QStringLiteral("portaris");
    // SQLite only: make the file when it is missing (creation tools only;
    // the programs must not come up on an empty new file by mistake).
    bool criarArquivo = false;
    // PostgreSQL only: refuse a connection that is not encrypted (the SQL
    // Server client with TLS 1.2 stood for this); otherwise encryption is used
    // when the server offers it.
    bool exigirTls = false;
    // PostgreSQL only: libpq's sslmode, from "disable" to "verify-full";
    // empty keeps what exigirTls says, and a weaker mode never undoes it.
    QString modoTls;
    // PostgreSQL only: the certificates (PEM) the server's is verified by;
    // empty: libpq's own default (~/.postgresql/root.crt).
    QString arquivoCA;
    // How long a statement waits for a lock another session holds, and how
    // long it may run at all, in milliseconds (0: no limit). The programs run
    // on one thread: a statement that runs out fails its step
    // (TipoErro::TempoEsgotado) rather than hold every door. SQLite waits
    // for the file's lock as long and knows no statement limit.
    int esperaBloqueioMs = 3000;
    int limiteComandoMs = 15000;
    // PostgreSQL only: the machine the program runs on, which the server
    // shows as part of the session's application name (nomeAplicacao), so
    // that a station can tell which machines hold a connection.
    QString maquina;

    static constexpr auto NomeArquivoPadrao = "Portaris.db";

    // SQLite: the database file a location names (a folder stands for
    // NomeArquivoPadrao in it).
    static QString arquivoSQLite(const QString &local);

    // The session's application name: "portaris", then "@" and the machine
    // name when there is one (only letters, digits, ".", "-" and "_" are
    // kept, so that it cannot break the connection's options).
    static constexpr auto PrefixoAplicacao = "portaris@";
    static QString nomeAplicacao(const QString &maquina);
};

// Result of a command that returns no rows.
struct Execucao
{
    ErroBanco erro;
    int linhasAfetadas = -1;

    bool ok() const { return erro.ok(); }
};

// One connection to the shared database. Commands and queries take SQL with
// "?" markers and a list of values, bound in order; no outside value ever
// becomes part of the SQL text. Booleans, dates and byte arrays are bound as
// such (Dialeto::valorParaBanco).
class Conexao
{
public:
    Conexao();
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    ErroBanco abrir(const ParametrosConexao &parametros);
    void fechar();
    bool aberta() const;

    Motor motor() const { return m_dialeto.motor(); }
    const Dialeto &dialeto() const { return m_dialeto; }
    const ParametrosConexao &parametros() const { return m_parametros; }

    Execucao executar(const QString &sql, const QVariantList &valores = {});
    Registros consultar(const QString &sql, const QVariantList &valores = {});
    // Gives the room of deleted rows back to the file system (outside any
    // transaction); on SQLite the rewritten pages are checkpointed into the
    // file, so that the file shrinks and its log is emptied.
    ErroBanco compactar();
    // The key the engine gave the last row this connection inserted; -1 on
    // failure (erro says why).
    qint64 ultimoIdInserido(ErroBanco *erro = nullptr);

    // Transactions, one at a time; savepoints inside them. Prefer the guards
    // of Transacao.h, which roll back when a step fails.
    ErroBanco iniciarTransacao();
    ErroBanco confirmar();
    ErroBanco desfazer();
    bool emTransacao() const { return m_emTransacao; }
    ErroBanco criarPonto(const QString &nome);
    ErroBanco voltarAoPonto(const QString &nome);
    ErroBanco liberarPonto(const QString &nome);

    // The error of the last command, query or transaction step.
    const ErroBanco &ultimoErro() const { return m_ultimoErro; }

    // The underlying connection, for code that needs QtSql itself (models).
    QSqlDatabase banco() const { return m_banco; }

private:
    ErroBanco abrirSQLite();
    ErroBanco abrirPostgreSQL();
    ErroBanco lembrar(ErroBanco erro);
    bool rodar(QSqlQuery &q, const QString &sql, const QVariantList &valores) const;
    ErroBanco simples(const QString &sql);

    ParametrosConexao m_parametros;
    Dialeto m_dialeto { Motor::SQLite };
    QString m_nome;
    QSqlDatabase m_banco;
    ErroBanco m_ultimoErro;
    bool m_emTransacao = false;
};

} // namespace platform::database
