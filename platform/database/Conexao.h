#pragma once

#include "ComandosPreparados.h"
#include "Dialeto.h"
#include "ErroBanco.h"
#include "LeitorAdiante.h"
#include "Registros.h"
#include "ResultadoBanco.h"
#include "VigiaArquivosSQLite.h"
#include "VigiaResposta.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QThread;

namespace platform::database {

class SessoesLeitura;
class ReaberturaConexao;
class ComandosPreparados;
class ComandosPreparadosSQLite;
class ComandosPreparadosPostgreSQL;
class SincronizadorSQLite;

// Sees every statement a connection runs, with the values bound to it. For
// measuring tools only (a benchmark replays a decision's statements through
// the engines' own client libraries): the programs set none, and the
// connection keeps, prints and stores nothing of what it passes on.
class ObservadorComandos
{
public:
    virtual ~ObservadorComandos() = default;
    // sql as given, with its "?" markers; valores as they were bound.
    virtual void comando(const QString &sql, const QVariantList &valores) = 0;
    // Reads sent together ahead (see Conexao::anteciparLeituras), seen when
    // they are sent, whether or not their answers are asked for later; an
    // answer taken from them is not seen again.
    virtual void juntos(const std::vector<std::pair<QString, QVariantList>> &leituras)
    {
        for (const auto &[sql, valores] : leituras)
            comando(sql, valores);
    }
    // The answer of a read sent together ahead taken by its caller (its
    // values as they were bound).
    virtual void respondida(const QString &sql, const QVariantList &valores)
    {
        (void)sql;
        (void)valores;
    }
    // A transaction begun, committed or rolled back (its BEGIN, COMMIT or
    // ROLLBACK), which comando does not see.
    virtual void transacao(PassoTransacao) { }
};

// How the link to the database server is protected.
struct ProtecaoLink
{
    // The link travels a network: a PostgreSQL server reached over TCP (a
    // SQLite file or a server's local socket does not).
    bool rede = false;
    // TLS is in use on it.
    bool cifrado = false;
    // The server's certificate and name were checked (sslmode verify-full).
    bool verificado = false;

    // The line to log for a link that travels a network without being both
    // encrypted and verified; empty otherwise.
    QString aviso() const;
};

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
    // SQLite only: open the file for reading alone, as a tool that only reads
    // does: a missing file is not made and nothing is written into it (an
    // empty file stays empty), whatever its journal mode.
    bool somenteLeitura = false;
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
    // PostgreSQL only: how long a call waits for the server's answer, in
    // milliseconds, before the session is given up as a lost link. A
    // stopped server (a paused machine, a stalled disk, a path that drops
    // packets) enforces neither of the bounds above, and the link's
    // keep-alive does not fire while its kernel acknowledges. 0: the
    // statement limit and MargemRespostaMs, no bound when that is 0 too. A
    // program that serves doors on one thread keeps it short: a silent
    // server then costs a card a refusal, not every door the whole silence.
    int limiteRespostaMs = 0;
    static constexpr int MargemRespostaMs = 1000;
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
    // Opens the connection again in place, with the parameters it was
    // opened with (and its background sync, when it had one), waiting for
    // the server at most EsperaReaberturaS. Not inside a transaction.
    ErroBanco reabrir();
    static constexpr int EsperaReaberturaS = 3;

    // PostgreSQL: a session of these parameters opened on the calling
    // thread (a thread of its own, which holds nothing else, while a slow
    // server takes its time) and handed over to the thread `destino` (the
    // connection's; none: the calling one) once open, for adotarSessao to
    // make it a connection's. erro says why it is not open.
    struct SessaoAberta
    {
        QSqlDatabase banco;
        QString nome;
        QString modoTls;
        ErroBanco erro;
    };
    [[nodiscard]] static SessaoAberta abrirSessaoPostgreSQL(
        const ParametrosConexao &parametros, int esperaS, QThread *destino);
    // Closes a session nobody takes.
    static void descartarSessao(SessaoAberta &sessao);
    // On the connection's thread, outside a transaction: the session, opened
    // with this connection's parameters, is its own from now on, in place
    // of the one it had (a failed opening's error is the result).
    ErroBanco adotarSessao(SessaoAberta sessao);
    // How long the connection's thread may wait now for a reopening under
    // way (ReaberturaConexao), in milliseconds: a program that serves
    // doors gives what is left of the time of the oldest card waiting for
    // its word, so that no person waits on the reopening past that; the
    // opening goes on on its own thread and is taken once done. None: as
    // long as it takes.
    void definirEsperaReabertura(std::function<qint64()> espera)
    {
        m_esperaReabertura = std::move(espera);
    }
    [[nodiscard]] qint64 esperaReabertura() const
    {
        return m_esperaReabertura ? std::max<qint64>(0, m_esperaReabertura())
                                  : std::numeric_limits<qint64>::max();
    }

    // Every call on a PostgreSQL session is bounded on this side too
    // (ParametrosConexao::limiteRespostaMs, and the bounded reads' own time,
    // limitarLeituras): past its bound the call fails with
    // TipoErro::ConexaoPerdida, the session is given up (closed), and it is
    // not opened again at once (a server that does not answer would keep the
    // try waiting as long): the reopening opens it again on a thread of its
    // own (abrirSessaoPostgreSQL, adotarSessao), as for a lost link.
    // What a connection does when its link is gone (the server restarted,
    // or ended the session). Without an AvisoReabertura (the default), the
    // statement that finds it gone fails with TipoErro::ConexaoPerdida and
    // so does every later one. With one, the connection is opened again by
    // its one owner of that, ReaberturaConexao: outside a transaction, the
    // statement that finds it gone opens it again at once, once per loss,
    // and runs again on the new link when nothing of it can have been
    // carried out (the start of a transaction, a read); a write is not sent
    // again (whether the server carried it out is unknown). While the
    // reopening fails, the statements and a timer try it again; a
    // PostgreSQL session is opened on a thread of its own, and the statement
    // waits for it no longer than esperaReabertura (see ReaberturaConexao).
    // The loss found inside a transaction is taken once its rollback ended
    // it. An explicit fechar() is never undone this way. The aviso hears
    // every try and how it went (reabertura ok: open again).
    using AvisoReabertura
        = std::function<void(const ErroBanco &perda, const ErroBanco &reabertura)>;
    void definirReabertura(AvisoReabertura aviso);
    // The same reopening for a program that serves one operator (the
    // administration program, the updater): each loss and each try that
    // ends it is written to the program's log (the window says the refusal
    // of the statement that found it in its own words).
    void definirReaberturaNoDiario();
    // Lost and not open again yet (with an AvisoReabertura).
    [[nodiscard]] bool perdida() const;
    // A caller saw a statement fail on a lost link (inside a transaction,
    // say): when the link is gone, it is tried again from now on, by the
    // next statement or the timer, without waiting for one.
    void tomarPerda(const ErroBanco &causa);
    // The link is gone (closed, or its server's session ended).
    [[nodiscard]] bool linkPerdido() const;
    // Whether the PostgreSQL server of these parameters takes connections
    // now (it answers, and is not starting or stopping), waiting at most
    // esperaS (2 at least); it blocks, and may run on a thread of its own.
    // Always true for SQLite.
    [[nodiscard]] static bool servidorAceita(const ParametrosConexao &parametros, int esperaS);
    // SQLite: this connection's commits no longer wait for the disk (see
    // SincronizadorSQLite): synchronous = OFF, no automatic checkpoint on
    // it, and the log synced and checkpointed every `intervaloMs` on a
    // thread of its own, until the connection closes. For a program whose
    // writing thread must never stand still on a sync; a commit still
    // survives the program's end, and a power cut takes at most that
    // interval. Nothing on PostgreSQL, whose server syncs.
    ErroBanco sincronizarEmSegundoPlano(int intervaloMs);
    // Syncs the log at once when the above is on; true otherwise.
    bool sincronizarAgora();
    bool aberta() const;
    // The bound on the server's answer to each later call, this session's
    // and the next ones' (ParametrosConexao::limiteRespostaMs).
    void definirLimiteResposta(int ms) { m_parametros.limiteRespostaMs = ms; }

    Motor motor() const { return m_dialeto.motor(); }
    const Dialeto &dialeto() const { return m_dialeto; }
    const ParametrosConexao &parametros() const { return m_parametros; }
    // How the open connection's link is protected, as the server sees it.
    [[nodiscard]] ResultadoBanco<ProtecaoLink> protecaoLink();

    Execucao executar(const QString &sql, const QVariantList &valores = {});
    Registros consultar(const QString &sql, const QVariantList &valores = {});
    // Reads sent together, ahead of their callers: ler runs as it would,
    // its calls of consultar only noted (each answered with no rows, which
    // ler's answers are not to be trusted by), and the noted reads go to
    // the server in one round trip (PostgreSQL's pipeline). Each answer
    // then waits for the first consultar of the same text and values,
    // which it answers without a round trip; a read not noted, or one
    // whose batch failed, runs as before. Any write or transaction, and
    // esquecerAntecipadas, let the waiting answers go: they are of this
    // moment's reads only. On SQLite nothing is sent: a read there costs
    // no round trip. esperaMs > 0, outside a transaction: the reads sent
    // wait at most that long for a lock another session holds (no looser
    // than the connection's own wait), in the same round trip; the session
    // keeps its own wait for every later statement.
    void anteciparLeituras(const std::function<void()> &ler, int esperaMs = 0);
    void esquecerAntecipadas() { m_antecipadas.clear(); }
    // Within anteciparLeituras's ler: reads are only noted.
    bool anotando() const { return m_coletadas != nullptr; }
    // An answer of that read waits, sent ahead.
    bool antecipada(const QString &sql, const QVariantList &valores) const
    {
        return std::any_of(m_antecipadas.begin(), m_antecipadas.end(),
            [&](const Antecipada &a) { return a.sql == sql && a.valores == valores; });
    }
    // How many reads were sent so, in all (tests and benches).
    qint64 leiturasAntecipadas() const { return m_leiturasAntecipadas; }
    // The same query read forward, one row at a time, with its values bound
    // as consultar binds them: for results too large to hold (reports,
    // exports). Several readers may be open at once on one connection, and
    // the connection runs other statements meanwhile: on PostgreSQL, whose
    // client streams one result at a time per session, each reader runs on
    // a session of its own, opened with the same parameters and kept for the
    // next reader when this one is done (so it does not see what an open
    // transaction of this connection has not confirmed yet).
    [[nodiscard]] LeitorAdiante abrirLeitor(const QString &sql, const QVariantList &valores = {});
    // Reads a query forward and hands each row to porLinha, which returns
    // false to stop early. The query's error, or a row's, is the result.
    [[nodiscard]] ErroBanco percorrer(const QString &sql, const QVariantList &valores,
        const std::function<bool(const LeitorAdiante &linha)> &porLinha);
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
    // A transaction whose statements wait at most esperaMs for a lock
    // another session holds (as limitarEsperaNaTransacao), begun in the
    // same round trip on PostgreSQL.
    ErroBanco iniciarTransacao(int esperaMs);
    ErroBanco confirmar();
    ErroBanco desfazer();
    bool emTransacao() const { return m_emTransacao; }
    // Inside an open transaction: its later statements wait at most ms for
    // a lock another session holds (a writer that has somewhere else to put
    // its rows need not hold the program for the whole wait). The
    // connection's own wait comes back when the transaction ends.
    ErroBanco limitarEsperaNaTransacao(int ms);
    // Inside an open transaction: its later statements run at most ms, or
    // fail (TipoErro::TempoEsgotado), on PostgreSQL; SQLite knows no limit
    // of a statement's run and is left as it is. The connection's own limit
    // comes back when the transaction ends.
    ErroBanco limitarComandoNaTransacao(int ms);
    // Outside a transaction: the later statements wait at most esperaMs for
    // a lock another session holds and run at most comandoMs (PostgreSQL;
    // SQLite knows no limit of a statement's run), each bound no looser than
    // the connection's own, until encerrarLimite; on PostgreSQL they all end
    // within comandoMs (and MargemRespostaMs) of this call, or fail: one that
    // would start later
    // fails at once (TipoErro::TempoEsgotado), one the server leaves
    // unanswered past it gives the session up (see definirReabertura). For reads that must answer
    // within their time (the access decision's); only reads go inside.
    // Nested calls end with the outer one. On SQLite the reads share a read
    // transaction, which encerrarLimite ends. On PostgreSQL they take none:
    // the bounds are the session's, set once, by one statement, and left in
    // force after encerrarLimite, so that bounded reads one after another
    // cost no statement more; the first other statement or transaction of
    // the connection gives the session its own bounds back before it runs.
    // fimMs > 0: the reads as a whole end within fimMs of this call on this
    // side too (the time left to the caller's own deadline), whatever the
    // server's bounds; a lock is waited for no longer either.
    ErroBanco limitarLeituras(int esperaMs, int comandoMs, int fimMs = 0);
    void encerrarLimite();
    ErroBanco criarPonto(const QString &nome);
    ErroBanco voltarAoPonto(const QString &nome);
    ErroBanco liberarPonto(const QString &nome);

    // SQLite: whether the connection still writes through the files every
    // other program reads (VigiaArquivosSQLite). Every write transaction and
    // every command outside one asks first; once the log was deleted or
    // replaced under the connection, the answer stays an error
    // (TipoErro::ConexaoPerdida) that tells the operator to restart the
    // program, no write goes through, and the connection's close leaves
    // the files alone instead of copying its stale log into the database.
    // Always ok on PostgreSQL.
    [[nodiscard]] ErroBanco verificarArquivos();
    bool arquivosPerdidos() const { return m_arquivosPerdidos; }
    // Whether the path names a file of a SQLite database some connection of
    // this process has open (the database, its log, its index or its
    // journal), which nothing but SQLite may open (VigiaArquivosSQLite).
    static bool arquivoDeBancoAberto(const QString &caminho);

    // The error of the last command, query or transaction step.
    const ErroBanco &ultimoErro() const { return m_ultimoErro; }

    // The observer of every later statement (not owned), or none (nullptr).
    void definirObservador(ObservadorComandos *observador) { m_observador = observador; }

    // The underlying connection, for code that needs QtSql itself (models).
    QSqlDatabase banco() const { return m_banco; }

private:
    // One call watched against its bound (VigiaResposta); calls inside it
    // belong to it.
    class Vigiada;
    // The query a statement ran on: one kept for later calls with the same
    // text, or one of its own (propria).
    struct Rodada
    {
        QSqlQuery *consulta = nullptr;
        std::unique_ptr<QSqlQuery> propria;
        // The kept statement's fields, read at its first run.
        Registros::Campos *campos = nullptr;
        bool ok = false;
    };
    struct Preparado
    {
        std::unique_ptr<QSqlQuery> consulta;
        Registros::Campos campos;
    };

    // fechar, without telling the reopening (on the way to opening again,
    // or a session given up).
    void fecharSessao();
    ErroBanco abrirSQLite();
    ErroBanco abrirPostgreSQL();
    void instalarSessao(SessaoAberta sessao);
    static std::pair<QString, int> hostEPorta(const QString &local);
    Execucao executarUmaVez(const QString &sql, const QVariantList &valores);
    Registros consultarUmaVez(const QString &sql, const QVariantList &valores);
    ErroBanco iniciarTransacaoUmaVez(int esperaMs = 0);
    // The reopening of a loss a statement found (definirReabertura); true
    // when the connection is open again.
    bool reabrirPerdida(const ErroBanco &causa);
    void reabrirAntes();
    // A statement that only reads (a SELECT).
    static bool leitura(const QString &sql);
    ErroBanco lembrar(ErroBanco erro);
    // The session's calls bounded on this side: the deadline of a call
    // starting now and the bound it stands for, if any.
    struct Prazo
    {
        VigiaResposta::Relogio::time_point quando;
        int ms = 0;
    };
    std::optional<Prazo> prazoDaChamada() const;
    // A call outlived its bound: the session is given up, and its loss
    // taken as a server that does not answer.
    ErroBanco desistirDaSessao(int ms);
    Execucao executarSemVigia(const QString &sql, const QVariantList &valores);
    Registros consultarSemVigia(const QString &sql, const QVariantList &valores);
    ErroBanco iniciarTransacaoSemVigia(int esperaMs);
    // The lock wait of limitarEsperaNaTransacao(ms): no looser than the
    // connection's own.
    int esperaNaTransacao(int ms) const;
    // BEGIN, COMMIT or ROLLBACK, with the driver's error.
    ErroBanco transacaoDoMotor(PassoTransacao passo);
    ErroBanco simplesSemVigia(const QString &sql);
    Rodada rodar(const QString &sql, const QVariantList &valores);
    // The connection's kept statements on the engine's own handle when sql
    // is one of them (a statement that reads or changes rows, and on
    // PostgreSQL one the session can take now); nullptr otherwise.
    ComandosPreparados *preparadosPara(const QString &sql, const QVariantList &valores);
    // The values as the observer is given them: as they are bound.
    QVariantList ligadosParaObservador(const QVariantList &valores) const;
    void avisarObservador(const QString &sql, const QVariantList &valores);
    void avisarObservador(const std::vector<std::pair<QString, QVariantList>> &leituras);
    // Done with a query of the cache (its read released), or dropped from it
    // when the statement failed: a failure may leave it unusable.
    void concluir(const QString &sql, Rodada &r);
    void esquecerPreparados();
    // A query done with: freed now, or kept until the open transaction ends.
    void descartar(std::unique_ptr<QSqlQuery> consulta);
    ErroBanco simples(const QString &sql);
    // The error of a failed call of the driver, a lost link named as such.
    ErroBanco erroDe(const QSqlError &erro, const QSqlQuery *consulta = nullptr) const;
    // What the connection adds to an engine's error: a lost link named as
    // such, the setting behind a statement's limit.
    ErroBanco completar(ErroBanco e) const;
    void restaurarEspera();
    // The lock wait and statement limit of a statement, in milliseconds.
    struct Limites
    {
        int espera = 0;
        int comando = 0;
        bool operator==(const Limites &) const = default;
    };
    Limites limitesProprios() const;
    // PostgreSQL: gives the session these bounds (outside a transaction).
    ErroBanco definirLimitesSessao(const Limites &limites);
    // PostgreSQL: the session's own bounds back before a statement that is
    // not one of the bounded reads.
    ErroBanco limitesDaConexao();
    // After a statement that may have changed the journal mode: the watch
    // follows the log as it is now.
    void seguirModoDiario(const QString &sql);

    struct Antecipada
    {
        QString sql;
        QVariantList valores;
        Registros registros;
    };
    std::vector<Antecipada> m_antecipadas;
    // While anteciparLeituras runs ler: where its reads are noted.
    std::vector<std::pair<QString, QVariantList>> *m_coletadas = nullptr;
    qint64 m_leiturasAntecipadas = 0;

    ParametrosConexao m_parametros;
    // The sslmode the PostgreSQL connection was opened with.
    QString m_modoTls;
    Dialeto m_dialeto { Motor::SQLite };
    QString m_nome;
    QSqlDatabase m_banco;
    ErroBanco m_ultimoErro;
    bool m_emTransacao = false;
    bool m_esperaLimitada = false; // SQLite: the wait to give back at the transaction's end
    // The bounds the PostgreSQL session holds now, and how many limitarLeituras
    // are in force.
    Limites m_limitesSessao;
    int m_leiturasLimitadas = 0;
    // SQLite: the bounded reads run in a read transaction of their own.
    bool m_transacaoDasLeituras = false;
    // The bounded reads' transaction is being opened; the open transaction
    // is theirs and nothing has written in it (its commit writes nothing).
    bool m_abrindoLeituras = false;
    bool m_soLeituras = false;
    VigiaArquivosSQLite m_vigia;
    std::unique_ptr<SincronizadorSQLite> m_sincronizador;
    QByteArray m_arquivoBanco; // SQLite: the database file as the engine names it
    bool m_arquivosPerdidos = false;
    ObservadorComandos *m_observador = nullptr;
    std::unique_ptr<ReaberturaConexao> m_reaberturaConexao;
    std::function<qint64()> m_esperaReabertura;
    int m_esperaConexaoS = 15; // PostgreSQL: how long an opening waits for the server
    // PostgreSQL: the session's socket, watched during each call.
    int m_socketSessao = -1;
    std::unique_ptr<VigiaResposta> m_vigiaResposta;
    int m_chamadasVigiadas = 0;
    // A call asked for and long by nature (compactar): the statement's own
    // bound, not limiteRespostaMs.
    bool m_respostaDoComando = false;
    // The bounded reads' end (limitarLeituras), and their bound.
    std::optional<Prazo> m_prazoLeituras;
    int m_intervaloSincronizacao = 0; // SQLite: the background sync's, when on
    // Statements with values that read or change rows, prepared once and run
    // again with new values: QtSql's prepare costs more than a short indexed read on
    // SQLite, and takes two more round trips on PostgreSQL (PREPARE and,
    // when the query goes, DEALLOCATE). Any other statement (a schema change,
    // a setting) and a rollback empty it: a prepared statement may no longer
    // fit the tables it was made for. On SQLite they are kept and run on the
    // engine's own handle (m_preparadosSQLite): QtSql's statement object, its
    // value conversions and bookkeeping cost as much as the engine's work;
    // on PostgreSQL on the driver's libpq session (m_preparadosPostgreSQL).
    std::unordered_map<QString, Preparado> m_preparados;
    // Queries dropped inside the open transaction, freed when it ends.
    std::vector<std::unique_ptr<QSqlQuery>> m_descartados;
    // PostgreSQL: the sessions the forward readers run on.
    std::shared_ptr<SessoesLeitura> m_sessoesLeitura;
    std::unique_ptr<ComandosPreparadosSQLite> m_preparadosSQLite;
    // PostgreSQL: the same on the driver's libpq session, whose driver
    // writes every value into the statement's text and reads the rows one
    // result per row. Made with the session and gone with it: a reopened
    // connection prepares its statements on its new session.
    std::unique_ptr<ComandosPreparadosPostgreSQL> m_preparadosPostgreSQL;
};

} // namespace platform::database
