#pragma once

#include "ErroBanco.h"
#include "LeitorAdiante.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform::database {

struct ParametrosConexao;
struct EsperaPg;

// libpq's own handles, closed or cleared when their owner goes.
struct FecharSessaoPg
{
    void operator()(pg_conn *sessao) const;
};
struct LiberarResultadoPg
{
    void operator()(pg_result *resultado) const;
};
using SessaoPg = std::unique_ptr<pg_conn, FecharSessaoPg>;
using ResultadoPg = std::unique_ptr<pg_result, LiberarResultadoPg>;

// The server sessions a connection's forward readers run on, opened with the
// connection's own parameters and settings and kept for the next reader when
// one is done: a report opens a reader for each of its levels, and a session
// costs more to open than most of those levels take to read. Shared by the
// connection and its open readers, which may outlive it: once the connection
// has closed, a returned session is closed too.
class SessoesLeitura
{
public:
    // modoTls: the sslmode the connection itself was opened with.
    SessoesLeitura(const ParametrosConexao &parametros, const QString &modoTls);
    ~SessoesLeitura();
    SessoesLeitura(const SessoesLeitura &) = delete;
    SessoesLeitura &operator=(const SessoesLeitura &) = delete;

    // A kept session, or a new one; null with erro set when none could be
    // opened.
    SessaoPg tomar(ErroBanco &erro);
    // Keeps a session that is idle and sound for the next reader; closes any
    // other.
    void devolver(SessaoPg sessao);
    // Closes the kept sessions; later returns are closed at once.
    void encerrar();
    // The station's bound on one answer of the server (0: none).
    int limiteMs() const { return m_limiteMs; }

private:
    SessaoPg abrir(ErroBanco &erro) const;

    // libpq's connection keywords and values, in its own order.
    QList<QByteArray> m_chaves;
    QList<QByteArray> m_valores;
    QByteArray m_ajustes;
    int m_limiteMs = 0;
    QMutex m_trava;
    std::vector<SessaoPg> m_livres;
    bool m_encerrada = false;
};

// A query read forward on a session of its own through libpq: a cursor on
// the server, fetched in blocks, the next block asked for while the caller
// works on the current one. Its session knows no statement limit: the
// read runs to its end (a million records sorted before the first row
// included), or until its owner lets it go, or until the thread's
// VigiaLeitura stops it while it waits (the statement is then cancelled on
// the server, and the session serves the next reader). Every other call
// (the session's opening, its transaction, the cursor's declaration, which
// waits for the tables' locks) is under the station's bound and the
// VigiaLeitura alike; a cancel never waits on the server (it is sent on a
// thread of its own), so a server that stops answering holds the window
// for at most a moment once the operator stops the read. Values come back
// typed as QtSql's driver types them, so that a reader gives what
// Conexao::consultar gives.
class LeitorPostgreSQL
{
public:
    // Runs sql (with "?" markers) with its values, as Dialeto::valorParaBanco
    // gives them, and fetches its first block; null with erro set when the
    // query fails there.
    static std::unique_ptr<LeitorPostgreSQL> abrir(std::shared_ptr<SessoesLeitura> sessoes,
        const QString &sql, const QVariantList &valores, ErroBanco &erro);
    ~LeitorPostgreSQL();
    LeitorPostgreSQL(const LeitorPostgreSQL &) = delete;
    LeitorPostgreSQL &operator=(const LeitorPostgreSQL &) = delete;

    const QStringList &nomes() const { return m_nomes; }
    // The next row into linha; false at the end, or on an error (erro set).
    [[nodiscard]] bool proximo(QList<QVariant> &linha, ErroBanco &erro);
    // The next row, its values left in the block as the server sent them,
    // for bruto and valor: a reader that keeps its rows in a form of its own
    // pays for no list and no QVariant per value.
    [[nodiscard]] bool proximoBruto(ErroBanco &erro);
    // Whole numbers as numbers, texts as their UTF-8 bytes (valid until the
    // reader moves on); any other kind is Outro, which valor gives.
    ValorBruto bruto(int coluna) const;
    // The value of the current row as proximo would have given it.
    QVariant valor(int coluna) const;

    // The statement with each "?" outside quotes made a numbered marker.
    static QByteArray comMarcadoresNumerados(const QString &sql);

private:
    LeitorPostgreSQL(std::shared_ptr<SessoesLeitura> sessoes, SessaoPg sessao);
    [[nodiscard]] bool pedirBloco(ErroBanco &erro);
    [[nodiscard]] bool receberBloco(ErroBanco &erro);
    // Waits for the block asked for, the thread's VigiaLeitura asked
    // meanwhile; false when it stopped the read or the session failed.
    [[nodiscard]] bool esperarBloco(ErroBanco &erro);
    // Waits for the call on its way as espera says; a stopped or late one
    // is cancelled.
    [[nodiscard]] bool esperar(const EsperaPg &espera, ErroBanco &erro);
    // A session whose call is still on its way: cancelled aside and closed.
    static void largar(SessaoPg sessao);
    // Cancels the statement on its way, bounded: a session whose statement
    // does not end in time is closed.
    void cancelar();
    QVariant valor(int linha, int coluna) const;
    void encerrar();

    std::shared_ptr<SessoesLeitura> m_sessoes;
    SessaoPg m_sessao;
    ResultadoPg m_bloco;
    int m_linhasNoBloco = 0;
    int m_posicao = 0;
    // The current row's place in the block, once proximoBruto has moved.
    int m_atual = -1;
    // A fetch is on its way; the last block came back short (the end).
    bool m_pedido = false;
    bool m_fim = false;
    int m_tamanhoBloco = 0;
    QStringList m_nomes;
    QList<QMetaType::Type> m_tipos;
};

} // namespace platform::database
