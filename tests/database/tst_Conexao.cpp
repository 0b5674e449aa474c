// Connections, transactions, savepoints and record reading.

#include "../LimitesDeDisco.h"
#include "BancoDeTeste.h"
#include "ComandoDeDados.h"
#include "ComandosPreparadosSQLite.h"
#include "FuncoesSQLite.h"
#include "TextoUtf8.h"
#include "TextosOperador.h"
#include "Transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A text given as its UTF-8 bytes is stored as the same text a QString puts
// there: it reads back alike and compares equal to it (a blob would not).
TEST_P(Transacoes, ATextGivenAsUtf8BytesIsStoredAsTheSameText)
{
    const struct
    {
        const char *caso;
        QByteArray bytes;
    } casos[] = {
        { "hexadecimal digits", QByteArray("0aff10c3").repeated(5) },
        { "accented letters", QStringLiteral("Aç\u00e3o São Paulo").toUtf8() },
        { "empty", QByteArray("") },
        { "null", QByteArray() },
    };
    exec(QStringLiteral("CREATE TABLE TextosUtf8 (Id INTEGER NOT NULL, Texto TEXT NULL)"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("DELETE FROM TextosUtf8"));
        const QVariant comoTexto = c.bytes.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                    : QVariant(QString::fromUtf8(c.bytes));
        exec(QStringLiteral("INSERT INTO TextosUtf8 (Id, Texto) VALUES (1, ?)"),
            { QVariant::fromValue(TextoUtf8 { c.bytes }) });
        exec(QStringLiteral("INSERT INTO TextosUtf8 (Id, Texto) VALUES (2, ?)"), { comoTexto });
        Registros r
            = conexao().consultar(QStringLiteral("SELECT Texto FROM TextosUtf8 ORDER BY Id"));
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.contagem(), 2);
        const QVariant dosBytes = r.valor(0);
        EXPECT_EQ(r.nulo(QStringLiteral("Texto")), c.bytes.isNull());
        EXPECT_EQ(dosBytes.toString(), QString::fromUtf8(c.bytes));
        ASSERT_TRUE(r.proximo());
        EXPECT_EQ(dosBytes, r.valor(0));
        const QString iguais = c.bytes.isNull()
            ? QStringLiteral("SELECT COUNT(*) FROM TextosUtf8 WHERE Texto IS NULL")
            : QStringLiteral("SELECT COUNT(*) FROM TextosUtf8 WHERE Texto = ?");
        EXPECT_EQ(
            valor(iguais, c.bytes.isNull() ? QVariantList {} : QVariantList { comoTexto }).toInt(),
            2);
    }
}

TEST_P(Transacoes, AFailedQueryCarriesItsError)
{
    Registros r = conexao().consultar(QStringLiteral("SELECT Nada FROM Pessoas"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.erro().tipo, TipoErro::Outro);
    EXPECT_FALSE(conexao().ultimoErro().ok());
}

// A lock another session holds makes a statement wait only as long as the
// connection allows, and a statement that ran out is a failure, never a
// success that changed nothing.
TEST_P(Transacoes, AStatementThatCannotGetItsLockOrRunsTooLongFails)
{
    inserirPessoa();
    ASSERT_TRUE(conexao().iniciarTransacao().ok());
    ASSERT_TRUE(conexao().executar(QStringLiteral("UPDATE Pessoas SET Tipo = ?"), { 1 }).ok());

    ParametrosConexao p = m_banco->parametros();
    p.esperaBloqueioMs = 200;
    p.limiteComandoMs = 300;
    Conexao outra;
    ASSERT_TRUE(outra.abrir(p).ok());
    const Execucao bloqueada = outra.executar(QStringLiteral("UPDATE Pessoas SET Tipo = ?"), { 2 });
    EXPECT_FALSE(bloqueada.ok());
    EXPECT_EQ(bloqueada.erro.tipo, TipoErro::TempoEsgotado)
        << bloqueada.erro.mensagem.toStdString();
    ASSERT_TRUE(conexao().desfazer().ok());
    EXPECT_TRUE(outra.executar(QStringLiteral("UPDATE Pessoas SET Tipo = ?"), { 2 }).ok())
        << "the connection stays usable";

    if (postgres()) {
        const Registros lenta = outra.consultar(QStringLiteral("SELECT pg_sleep(30)"));
        EXPECT_FALSE(lenta.ok());
        EXPECT_EQ(lenta.erro().tipo, TipoErro::TempoEsgotado)
            << lenta.erro().mensagem.toStdString();
        // The operator is told which setting to raise.
        EXPECT_TRUE(lenta.erro().mensagem.contains(QStringLiteral("\"DB Statement Timeout\"")))
            << lenta.erro().mensagem.toStdString();
        // A forward read (a report's, an export's) runs past the limit to
        // its end: its first row may come only after the server sorted them
        // all.
        LeitorAdiante leitor = outra.abrirLeitor(
            QStringLiteral("SELECT n, pg_sleep(CASE WHEN n = 1 THEN 0.5 ELSE 0 END) AS s "
                           "FROM generate_series(1, 3) AS n"));
        int linhas = 0;
        while (leitor.proximo())
            ++linhas;
        EXPECT_TRUE(leitor.erro().ok()) << leitor.erro().mensagem.toStdString();
        EXPECT_EQ(linhas, 3);
    }
}

// A transaction's own limit of a statement's run (the access decision's
// reads): a statement that runs past it fails as one out of time, and the
// connection's limit is back once the transaction ends. SQLite knows no
// such limit and is left as it is.
TEST_P(Transacoes, AStatementLimitOfATransactionEndsWithIt)
{
    const auto limite = [&] {
        return valor(QStringLiteral("SHOW statement_timeout")).toString();
    };
    const QString proprio = postgres() ? limite() : QString();
    {
        Transacao t(conexao());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(conexao().limitarComandoNaTransacao(200).ok());
        if (!postgres())
            return;
        EXPECT_EQ(limite(), QStringLiteral("200ms"));
        const Registros lenta = conexao().consultar(QStringLiteral("SELECT pg_sleep(30)"));
        EXPECT_EQ(lenta.erro().tipo, TipoErro::TempoEsgotado)
            << lenta.erro().mensagem.toStdString();
    }
    EXPECT_EQ(limite(), proprio);
    EXPECT_FALSE(conexao().limitarComandoNaTransacao(200).ok()) << "only inside a transaction";
}

// The bound of a run of reads outside any transaction (the access
// decision's): its statements run under it, and what the connection runs
// after it, a statement or a transaction, runs under the connection's own
// bounds again, however many bounded runs came before. Inside a transaction
// the reads keep the transaction's bounds.
TEST_P(Transacoes, ABoundOfReadsLeavesTheStatementsAfterItTheirOwnBounds)
{
    if (!postgres())
        GTEST_SKIP() << "SQLite knows no limit of a statement's run";
    const auto limites = [&]() -> QString {
        return valor(QStringLiteral("SHOW lock_timeout")).toString() + QLatin1Char('/')
            + valor(QStringLiteral("SHOW statement_timeout")).toString();
    };
    const QString proprios = limites();
    for (int rodada = 0; rodada < 2; ++rodada) {
        ASSERT_TRUE(conexao().limitarLeituras(100, 200).ok());
        EXPECT_EQ(limites(), QStringLiteral("100ms/200ms"));
        const Registros lenta = conexao().consultar(QStringLiteral("SELECT pg_sleep(30)"));
        EXPECT_EQ(lenta.erro().tipo, TipoErro::TempoEsgotado)
            << lenta.erro().mensagem.toStdString();
        conexao().encerrarLimite();
    }
    EXPECT_EQ(limites(), proprios) << "a statement after the reads";

    ASSERT_TRUE(conexao().limitarLeituras(100, 200).ok());
    EXPECT_TRUE(conexao().consultar(QStringLiteral("SELECT 1")).ok());
    conexao().encerrarLimite();
    {
        Transacao t(conexao());
        ASSERT_TRUE(t.ativa());
        EXPECT_EQ(limites(), proprios) << "a transaction after the reads";
        EXPECT_FALSE(conexao().limitarLeituras(100, 200).ok()) << "not inside a transaction";
    }
    EXPECT_EQ(limites(), proprios);
}

// A disk that has no room (here the database's own size limit) or that takes
// no writes is named as such, not as a lost connection: the connection stays
// open and usable, and the write goes through once there is room.
TEST_P(Transacoes, ADiskWithoutRoomOrThatTakesNoWritesIsNamedAsSuch)
{
    const QString inserir = QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)");
    struct Caso
    {
        const char *nome;
        bool sqlite; // the engine the case runs on
        QString recusar; // what makes the disk refuse
        QString liberar; // and what gives room again
        TipoErro esperado;
    };
    const Caso casos[] = {
        { "full", true, QStringLiteral("PRAGMA max_page_count = 1"),
            QStringLiteral("PRAGMA max_page_count = 1073741823"), TipoErro::DiscoCheio },
        { "read-only", true, QStringLiteral("PRAGMA query_only = 1"),
            QStringLiteral("PRAGMA query_only = 0"), TipoErro::SomenteLeitura },
        { "read-only", false, QStringLiteral("SET default_transaction_read_only = on"),
            QStringLiteral("SET default_transaction_read_only = off"), TipoErro::SomenteLeitura },
    };
    for (const Caso &c : casos) {
        if (c.sqlite == postgres())
            continue;
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(conexao().executar(c.recusar).ok());
        ErroBanco erro;
        // The size limit holds back only a new page: the rows fill the last
        // one first.
        for (int i = 0; i < 10000 && erro.ok(); ++i)
            erro = conexao().executar(inserir, { 0 }).erro;
        EXPECT_EQ(erro.tipo, c.esperado) << erro.mensagem.toStdString();
        EXPECT_TRUE(erro.falhaDeDisco());
        EXPECT_TRUE(erro.passageira());
        EXPECT_TRUE(conexao().consultar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")).ok());
        ASSERT_TRUE(conexao().executar(c.liberar).ok());
        EXPECT_TRUE(conexao().executar(inserir, { 0 }).ok());
    }
}

// A SQLite disk without room in a program whose words are not English: the
// error's English message names the place in English ("free"), and the place
// for the program's own message is in its words ("livres"), never a mix.
TEST_P(Transacoes, ADiskWithoutRoomNamesItsPlaceInEnglishAndInTheProgramsWords)
{
    if (postgres())
        GTEST_SKIP() << "the place of a refused write is SQLite's";
    using platform::database::TextosOperador::Definir;
    using platform::database::TextosOperador::Texto;
    const std::pair<Texto, const char *> portugues[] = {
        { Texto::EspacoLivre, "|1 (|2 livres)" },
        { Texto::PastaDoBanco, "a pasta do banco de dados: |1" },
    };
    for (const auto &[texto, modelo] : portugues)
        Definir(texto, QString::fromUtf8(modelo));
    ASSERT_TRUE(conexao().executar(QStringLiteral("PRAGMA max_page_count = 1")).ok());
    ErroBanco erro;
    for (int i = 0; i < 10000 && erro.ok(); ++i)
        erro = conexao()
                   .executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 })
                   .erro;
    for (const auto &[texto, modelo] : portugues)
        Definir(texto, QString());
    ASSERT_TRUE(conexao().executar(QStringLiteral("PRAGMA max_page_count = 1073741823")).ok());
    ASSERT_EQ(erro.tipo, TipoErro::DiscoCheio) << erro.mensagem.toStdString();
    EXPECT_TRUE(erro.mensagem.contains(QStringLiteral("the database's folder: ")))
        << erro.mensagem.toStdString();
    EXPECT_TRUE(erro.mensagem.contains(QStringLiteral(" free)"))) << erro.mensagem.toStdString();
    EXPECT_FALSE(erro.mensagem.contains(QStringLiteral("livres"))) << erro.mensagem.toStdString();
    EXPECT_TRUE(erro.lugar.startsWith(QStringLiteral("a pasta do banco de dados: ")))
        << erro.lugar.toStdString();
    EXPECT_TRUE(erro.lugar.contains(QStringLiteral(" livres)"))) << erro.lugar.toStdString();
}

// A statement text runs again and again on one prepared statement: a schema
// change or a rollback through the connection must never leave one prepared
// for the tables as they were, nor a failure leave its text unusable.
TEST_P(Transacoes, PreparedStatementsFollowSchemaChangesRollbacksAndFailures)
{
    inserirPessoa();
    const QString todos = QStringLiteral("SELECT * FROM Pessoas WHERE Tipo = ?");
    auto campos = [&] {
        Registros r = conexao().consultar(todos, { 0 });
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(r.contagem(), 1);
        return r.campos();
    };
    const int antes = campos();
    exec(QStringLiteral("ALTER TABLE Pessoas ADD COLUMN Extra1 INTEGER"));
    EXPECT_EQ(campos(), antes + 1);
    {
        Transacao t(conexao());
        exec(QStringLiteral("ALTER TABLE Pessoas ADD COLUMN Extra2 INTEGER"));
        EXPECT_EQ(campos(), antes + 2);
    } // rolled back
    EXPECT_EQ(campos(), antes + 1);
    {
        Transacao t(conexao());
        {
            PontoDeSalvamento ponto(conexao());
            exec(QStringLiteral("ALTER TABLE Pessoas ADD COLUMN Extra3 INTEGER"));
            EXPECT_EQ(campos(), antes + 2);
        } // not released: undone
        EXPECT_EQ(campos(), antes + 1);
        EXPECT_TRUE(t.confirmar().ok());
    }

    // A table read through a kept statement can be dropped and made again
    // with another type.
    const QString umCodigo = QStringLiteral("SELECT Codigo FROM Passageira WHERE Codigo = ?");
    exec(QStringLiteral("CREATE TABLE Passageira (Codigo INTEGER NOT NULL PRIMARY KEY)"));
    const QString inserir = QStringLiteral("INSERT INTO Passageira (Codigo) VALUES (?)");
    exec(inserir, { 1 });
    EXPECT_FALSE(conexao().executar(inserir, { 1 }).ok()); // the key is taken
    exec(inserir, { 2 });
    EXPECT_EQ(valor(umCodigo, { 2 }).toInt(), 2);
    exec(QStringLiteral("DROP TABLE Passageira"));
    exec(QStringLiteral("CREATE TABLE Passageira (Codigo VARCHAR(5))"));
    exec(inserir, { QStringLiteral("a") });
    EXPECT_EQ(valor(umCodigo, { QStringLiteral("a") }).toString(), QStringLiteral("a"));

    // More statement texts than are kept: each still runs as written.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(valor(QStringLiteral("SELECT %1 + ?").arg(i), { 1 }).toInt(), i + 1) << i;
}

// Statements that fail inside a transaction (a key taken, a lock another
// session holds past the wait, as an office PC's long save does) and the
// rollback that follows: the statements the connection kept are freed on the
// server too, never left prepared there for the rest of the session (one more
// at every failure, the whole cache at every rollback), and the same texts run
// again afterwards.
TEST_P(Transacoes, AFailedTransactionLeavesNoStatementPreparedOnTheServer)
{
    const QString inserir = QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)");
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Tipo = ?");
    const QString mudar = QStringLiteral("UPDATE Pessoas SET Tipo = ? WHERE COD_PESSOA = ?");
    exec(inserir, { 1, 0 });
    Conexao escritorio;
    ASSERT_TRUE(escritorio.abrir(m_banco->parametros()).ok());
    struct Caso
    {
        const char *nome;
        bool bloqueio; // another session holds the table: the write's wait runs out
        bool ponto; // undone to a savepoint, then the transaction is confirmed
    };
    const Caso casos[] = {
        { "a key taken, rolled back", false, false },
        { "a key taken, back to a savepoint", false, true },
        { "a lock held past the wait, rolled back", true, false },
    };
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &texto) { avisos << texto; });
    const auto preparadosNoServidor = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    std::optional<int> preparadosDepoisDoPrimeiro;
    for (int rodada = 0; rodada < 3; ++rodada) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            if (c.bloqueio && !postgres())
                continue; // an SQLite file's write lock is the file's: no statement waits on it
            // Kept statements of a busy connection.
            EXPECT_EQ(valor(contar, { 0 }).toInt(), 1);
            ASSERT_TRUE(conexao().executar(mudar, { 0, 1 }).ok());
            if (c.bloqueio) {
                ASSERT_TRUE(escritorio.iniciarTransacao().ok());
                ASSERT_TRUE(
                    escritorio.executar(QStringLiteral("LOCK TABLE Pessoas IN EXCLUSIVE MODE"))
                        .ok());
            }
            Transacao t(conexao());
            ASSERT_TRUE(t.ativa());
            ASSERT_TRUE(conexao().limitarEsperaNaTransacao(100).ok());
            std::optional<PontoDeSalvamento> ponto;
            if (c.ponto)
                ponto.emplace(conexao());
            const Execucao falha = c.bloqueio ? conexao().executar(mudar, { 0, 1 })
                                              : conexao().executar(inserir, { 1, 0 });
            EXPECT_EQ(falha.erro.tipo, c.bloqueio ? TipoErro::TempoEsgotado : TipoErro::Unicidade)
                << falha.erro.mensagem.toStdString();
            if (c.ponto) {
                EXPECT_TRUE(ponto->voltar().ok());
                EXPECT_TRUE(conexao().executar(mudar, { 0, 1 }).ok());
                EXPECT_TRUE(t.confirmar().ok());
            } else {
                EXPECT_TRUE(t.desfazer().ok());
            }
            if (c.bloqueio) {
                ASSERT_TRUE(escritorio.desfazer().ok());
            }
            EXPECT_EQ(valor(contar, { 0 }).toInt(), 1);
            EXPECT_TRUE(conexao().executar(mudar, { 0, 1 }).ok());
        }
        if (!postgres())
            continue;
        // The cache fills again after each rollback; the server holds no
        // more than it, however many transactions failed.
        const int preparados = preparadosNoServidor();
        if (!preparadosDepoisDoPrimeiro)
            preparadosDepoisDoPrimeiro = preparados;
        EXPECT_EQ(preparados, *preparadosDepoisDoPrimeiro) << "after round " << rodada + 1;
    }
    qInstallMessageHandler(anterior);
    EXPECT_TRUE(avisos.filter(QStringLiteral("free statement")).isEmpty())
        << avisos.join(QLatin1Char('\n')).toStdString();
}

// A kept statement holds no read open once its rows are read: another
// connection's rows are seen by the next run, and on SQLite its checkpoint
// can empty the log.
TEST_P(Transacoes, AKeptStatementHoldsNoReadOpen)
{
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Tipo = ?");
    EXPECT_EQ(valor(contar, { 0 }).toInt(), 0);
    Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(
        outra.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 }).ok());
    if (!postgres()) {
        Registros ponto = outra.consultar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(ponto.ok());
        EXPECT_EQ(ponto.valor(0).toInt(), 0) << "the checkpoint was held up by a reader";
    }
    EXPECT_EQ(valor(contar, { 0 }).toInt(), 1);
}

PORTARIS_AMBOS_MOTORES(Transacoes);

// The TLS settings of a PostgreSQL connection reach the client library: the
// test server speaks no TLS, so every mode that demands it is refused, over
// TCP, where TLS applies.
TEST(ConexaoTls, TheModeAndTheCaFileDecideWhetherAPlainServerIsAccepted)
{
    auto servidor = BancoDeTeste::servidorPostgreSQL();
    if (!servidor) {
        if (BancoDeTeste::postgreSQLObrigatorio())
            FAIL() << "no PostgreSQL server for the test run";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    const QString porta = servidor->local.section(QLatin1Char(':'), -1);
    servidor->local = QStringLiteral("127.0.0.1:") + porta;
    servidor->banco = QStringLiteral("postgres");
    QTemporaryDir pasta;
    const QString ca = pasta.filePath(QStringLiteral("ca.pem"));
    QFile arquivo(ca);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const struct
    {
        const char *nome;
        QString provedor;
        QString modo;
        QString arquivoCA;
        bool abre;
        const char *mensagem;
    } casos[] = {
        { "default", QStringLiteral("SQLOLEDB.1"), QString(), QString(), true, "" },
        { "verify_full", QStringLiteral("SQLOLEDB.1"), QStringLiteral("verify-full"), ca, false,
            "SSL" },
        { "require", QStringLiteral("SQLOLEDB.1"), QStringLiteral("require"), QString(), false,
            "SSL" },
        { "provider_demands_tls", QStringLiteral("SQLNCLI11"), QStringLiteral("disable"), QString(),
            false, "SSL" },
        { "unknown_mode", QStringLiteral("SQLOLEDB.1"), QStringLiteral("sempre"), QString(), false,
            "unknown TLS mode" },
        { "ca_path_with_options", QStringLiteral("SQLOLEDB.1"), QStringLiteral("verify-full"),
            ca + QStringLiteral(";sslmode=disable"), false, "CA file" },
    };
    for (const auto &caso : casos) {
        ParametrosConexao p = *servidor;
        p.provedor = caso.provedor;
        p.exigirTls = caso.provedor.startsWith(QLatin1String("SQLNCLI"));
        p.modoTls = caso.modo;
        p.arquivoCA = caso.arquivoCA;
        Conexao c;
        const ErroBanco e = c.abrir(p);
        EXPECT_EQ(e.ok(), caso.abre) << caso.nome << ": " << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.contains(QLatin1String(caso.mensagem)))
            << caso.nome << ": " << e.mensagem.toStdString();
    }
}

// What a link's protection makes the programs log at their start.
TEST(ConexaoTls, OnlyALinkOverANetworkThatIsNotEncryptedAndVerifiedIsWarnedOf)
{
    const struct
    {
        ProtecaoLink link;
        const char *aviso; // a part of the line; null: none
    } casos[] = {
        { { false, false, false }, nullptr }, // a file, or the server's local socket
        { { true, false, false }, "is not encrypted" },
        { { true, true, false }, "certificate is not verified" },
        { { true, true, true }, nullptr },
    };
    for (const auto &caso : casos) {
        const QString aviso = caso.link.aviso();
        SCOPED_TRACE(aviso.toStdString());
        if (!caso.aviso) {
            EXPECT_TRUE(aviso.isEmpty());
            continue;
        }
        EXPECT_TRUE(aviso.contains(QLatin1String(caso.aviso)));
        // It says how to mend it, with the settings' own names.
        EXPECT_TRUE(aviso.contains(QLatin1String("\"DB SSL Mode\" to verify-full")));
        EXPECT_TRUE(aviso.contains(QLatin1String("\"DB CA File\"")));
    }
}

// The link as the server sees it: the test server speaks no TLS, so over
// TCP with the default mode the link is plain; through the server's local
// socket, and for a SQLite file, no network carries it.
TEST(ConexaoTls, TheLinksProtectionIsReadFromTheServer)
{
    auto servidor = BancoDeTeste::servidorPostgreSQL();
    if (!servidor) {
        if (BancoDeTeste::postgreSQLObrigatorio())
            FAIL() << "no PostgreSQL server for the test run";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    servidor->banco = QStringLiteral("postgres");
    const QString porta = servidor->local.section(QLatin1Char(':'), -1);
    for (const QString &local :
        QStringList { servidor->local, QStringLiteral("127.0.0.1:") + porta }) {
        SCOPED_TRACE(local.toStdString());
        ParametrosConexao p = *servidor;
        p.local = local;
        Conexao c;
        ASSERT_TRUE(c.abrir(p).ok());
        const auto protecao = c.protecaoLink();
        ASSERT_TRUE(protecao.ok()) << protecao.erro().mensagem.toStdString();
        const bool tcp = local.startsWith(QLatin1String("127."));
        EXPECT_EQ(protecao->rede, tcp);
        EXPECT_FALSE(protecao->cifrado);
        EXPECT_FALSE(protecao->verificado);
    }

    QTemporaryDir pasta;
    Conexao arquivo;
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = pasta.filePath(QStringLiteral("Portaris.db"));
    p.criarArquivo = true;
    ASSERT_TRUE(arquivo.abrir(p).ok());
    const auto protecao = arquivo.protecaoLink();
    ASSERT_TRUE(protecao.ok());
    EXPECT_FALSE(protecao->rede);
}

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

// ---- the file engine's journal ----

ParametrosConexao arquivoSQLite(const QString &arquivo)
{
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = arquivo;
    p.criarArquivo = true;
    return p;
}

QString pragma(Conexao &c, const char *nome)
{
    Registros r = c.consultar(QStringLiteral("PRAGMA ") + QLatin1String(nome));
    EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    return r.valor(0).toString();
}

// A file left in the rollback journal (an older tool, a copy) is turned into
// a write-ahead-log file by any program that opens it, with commits synced.
TEST(ConexaoSQLite, EveryOpeningSwitchesTheFileToTheWriteAheadLog)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    {
        Conexao c;
        ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
        EXPECT_EQ(pragma(c, "journal_mode"), QStringLiteral("wal"));
        EXPECT_EQ(pragma(c, "journal_mode = DELETE"), QStringLiteral("delete"));
        ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x INTEGER)")).ok());
    }
    Conexao c;
    ParametrosConexao p = arquivoSQLite(arquivo);
    p.criarArquivo = false;
    ASSERT_TRUE(c.abrir(p).ok());
    EXPECT_EQ(pragma(c, "journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(pragma(c, "synchronous"), QStringLiteral("2")) << "FULL";
    EXPECT_EQ(pragma(c, "foreign_keys"), QStringLiteral("1"));
}

// The rows the database file itself holds, without its write-ahead log:
// what a checkpoint has copied into it.
qint64 linhasNoArquivo(const QString &arquivo, const char *tabela)
{
    sqlite3 *db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(arquivo) + "?immutable=1";
    EXPECT_EQ(
        sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
        SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    qint64 n = -1;
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + tabela;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// A connection whose syncs run in the background commits without waiting for
// the disk (synchronous OFF, no checkpoint of its own); its thread syncs
// the log and copies it into the database file, at once when asked, and at
// the close. Another connection of the same file keeps the full syncs.
TEST(ConexaoSQLite, SyncsInTheBackgroundCopyTheLogIntoTheFileOnAThreadOfTheirOwn)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    {
        Conexao c;
        ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
        ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x INTEGER)")).ok());
        // A long interval: only the request below or the close syncs.
        ASSERT_TRUE(c.sincronizarEmSegundoPlano(3600000).ok());
        EXPECT_EQ(pragma(c, "synchronous"), QStringLiteral("0")) << "OFF";
        EXPECT_EQ(pragma(c, "wal_autocheckpoint"), QStringLiteral("0"));
        ASSERT_TRUE(c.sincronizarAgora());
        ASSERT_EQ(linhasNoArquivo(arquivo, "t"), 0) << "the table is in the file";
        Conexao outra;
        ParametrosConexao p = arquivoSQLite(arquivo);
        p.criarArquivo = false;
        ASSERT_TRUE(outra.abrir(p).ok());
        EXPECT_EQ(pragma(outra, "synchronous"), QStringLiteral("2")) << "FULL";
        outra.fechar();

        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO t VALUES (?)"), { i }).ok());
        EXPECT_EQ(linhasNoArquivo(arquivo, "t"), 0) << "still in the log only";
        ASSERT_TRUE(c.sincronizarAgora());
        EXPECT_EQ(linhasNoArquivo(arquivo, "t"), 3);
        ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO t VALUES (3)")).ok());
        // The close syncs and copies the last commits while the connection
        // still holds the file.
        c.fechar();
        EXPECT_TRUE(c.sincronizarAgora()) << "nothing left to sync";
    }
    EXPECT_EQ(linhasNoArquivo(arquivo, "t"), 4);
}

// Passes every file operation on to the system's VFS, and counts the syncs
// asked for on the thread that made it.
class SyncsDoFio
{
public:
    SyncsDoFio()
    {
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "syncs-do-fio";
        s_vfs.xOpen = &abrir;
        s_fio = std::this_thread::get_id();
        s_syncs = 0;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~SyncsDoFio() { sqlite3_vfs_unregister(&s_vfs); }
    SyncsDoFio(const SyncsDoFio &) = delete;
    SyncsDoFio &operator=(const SyncsDoFio &) = delete;

    static int syncs() { return s_syncs; }

private:
    // The system's methods of a kind of file, with the sync counted.
    static int abrir(
        sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *arquivo, int flags, int *saida)
    {
        const int rc = s_base->xOpen(s_base, nome, arquivo, flags, saida);
        if (rc != SQLITE_OK || !arquivo->pMethods)
            return rc;
        std::lock_guard<std::mutex> trava(s_trava);
        std::unique_ptr<sqlite3_io_methods> &contados = s_contados[arquivo->pMethods];
        if (!contados) {
            contados = std::make_unique<sqlite3_io_methods>(*arquivo->pMethods);
            contados->xSync = &sincronizar;
            s_originais[contados.get()] = arquivo->pMethods;
        }
        arquivo->pMethods = contados.get();
        return rc;
    }
    static int sincronizar(sqlite3_file *arquivo, int flags)
    {
        if (std::this_thread::get_id() == s_fio)
            ++s_syncs;
        const sqlite3_io_methods *original = nullptr;
        {
            std::lock_guard<std::mutex> trava(s_trava);
            original = s_originais.at(arquivo->pMethods);
        }
        return original->xSync(arquivo, flags);
    }

    static inline sqlite3_vfs *s_base = nullptr;
    static inline sqlite3_vfs s_vfs {};
    static inline std::thread::id s_fio;
    static inline std::atomic<int> s_syncs { 0 };
    static inline std::mutex s_trava;
    static inline std::map<const sqlite3_io_methods *, std::unique_ptr<sqlite3_io_methods>>
        s_contados;
    static inline std::map<const sqlite3_io_methods *, const sqlite3_io_methods *> s_originais;
};

// The writing thread of a connection that syncs in the background never
// waits on the disk: not at a commit, nor at the commit that starts the log
// anew once the syncing thread has copied it into the file. Its close leaves
// every commit in the file.
TEST(ConexaoSQLite, AConnectionThatSyncsInTheBackgroundNeverSyncsOnItsOwnThread)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    SyncsDoFio contador;
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x INTEGER)")).ok());
    ASSERT_TRUE(c.sincronizarEmSegundoPlano(3600000).ok());
    ASSERT_TRUE(c.sincronizarAgora());
    const int antes = SyncsDoFio::syncs();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO t VALUES (?)"), { i }).ok());
        ASSERT_TRUE(c.sincronizarAgora());
    }
    ASSERT_EQ(linhasNoArquivo(arquivo, "t"), 4) << "the log was copied each time";
    EXPECT_EQ(SyncsDoFio::syncs(), antes);
    ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO t VALUES (4)")).ok());
    EXPECT_EQ(SyncsDoFio::syncs(), antes);
    c.fechar();
    EXPECT_EQ(linhasNoArquivo(arquivo, "t"), 5);
}

// Where the log cannot be made the engine's own message comes back and the
// connection stays closed: never a file that silently blocks its writers.
TEST(ConexaoSQLite, AFileThatCannotKeepALogIsRefusedWithTheEnginesMessage)
{
    struct Caso
    {
        const char *nome;
        bool pastaSomenteLeitura;
    };
    for (const Caso caso : { Caso { "the log's name is taken by a folder", false },
             Caso { "the folder is read-only", true } }) {
        SCOPED_TRACE(caso.nome);
        // The super-user writes wherever it likes: no read-only folder for it.
        if (caso.pastaSomenteLeitura && ::geteuid() == 0)
            continue;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
        {
            Conexao c;
            ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
            ASSERT_EQ(pragma(c, "journal_mode = DELETE"), QStringLiteral("delete"));
            ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x INTEGER)")).ok());
        }
        if (caso.pastaSomenteLeitura)
            ASSERT_TRUE(QFile::setPermissions(pasta.path(),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
        else
            ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Portaris.db-wal")));
        Conexao c;
        const ErroBanco e = c.abrir(arquivoSQLite(arquivo));
        EXPECT_FALSE(e.ok());
        EXPECT_TRUE(e.mensagem.contains(QLatin1String("unable to open database file"))
            || e.mensagem.contains(QLatin1String("readonly database")))
            << e.mensagem.toStdString();
        EXPECT_FALSE(c.aberta());
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// SQLite says "database or disk is full" (or "disk I/O error") whichever
// file could not grow: the message names the place that failed. A write on
// a full disk names the database's folder and its room, never SQLite's
// temporary folder; under a file-size limit, at the opening or at a write,
// the limit; a read that sorts past it, the temporary folder.
TEST(ConexaoSQLite, AFullDiskOrAFileSizeLimitIsNamedWhereTheWriteFailed)
{
    const QString inserir = QStringLiteral("INSERT INTO t (x) VALUES (randomblob(20000))");
    const auto encher = [&](Conexao &c) {
        ErroBanco erro;
        for (int i = 0; i < 2000 && erro.ok(); ++i)
            erro = c.executar(inserir).erro;
        return erro;
    };
    const QString temporaria = QStringLiteral("SQLite's temporary folder");
    bool semRoot = false;
    {
        SCOPED_TRACE("the database's disk is full");
        QTemporaryDir raiz;
        const PastaPequena pequena(raiz.filePath(QStringLiteral("disco")), 512);
        if (pequena.montada()) {
            const QString arquivo = pequena.pasta() + QStringLiteral("/Portaris.db");
            Conexao c;
            ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
            ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x BLOB)")).ok());
            const ErroBanco erro = encher(c);
            EXPECT_TRUE(erro.falhaDeDisco()) << erro.mensagem.toStdString();
            EXPECT_TRUE(erro.mensagem.contains(
                QStringLiteral("the database's folder: ") + pequena.pasta() + QStringLiteral(" (")))
                << erro.mensagem.toStdString();
            EXPECT_FALSE(erro.mensagem.contains(temporaria)) << erro.mensagem.toStdString();
        } else {
            semRoot = true;
        }
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    {
        Conexao c;
        ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
        ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x BLOB)")).ok());
        ASSERT_TRUE(c.executar(inserir).ok());
    }
    ParametrosConexao existente = arquivoSQLite(arquivo);
    existente.criarArquivo = false;
    {
        SCOPED_TRACE("a write past a file-size limit of 64 KB");
        Conexao c;
        ASSERT_TRUE(c.abrir(existente).ok());
        const ArquivosLimitados limite(64 * 1024);
        const ErroBanco erro = encher(c);
        EXPECT_TRUE(erro.falhaDeDisco()) << erro.mensagem.toStdString();
        EXPECT_TRUE(erro.mensagem.contains(
            QStringLiteral("the file-size limit (ulimit -f) of 64 KB, in the database's folder: ")
            + pasta.path()))
            << erro.mensagem.toStdString();
        EXPECT_FALSE(erro.mensagem.contains(temporaria)) << erro.mensagem.toStdString();
    }
    {
        SCOPED_TRACE("a read that sorts past the limit");
        Conexao c;
        ASSERT_TRUE(c.abrir(existente).ok());
        const ArquivosLimitados limite(64 * 1024);
        const ErroBanco erro = c.percorrer(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 200000) SELECT i, printf('%0100d', i) AS t FROM n "
                           "ORDER BY t DESC"),
            {}, [](const auto &) { return true; });
        EXPECT_TRUE(erro.falhaDeDisco()) << erro.mensagem.toStdString();
        EXPECT_TRUE(erro.mensagem.contains(QStringLiteral("the file-size limit (ulimit -f)")))
            << erro.mensagem.toStdString();
        EXPECT_TRUE(erro.mensagem.contains(temporaria)) << erro.mensagem.toStdString();
    }
    {
        SCOPED_TRACE("the opening under a file-size limit of 1 KB");
        const ArquivosLimitados limite(1024);
        Conexao c;
        ErroBanco erro = c.abrir(existente);
        if (erro.ok())
            erro = encher(c);
        EXPECT_TRUE(
            erro.mensagem.contains(QStringLiteral("the file-size limit (ulimit -f) of 1 KB")))
            << erro.mensagem.toStdString();
        EXPECT_FALSE(erro.mensagem.contains(temporaria)) << erro.mensagem.toStdString();
    }
    if (semRoot)
        GTEST_SKIP() << "a small folder takes root to mount: the full disk's case was left out";
}

// Compaction on a write-ahead-log file: the rewritten pages reach the file,
// which shrinks, and the log is left empty.
TEST(ConexaoSQLite, CompactionShrinksTheFileAndEmptiesItsLog)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(arquivo)).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE t (x BLOB)")).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                          "FROM n WHERE i < 2000) "
                                          "INSERT INTO t SELECT randomblob(4000) FROM n"))
                    .ok());
    ASSERT_TRUE(c.executar(QStringLiteral("DELETE FROM t")).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).ok());
    const qint64 antes = QFileInfo(arquivo).size();
    ASSERT_GT(antes, 8'000'000);

    const ErroBanco e = c.compactar();
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_LT(QFileInfo(arquivo).size(), 100'000) << "was " << antes;
    EXPECT_EQ(QFileInfo(arquivo + QStringLiteral("-wal")).size(), 0);
    EXPECT_EQ(pragma(c, "journal_mode"), QStringLiteral("wal"));
}

// ---- statements kept on the engine's handle ----

// The same statement through QtSql's own statement object, bound as the
// connection binds (Dialeto::valorParaBanco): what the kept statements must
// match value for value.
Registros pelaQtSql(Conexao &c, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(c.banco());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.bindValue(int(i), c.dialeto().valorParaBanco(valores.at(i)));
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    return Registros::ler(q, c.motor());
}

void mesmasLinhas(const Registros &a, const Registros &b)
{
    ASSERT_TRUE(a.ok()) << a.erro().mensagem.toStdString();
    ASSERT_TRUE(b.ok()) << b.erro().mensagem.toStdString();
    ASSERT_EQ(a.campos(), b.campos());
    for (int i = 0; i < a.campos(); ++i)
        EXPECT_EQ(a.nomeCampo(i), b.nomeCampo(i));
    ASSERT_EQ(a.contagem(), b.contagem());
    for (int l = 0; l < a.contagem(); ++l) {
        for (int i = 0; i < a.campos(); ++i) {
            const QVariant &x = a.linhas().at(l).at(i), &y = b.linhas().at(l).at(i);
            EXPECT_EQ(x.typeId(), y.typeId())
                << "row " << l << ", " << a.nomeCampo(i).toStdString();
            EXPECT_EQ(x.isNull(), y.isNull())
                << "row " << l << ", " << a.nomeCampo(i).toStdString();
            EXPECT_EQ(x, y) << "row " << l << ", " << a.nomeCampo(i).toStdString();
        }
    }
}

// Every kind of value a program binds goes into the file as QtSql would put
// it (an integer stays an integer, a text a text: SQLite compares the two
// differently), and every stored kind reads back with the same type, name
// and value, NULL included.
TEST(ConexaoSQLite, KeptStatementsBindAndReadEveryValueAsQtSqlDoes)
{
    QTemporaryDir pasta;
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")))).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Valores (Caso INTEGER, V, I INTEGER, "
                                          "T VARCHAR(20), R DOUBLE, B BLOB, D DATETIME, "
                                          "Y BOOLEAN, \"Com Aspas\" INTEGER)"))
                    .ok());
    const QByteArray bytes("a\0b\xff", 4);
    const QVariantList valores { 7, qint64(1) << 40, QVariant::fromValue(uint(4000000000u)),
        QVariant::fromValue(qulonglong(12)), QVariant::fromValue(short(-3)), true, false, 2.5,
        QVariant::fromValue(1.25f), QStringLiteral("Jo\u00e3o \u2603"),
        QString(QStringLiteral("a\0b")), QString(QLatin1String("")), QString(), bytes,
        QByteArray(""), QByteArray(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)),
        QDate(2026, 6, 1), QTime(8, 5, 9), QDateTime(), QVariant(),
        QVariant::fromValue(QStringLiteral("42")), QString(128, u'y'), QString(129, u'z'),
        QString(QString(127, u'w') + QStringLiteral("\u00e9")),
        QString(QString(128, u'v') + QStringLiteral("\u00e9")) };
    const QString inserir = QStringLiteral("INSERT INTO Valores (Caso, V) VALUES (?, ?)");
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const Execucao e = c.executar(inserir, { int(i), valores.at(i) });
        ASSERT_TRUE(e.ok()) << i << ": " << e.erro.mensagem.toStdString();
        EXPECT_EQ(e.linhasAfetadas, 1);
        pelaQtSql(c, inserir, { int(i) + 1000, valores.at(i) });
    }
    mesmasLinhas(c.consultar(QStringLiteral("SELECT typeof(V), V FROM Valores WHERE Caso < ? "
                                            "ORDER BY Caso"),
                     { 1000 }),
        c.consultar(QStringLiteral("SELECT typeof(V), V FROM Valores WHERE Caso >= ? "
                                   "ORDER BY Caso"),
            { 1000 }));

    // Stored kinds read back, by a statement with values and by one without.
    ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO Valores (Caso, I, T, R, B, D, Y, "
                                          "\"Com Aspas\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     { 2000, 5, QStringLiteral("\u00e7\u00e3o"), 0.1, bytes,
                         QDateTime(QDate(2025, 1, 1), QTime(0, 0)), true, 3 })
                    .ok());
    for (const QString &sql :
        { QStringLiteral("SELECT * FROM Valores WHERE Caso >= ? ORDER BY Caso"),
            QStringLiteral("SELECT Caso AS \"Número\", I + ? AS Soma, * FROM Valores ORDER BY "
                           "Caso") }) {
        SCOPED_TRACE(sql.toStdString());
        mesmasLinhas(c.consultar(sql, { 0 }), pelaQtSql(c, sql, { 0 }));
    }
    const QString semValores = QStringLiteral("SELECT * FROM Valores ORDER BY Caso");
    mesmasLinhas(c.consultar(semValores), pelaQtSql(c, semValores, {}));
}

// What QtSql refuses a kept statement refuses too, with the engine's own
// words, and its text runs again once the cause is gone.
TEST(ConexaoSQLite, KeptStatementsRefuseWhatQtSqlRefusesAndRunAgainAfterAFailure)
{
    QTemporaryDir pasta;
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")))).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Chaves (Codigo INTEGER PRIMARY KEY, "
                                          "Nome VARCHAR(10) NOT NULL)"))
                    .ok());
    const QString inserir = QStringLiteral("INSERT INTO Chaves (Codigo, Nome) VALUES (?, ?)");
    struct Caso
    {
        const char *nome;
        QString sql;
        QVariantList valores;
        TipoErro esperado;
        const char *palavras; // in the message
    };
    const Caso casos[] = {
        { "two statements in one text", QStringLiteral("SELECT 1 WHERE 1 = ?; SELECT 2"), { 1 },
            TipoErro::Outro, "multiple statements" },
        { "fewer values than markers", inserir, { 9 }, TipoErro::Outro, "Parameter count" },
        { "more values than markers", inserir, { 9, QStringLiteral("x"), 3 }, TipoErro::Outro,
            "Parameter count" },
        { "a column that does not exist",
            QStringLiteral("SELECT Nada FROM Chaves WHERE Codigo = ?"), { 1 }, TipoErro::Outro,
            "no such column" },
        { "a key taken", inserir, { 1, QStringLiteral("b") }, TipoErro::Unicidade, "UNIQUE" },
        { "a required value left empty", inserir, { 2, QVariant() }, TipoErro::NaoNulo,
            "NOT NULL" },
    };
    ASSERT_TRUE(c.executar(inserir, { 1, QStringLiteral("a") }).ok());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Registros r = c.consultar(caso.sql, caso.valores);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.erro().tipo, caso.esperado) << r.erro().mensagem.toStdString();
        EXPECT_TRUE(r.erro().mensagem.contains(QLatin1String(caso.palavras)))
            << r.erro().mensagem.toStdString();
        EXPECT_EQ(c.ultimoErro().tipo, caso.esperado);
    }
    EXPECT_EQ(c.executar(inserir, { 1, QStringLiteral("b") }).erro.tipo, TipoErro::Unicidade);
    const Execucao depois = c.executar(inserir, { 2, QStringLiteral("b") });
    EXPECT_TRUE(depois.ok()) << depois.erro.mensagem.toStdString();
    EXPECT_TRUE(c.ultimoErro().ok());
    EXPECT_EQ(c.consultar(QStringLiteral("SELECT Nome FROM Chaves WHERE Codigo = ?"), { 2 })
                  .valor(0)
                  .toString(),
        QStringLiteral("b"));
    // A trailing semicolon and blanks are one statement.
    EXPECT_TRUE(
        c.consultar(QStringLiteral("SELECT Nome FROM Chaves WHERE Codigo = ? ;  "), { 2 }).ok());
}

// Which statements may stay prepared (rows read or changed) and which are
// reads, whatever the case and the blanks before them.
TEST(ComandoDeDados, TellsRowStatementsAndReadsApart)
{
    struct Caso
    {
        const char *sql;
        bool dados;
        bool leitura;
    };
    const Caso casos[] = {
        { "SELECT 1", true, true },
        { "  \n\tselect Nome FROM Pessoas", true, true },
        { "Select*", true, false },
        { "SELECT", true, false },
        { "insert into T values (1)", true, false },
        { "UPDATE T SET A = 1", true, false },
        { "delete FROM T", true, false },
        { "WITH x AS (SELECT 1) SELECT * FROM x", true, false },
        { "SELECTED", false, false },
        { "INSERTS", false, false },
        { "SELECT1", false, false },
        { "CREATE TABLE T (A)", false, false },
        { "PRAGMA user_version", false, false },
        { "", false, false },
        { "   ", false, false },
        { "SELEC", false, false },
        { "S\u00c9LECT 1", false, false },
        { "BEGIN", false, false },
    };
    for (const Caso &c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(comandoDeDados(sql), c.dados);
        EXPECT_EQ(leituraDeLinhas(sql), c.leitura);
    }
}

// A kept statement is found by where its text's characters are; once it is
// let go (a schema change empties the set, a failure drops the statement),
// another text made at the same place is that text's own statement, never
// the one that was kept there.
TEST(ConexaoSQLite, AKeptTextsPlaceServesNoOtherTextOnceItIsLetGo)
{
    QTemporaryDir pasta;
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")))).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE T (A INTEGER)")).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO T (A) VALUES (?)"), { 5 }).ok());
    const auto valor = [&](const QString &sql) {
        const Registros r = c.consultar(sql, { 5 });
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.ok() && !r.eof() ? r.valor(0).toInt() : -1;
    };
    struct Soltura
    {
        const char *nome;
        std::function<void(const QString &sql)> soltar;
    };
    const Soltura solturas[] = {
        { "a schema change",
            [&](const QString &) {
                ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE IF NOT EXISTS U (B)")).ok());
            } },
        { "a failure of the statement",
            [&](const QString &sql) {
                EXPECT_FALSE(c.consultar(sql, { 5, 6 }).ok());
            } },
    };
    for (const Soltura &s : solturas) {
        SCOPED_TRACE(s.nome);
        // One text changed in place once its statement is let go (nothing
        // else holds its characters then): the same place, the same length,
        // another statement.
        QString sql = QStringLiteral("SELECT 0 + A AS V FROM T WHERE A = ?");
        sql.detach();
        for (char16_t n = 1; n <= 4; ++n) {
            const QChar *antes = sql.constData();
            sql.data()[7] = QChar(char16_t(u'0' + n));
            ASSERT_EQ(sql.constData(), antes);
            EXPECT_EQ(valor(sql), n + 5);
            EXPECT_EQ(valor(sql), n + 5);
            s.soltar(sql);
        }
    }
}

// A statement text over characters its caller owns and writes other texts
// over (QString::fromRawData on a buffer): each text runs as it reads when
// it runs, asked for through the same string or a new one over the buffer,
// never as the statement an earlier text at that place was kept as.
TEST(ConexaoSQLite, ATextOverABufferItsOwnerWritesOverRunsAsItReadsEachTime)
{
    QTemporaryDir pasta;
    Conexao c;
    ASSERT_TRUE(c.abrir(arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")))).ok());
    QSqlDatabase qt = c.banco();
    ComandosPreparadosSQLite mantidos(handleSQLite(qt), 8);
    std::u16string buffer = u"SELECT 0 + ? AS V";
    const std::size_t digito = buffer.find(u'0');
    const auto sobre = [&] {
        return QString::fromRawData(
            reinterpret_cast<const QChar *>(buffer.data()), qsizetype(buffer.size()));
    };
    const auto valor = [&](const QString &sql) {
        const Registros r = mantidos.consultar(sql, { 5 });
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.ok() && !r.eof() ? r.valor(0).toInt() : -1;
    };
    const QString mesma = sobre();
    struct Caso
    {
        char16_t digito;
        bool outraString; // a new string over the buffer, else the same one
    };
    const Caso casos[] = {
        { u'1', false },
        { u'2', false },
        { u'1', true },
        { u'3', true },
        { u'3', false },
        { u'2', true },
        { u'1', false },
    };
    for (const Caso &caso : casos) {
        buffer[digito] = caso.digito;
        SCOPED_TRACE(QString::fromStdU16String(buffer).toStdString()
            + (caso.outraString ? " (another string)" : " (the same string)"));
        const QString sql = caso.outraString ? sobre() : mesma;
        ASSERT_EQ(sql.constData(), mesma.constData());
        EXPECT_EQ(valor(sql), int(caso.digito - u'0') + 5);
    }
    // Each text was kept as its own: another string of the same words
    // finds its statement whatever the buffer holds now.
    buffer[digito] = u'9';
    EXPECT_EQ(valor(QStringLiteral("SELECT 2 + ? AS V")), 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT 3 + ? AS V")), 8);
    EXPECT_EQ(mantidos.quantidade(), std::size_t(3));
}

// A transaction begun, committed or rolled back on the engine's handle fails
// as QtSql's own fails, in kind, words and code, and carries the
// connection's transactions as QtSql's does.
TEST(ConexaoSQLite, TransactionsOnTheHandleFailAsQtSqlsOwnFail)
{
    QTemporaryDir pasta;
    const ParametrosConexao p = arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")));
    Conexao c;
    ASSERT_TRUE(c.abrir(p).ok());
    QSqlDatabase qt = c.banco();
    ComandosPreparadosSQLite mantidos(handleSQLite(qt), 8);
    struct Caso
    {
        const char *nome;
        PassoTransacao passo;
        bool aberta; // a transaction is open before it
        std::function<bool()> pelaQtSql;
    };
    const Caso casos[] = {
        { "a commit with none open", PassoTransacao::Confirmar, false,
            [&] {
                return qt.commit();
            } },
        { "a rollback with none open", PassoTransacao::Desfazer, false,
            [&] {
                return qt.rollback();
            } },
        { "a begin inside one", PassoTransacao::Iniciar, true,
            [&] {
                return qt.transaction();
            } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.aberta) {
            ASSERT_EQ(mantidos.transacao(PassoTransacao::Iniciar).type(), QSqlError::NoError);
        }
        const QSqlError nosso = mantidos.transacao(caso.passo);
        ASSERT_FALSE(caso.pelaQtSql());
        const QSqlError dela = qt.lastError();
        EXPECT_EQ(nosso.type(), dela.type());
        EXPECT_EQ(nosso.driverText(), dela.driverText());
        EXPECT_EQ(nosso.databaseText(), dela.databaseText());
        EXPECT_EQ(nosso.nativeErrorCode(), dela.nativeErrorCode());
        if (caso.aberta) {
            ASSERT_EQ(mantidos.transacao(PassoTransacao::Desfazer).type(), QSqlError::NoError);
        }
    }

    // The connection's own: a commit is there for another connection, a
    // rollback leaves nothing, and a transaction begun by hand makes the
    // next begin fail with QtSql's words.
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Linhas (A INTEGER)")).ok());
    Conexao outra;
    ASSERT_TRUE(outra.abrir(p).ok());
    const auto linhas = [&] {
        return outra.consultar(QStringLiteral("SELECT COUNT(*) AS n FROM Linhas"))
            .inteiro(QStringLiteral("n"));
    };
    for (const bool confirma : { true, false }) {
        SCOPED_TRACE(confirma ? "commit" : "rollback");
        const qint64 antes = linhas();
        ASSERT_TRUE(c.iniciarTransacao().ok());
        ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO Linhas (A) VALUES (?)"), { 1 }).ok());
        EXPECT_EQ(linhas(), antes);
        ASSERT_TRUE((confirma ? c.confirmar() : c.desfazer()).ok());
        EXPECT_FALSE(c.emTransacao());
        EXPECT_EQ(linhas(), antes + (confirma ? 1 : 0));
    }
    ASSERT_TRUE(qt.transaction());
    const ErroBanco dentro = c.iniciarTransacao();
    EXPECT_FALSE(dentro.ok());
    EXPECT_EQ(dentro.mensagem,
        QStringLiteral("cannot start a transaction within a transaction Unable to begin "
                       "transaction"));
    EXPECT_FALSE(c.emTransacao());
    EXPECT_TRUE(qt.rollback());
}

// A table changed by another connection (another program on the same file)
// is read as it is now through a statement kept before the change.
TEST(ConexaoSQLite, AKeptStatementSeesAnotherConnectionsSchemaChange)
{
    QTemporaryDir pasta;
    const ParametrosConexao p = arquivoSQLite(pasta.filePath(QStringLiteral("Portaris.db")));
    Conexao c, outra;
    ASSERT_TRUE(c.abrir(p).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Mudada (A INTEGER)")).ok());
    ASSERT_TRUE(c.executar(QStringLiteral("INSERT INTO Mudada (A) VALUES (?)"), { 1 }).ok());
    const QString todos = QStringLiteral("SELECT * FROM Mudada WHERE A = ?");
    EXPECT_EQ(c.consultar(todos, { 1 }).campos(), 1);
    ASSERT_TRUE(outra.abrir(p).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("ALTER TABLE Mudada ADD COLUMN Nova INTEGER")).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("UPDATE Mudada SET Nova = ?"), { 5 }).ok());
    Registros r = c.consultar(todos, { 1 });
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    ASSERT_EQ(r.campos(), 2);
    EXPECT_EQ(r.nomeCampo(1), QStringLiteral("Nova"));
    EXPECT_EQ(r.inteiro(QStringLiteral("Nova")), 5);
}

// The statements a PostgreSQL connection keeps prepared on its own session
// bind every kind of value as QtSql's driver binds it and read every kind of
// column back with the type, value and name the driver gives: NULLs, dates,
// days and times, texts beyond Latin-1, bytes, numbers of every size; by a
// statement with values and by one without.
TEST_P(Transacoes, KeptStatementsBindAndReadEveryValueAsQtSqlDoes)
{
    if (!postgres())
        GTEST_SKIP() << "SQLite's are compared by ConexaoSQLite";
    exec(QStringLiteral("CREATE TABLE Tipos (Caso INTEGER, I INTEGER, G BIGINT, P SMALLINT, "
                        "N NUMERIC(12, 3), R DOUBLE PRECISION, F REAL, T VARCHAR(20), X TEXT, "
                        "Y BOOLEAN, B BYTEA, D TIMESTAMP, DZ TIMESTAMPTZ, DI DATE, H TIME)"));
    const QByteArray bytes("a\0b\xff", 4);
    const QList<QVariantList> linhas {
        { 7, qint64(1) << 40, QVariant::fromValue(short(-3)), 2.5, 0.1, QVariant::fromValue(1.25f),
            QStringLiteral("Jo\u00e3o \u2603"), QString(QLatin1String("")), true, bytes,
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)),
            QDateTime(QDate(2026, 6, 1), QTime(8, 5, 9)), QDate(2026, 6, 1), QTime(8, 5, 9) },
        { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant() },
        { QVariant::fromValue(qint64(-5)), QVariant::fromValue(uint(4000000000u)), 0, -1.5, 1e300,
            0.0, QString(), QStringLiteral("a'b\"c? $1"), false, QByteArray(), QDateTime(),
            QDateTime(QDate(2025, 12, 31), QTime(0, 0)), QDate(), QTime() },
    };
    const QString inserir = QStringLiteral("INSERT INTO Tipos (Caso, I, G, P, N, R, F, T, X, Y, B, "
                                           "D, DZ, DI, H) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Execucao e = conexao().executar(inserir, QVariantList { int(i) } + linhas.at(i));
        ASSERT_TRUE(e.ok()) << i << ": " << e.erro.mensagem.toStdString();
        EXPECT_EQ(e.linhasAfetadas, 1);
        pelaQtSql(conexao(), inserir, QVariantList { int(i) + 1000 } + linhas.at(i));
    }
    const QString colunas = QStringLiteral("I, G, P, N, R, F, T, X, Y, B, D, DZ, DI, H");
    mesmasLinhas(
        conexao().consultar(
            QStringLiteral("SELECT %1 FROM Tipos WHERE Caso < ? ORDER BY Caso").arg(colunas),
            { 1000 }),
        conexao().consultar(
            QStringLiteral("SELECT %1 FROM Tipos WHERE Caso >= ? ORDER BY Caso").arg(colunas),
            { 1000 }));
    for (const QString &sql : { QStringLiteral("SELECT * FROM Tipos WHERE Caso >= ? ORDER BY Caso"),
             QStringLiteral("SELECT Caso AS \"N\u00famero\", I + ? AS Soma, NULL AS Nada, * FROM "
                            "Tipos ORDER BY Caso") }) {
        SCOPED_TRACE(sql.toStdString());
        mesmasLinhas(conexao().consultar(sql, { 0 }), pelaQtSql(conexao(), sql, { 0 }));
    }
    const QString semValores = QStringLiteral("SELECT * FROM Tipos ORDER BY Caso");
    mesmasLinhas(conexao().consultar(semValores), pelaQtSql(conexao(), semValores, {}));
}

// A statement the connection kept after the server ended its session (a
// restart, an administrator): it fails as a lost connection, and once the
// connection is open again, at once or by its owner, the same texts are
// prepared on the new session and run there, reads and writes.
TEST_P(Transacoes, KeptStatementsRunOnTheSessionOpenedAfterTheServerEndedTheLastOne)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no session to end";
    const QString sessao = QStringLiteral("SELECT pg_backend_pid() AS p WHERE 1 = ?");
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Tipo = ?");
    const QString inserir = QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)");
    const QString semValores = QStringLiteral("SELECT COUNT(*) FROM Pessoas");
    struct Caso
    {
        const char *nome;
        bool deImediato; // definirReabertura: the statement that finds it gone opens it again
    };
    const Caso casos[]
        = { { "opened again at once", true }, { "opened again by its owner", false } };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Conexao c;
        ASSERT_TRUE(c.abrir(m_banco->parametros()).ok());
        int reaberturas = 0;
        if (caso.deImediato)
            c.definirReabertura([&](const ErroBanco &, const ErroBanco &r) {
                EXPECT_TRUE(r.ok()) << r.mensagem.toStdString();
                ++reaberturas;
            });
        const qint64 antes = c.consultar(sessao, { 1 }).inteiro(QStringLiteral("p"));
        const int pessoas = c.consultar(contar, { 0 }).valor(0).toInt();
        ASSERT_TRUE(c.executar(inserir, { 0 }).ok());
        ASSERT_TRUE(c.consultar(semValores).ok());
        ASSERT_TRUE(valor(
            QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)"), { antes })
                        .toBool());

        Registros r = c.consultar(contar, { 0 });
        if (!caso.deImediato) {
            EXPECT_EQ(r.erro().tipo, TipoErro::ConexaoPerdida) << r.erro().mensagem.toStdString();
            EXPECT_EQ(c.consultar(semValores).erro().tipo, TipoErro::ConexaoPerdida);
            EXPECT_EQ(c.executar(inserir, { 0 }).erro.tipo, TipoErro::ConexaoPerdida);
            ASSERT_TRUE(c.reabrir().ok());
            r = c.consultar(contar, { 0 });
        }
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(r.valor(0).toInt(), pessoas + 1);
        EXPECT_EQ(reaberturas, caso.deImediato ? 1 : 0);
        EXPECT_NE(c.consultar(sessao, { 1 }).inteiro(QStringLiteral("p")), antes);
        const Execucao escrita = c.executar(inserir, { 0 });
        EXPECT_TRUE(escrita.ok()) << escrita.erro.mensagem.toStdString();
        EXPECT_EQ(c.consultar(semValores).valor(0).toInt(), pessoas + 2);
    }
}

// The server's process that holds a session stops (SIGSTOP: what a paused
// machine, a stalled disk or a path that drops packets looks like to the
// client): its link stays open, the server enforces none of its bounds, and
// every call on the session would wait for ever. Each kind of call fails
// within our own bound as a lost connection, the session is given up and
// not opened again at once (a server that does not answer would keep the
// try waiting as long); once the server answers, the owner opens it again
// and the same calls run. Without the bound the call returns only when the
// process goes on, 20 s later, with its own result.
TEST_P(Transacoes, ACallTheServerLeavesUnansweredFailsWithinOurBoundAndGivesTheSessionUp)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite file has no server to stop";
    const QString sessao = QStringLiteral("SELECT pg_backend_pid() AS p WHERE 1 = ?");
    struct Caso
    {
        const char *nome;
        int limiteRespostaMs; // the connection's bound; 0: the statement limit's
        int leiturasMs; // a bound of reads around the call (limitarLeituras); 0: none
        std::function<ErroBanco(Conexao &)> chamada;
    };
    const Caso casos[] = {
        { "a kept read", 300, 0,
            [](Conexao &c) {
                return c
                    .consultar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Tipo = ?"), { 0 })
                    .erro();
            } },
        { "a write", 300, 0,
            [](Conexao &c) {
                return c.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 })
                    .erro;
            } },
        { "a transaction's start", 300, 0,
            [](Conexao &c) {
                return c.iniciarTransacao();
            } },
        { "a commit", 300, 0,
            [](Conexao &c) {
                // Begun before the stop (see below), ended during it.
                return c.confirmar();
            } },
        { "a statement through QtSql", 300, 0,
            [](Conexao &c) {
                return c.executar(QStringLiteral("SELECT 1; SELECT 2")).erro;
            } },
        { "a read of a bounded decision", 0, 400,
            [](Conexao &c) {
                return c
                    .consultar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Tipo = ?"), { 1 })
                    .erro();
            } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ParametrosConexao p = m_banco->parametros();
        p.limiteRespostaMs = caso.limiteRespostaMs;
        Conexao c;
        ASSERT_TRUE(c.abrir(p).ok());
        std::vector<std::pair<ErroBanco, ErroBanco>> avisos;
        c.definirReabertura([&](const ErroBanco &perda, const ErroBanco &reabertura) {
            avisos.emplace_back(perda, reabertura);
        });
        const pid_t processo = pid_t(c.consultar(sessao, { 1 }).inteiro(QStringLiteral("p")));
        ASSERT_GT(processo, 0);
        if (QLatin1String(caso.nome) == QLatin1String("a commit")) {
            ASSERT_TRUE(c.iniciarTransacao().ok());
        }
        if (caso.leiturasMs > 0) {
            ASSERT_TRUE(c.limitarLeituras(100, caso.leiturasMs).ok());
        }

        // The process goes on after 20 s whatever happens, or at once once
        // the call has come back.
        std::mutex trava;
        std::condition_variable feito;
        bool voltou = false;
        ASSERT_EQ(::kill(processo, SIGSTOP), 0);
        std::thread retomar([&] {
            std::unique_lock l(trava);
            feito.wait_for(l, std::chrono::seconds(20), [&] { return voltou; });
            ::kill(processo, SIGCONT);
        });
        const ErroBanco e = caso.chamada(c);
        {
            const std::lock_guard l(trava);
            voltou = true;
        }
        feito.notify_one();
        retomar.join();
        if (caso.leiturasMs > 0)
            c.encerrarLimite();

        EXPECT_EQ(e.tipo, TipoErro::ConexaoPerdida) << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.contains(
            QStringLiteral("did not answer within %1 ms")
                .arg(caso.leiturasMs > 0 ? caso.leiturasMs + ParametrosConexao::MargemRespostaMs
                                         : caso.limiteRespostaMs)))
            << e.mensagem.toStdString();
        EXPECT_FALSE(c.aberta()) << "the session is given up";
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos.front().first.mensagem, e.mensagem);
        EXPECT_FALSE(avisos.front().second.ok()) << "not opened again at once";
        EXPECT_EQ(c.consultar(sessao, { 1 }).erro().tipo, TipoErro::ConexaoPerdida)
            << "a later statement does not try the silent server on its own";

        ASSERT_TRUE(Conexao::servidorAceita(c.parametros(), 5));
        ASSERT_TRUE(c.reabrir().ok());
        const Registros r = c.consultar(sessao, { 1 });
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_NE(r.inteiro(QStringLiteral("p")), qint64(processo));
        EXPECT_TRUE(c.executar(QStringLiteral("SELECT 1; SELECT 2")).ok());
    }
}

// A TCP relay to the test's server that can fall silent: while it passes it
// carries each connection to the server; once silent, the links it carried
// are cut and every new connection is taken and never answered (what a
// server under SIGSTOP or a path that drops packets looks like to a client
// that connects).
class ReleSilenciavel
{
public:
    explicit ReleSilenciavel(quint16 portaServidor)
        : m_portaServidor(portaServidor)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = endereco(0);
        socklen_t tamanho = sizeof a;
        if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_escuta, 16) != 0
            || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &tamanho) != 0
            || ::pipe2(m_acordar, O_CLOEXEC) != 0)
            return;
        m_porta = ntohs(a.sin_port);
        m_laco = std::thread([this] { laco(); });
    }
    ~ReleSilenciavel()
    {
        mudar([this] { m_fim = true; });
        if (m_laco.joinable())
            m_laco.join();
        for (int fd : { m_escuta, m_acordar[0], m_acordar[1] })
            if (fd >= 0)
                ::close(fd);
    }
    ReleSilenciavel(const ReleSilenciavel &) = delete;
    ReleSilenciavel &operator=(const ReleSilenciavel &) = delete;

    quint16 porta() const { return m_porta; }
    // Returns once the links carried so far are cut.
    void calar()
    {
        mudar([this] { m_calado = true; });
    }
    void passar()
    {
        mudar([this] { m_calado = false; });
    }
    // Connections taken while silent.
    int caladas() const { return m_caladas; }
    // Those of them their clients still hold open.
    int presasAbertas()
    {
        std::lock_guard l(m_trava);
        int abertas = 0;
        for (int fd : m_presas) {
            pollfd p { fd, POLLRDHUP, 0 };
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
                ++abertas;
        }
        return abertas;
    }

private:
    static sockaddr_in endereco(quint16 porta)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(porta);
        return a;
    }
    // The change is made by the relay's thread, between two of its polls.
    void mudar(const std::function<void()> &mudanca)
    {
        std::unique_lock l(m_trava);
        mudanca();
        const quint64 pedido = ++m_pedidos;
        if (!m_laco.joinable())
            return;
        (void)!::write(m_acordar[1], "x", 1);
        m_feito.wait(l, [&] { return m_atendidos >= pedido; });
    }
    static bool escreverTudo(int fd, const char *dados, ssize_t n)
    {
        while (n > 0) {
            const ssize_t escritos = ::send(fd, dados, size_t(n), MSG_NOSIGNAL);
            if (escritos <= 0)
                return false;
            dados += escritos;
            n -= escritos;
        }
        return true;
    }
    void laco()
    {
        std::vector<std::pair<int, int>> pares; // the client's link, the server's
        const auto fecharTudo = [](auto &lista, auto fechar) {
            for (auto &item : lista)
                fechar(item);
            lista.clear();
        };
        const auto fecharPar = [](const std::pair<int, int> &p) {
            ::close(p.first);
            ::close(p.second);
        };
        for (;;) {
            {
                std::lock_guard l(m_trava);
                if (m_calado)
                    fecharTudo(pares, fecharPar);
                else
                    fecharTudo(m_presas, [](int fd) { ::close(fd); });
                if (m_atendidos != m_pedidos) {
                    m_atendidos = m_pedidos;
                    m_feito.notify_all();
                }
                if (m_fim)
                    break;
            }
            std::vector<pollfd> fds { { m_escuta, POLLIN, 0 }, { m_acordar[0], POLLIN, 0 } };
            for (const auto &[cliente, servidor] : pares) {
                fds.push_back({ cliente, POLLIN, 0 });
                fds.push_back({ servidor, POLLIN, 0 });
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[1].revents) {
                char lixo[64];
                (void)!::read(m_acordar[0], lixo, sizeof lixo);
            }
            for (size_t i = pares.size(); i-- > 0;) {
                for (int lado = 0; lado < 2; ++lado) {
                    if (!fds[2 + 2 * i + lado].revents)
                        continue;
                    const int de = lado == 0 ? pares[i].first : pares[i].second;
                    const int para = lado == 0 ? pares[i].second : pares[i].first;
                    char dados[65536];
                    const ssize_t n = ::recv(de, dados, sizeof dados, 0);
                    if (n <= 0 || !escreverTudo(para, dados, n)) {
                        fecharPar(pares[i]);
                        pares.erase(pares.begin() + qsizetype(i));
                        break;
                    }
                }
            }
            if (fds[0].revents) {
                const int cliente = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
                if (cliente < 0)
                    continue;
                std::lock_guard l(m_trava);
                if (m_calado) {
                    m_presas.push_back(cliente);
                    ++m_caladas;
                    continue;
                }
                const int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in a = endereco(m_portaServidor);
                if (servidor < 0
                    || ::connect(servidor, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
                    ::close(cliente);
                    if (servidor >= 0)
                        ::close(servidor);
                    continue;
                }
                pares.emplace_back(cliente, servidor);
            }
        }
        fecharTudo(pares, fecharPar);
        std::lock_guard l(m_trava);
        fecharTudo(m_presas, [](int fd) { ::close(fd); });
    }

    const quint16 m_portaServidor;
    int m_escuta = -1;
    int m_acordar[2] = { -1, -1 };
    quint16 m_porta = 0;
    std::mutex m_trava;
    std::condition_variable m_feito;
    quint64 m_pedidos = 0;
    quint64 m_atendidos = 0;
    bool m_calado = false;
    bool m_fim = false;
    std::vector<int> m_presas; // taken while silent
    std::atomic<int> m_caladas = 0;
    std::thread m_laco;
};

// The fixture's server reached through a relay the test can silence, with an
// application whose events run the reopening's timer.
struct AtravesDoRele
{
    explicit AtravesDoRele(ParametrosConexao p)
        : servidor(std::move(p))
        , rele(portaDoServidor(servidor))
    {
        static int argc = 1;
        static char programa[] = "tst_database";
        static char *argv[] = { programa, nullptr };
        if (!QCoreApplication::instance())
            aplicacao.emplace(argc, argv);
    }
    ParametrosConexao parametros() const
    {
        ParametrosConexao p = servidor;
        p.local = QStringLiteral("127.0.0.1:%1").arg(rele.porta());
        return p;
    }
    // Opens the connection through the relay; a test calls it under
    // ASSERT_NO_FATAL_FAILURE, the connection outliving neither the relay nor
    // the application.
    void abrir(Conexao &c)
    {
        ASSERT_NE(rele.porta(), 0) << "the relay did not listen";
        const ErroBanco aberta = c.abrir(parametros());
        ASSERT_TRUE(aberta.ok()) << aberta.mensagem.toStdString();
    }
    static quint16 portaDoServidor(const ParametrosConexao &p)
    {
        const qsizetype doisPontos = p.local.lastIndexOf(QLatin1Char(':'));
        return doisPontos < 0 ? quint16(5432) : p.local.mid(doisPontos + 1).toUShort();
    }

    std::optional<QCoreApplication> aplicacao;
    ParametrosConexao servidor;
    ReleSilenciavel rele;
};

// Runs the thread's events (the connection's own timer among them) until
// the condition holds, for at most a generous bound.
bool esperarEventos(const std::function<bool()> &condicao)
{
    QElapsedTimer desde;
    desde.start();
    while (!condicao()) {
        if (desde.elapsed() > 60000)
            return false;
        QEventLoop laco;
        QTimer::singleShot(20, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}

// A connection to the fixture's server through a relay the test silences,
// its session's process read by `sessao`; a SQLite file has no server to
// fall silent. The reopening's timer runs on the test thread's events.
class ReaberturaNoSilencio : public Transacoes
{
protected:
    void SetUp() override
    {
        Transacoes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!postgres())
            GTEST_SKIP() << "a SQLite file has no server to fall silent";
        via.emplace(m_banco->parametros());
        ASSERT_NO_FATAL_FAILURE(via->abrir(c));
    }
    void TearDown() override
    {
        c.fechar();
        via.reset();
        Transacoes::TearDown();
    }
    // The server speaks again: the session is opened again, a new one.
    void reabertaAoFalar(qint64 antes)
    {
        rele().passar();
        ASSERT_TRUE(esperarEventos([&] { return !c.perdida(); }));
        const Registros r = c.consultar(sessao, { 1 });
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_NE(r.inteiro(QStringLiteral("p")), antes);
    }

    ReleSilenciavel &rele() { return via->rele; }

    const QString sessao = QStringLiteral("SELECT pg_backend_pid() AS p WHERE 1 = ?");
    std::optional<AtravesDoRele> via;
    Conexao c;
};

// A try to open the lost session again that the server keeps waiting (it
// takes the connection and never answers) holds the statement that made it
// for the try's own bound. The statements after it do not try again on
// their own, each of them would wait as long: they fail at once as a lost
// connection while the timer tries on a thread of its own, and the session
// is opened again once the server takes it.
TEST_P(ReaberturaNoSilencio, AReopeningTryTheServerKeepsWaitingIsNotMadeAgainByTheStatementsAfterIt)
{
    std::vector<std::pair<ErroBanco, ErroBanco>> avisos;
    c.definirReabertura([&](const ErroBanco &perda, const ErroBanco &reabertura) {
        avisos.emplace_back(perda, reabertura);
    });
    const qint64 antes = c.consultar(sessao, { 1 }).inteiro(QStringLiteral("p"));
    ASSERT_GT(antes, 0);

    rele().calar();
    EXPECT_EQ(c.consultar(sessao, { 1 }).erro().tipo, TipoErro::ConexaoPerdida);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_FALSE(avisos.front().second.ok()) << "the silent server kept the try waiting";
    EXPECT_EQ(rele().caladas(), 1);
    // The timer asks on a thread, which the silent server keeps waiting as
    // long; by then a statement could have tried again many times over.
    ASSERT_TRUE(esperarEventos([&] { return avisos.size() >= 2; }));
    EXPECT_FALSE(avisos.back().second.ok());
    const size_t avisosAntes = avisos.size();
    const std::pair<const char *, std::function<ErroBanco()>> chamadas[] = {
        { "a kept read",
            [&] {
                return c.consultar(sessao, { 1 }).erro();
            } },
        { "a write",
            [&] {
                return c.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 })
                    .erro;
            } },
        { "a transaction's start",
            [&] {
                return c.iniciarTransacao();
            } },
        { "a statement through QtSql",
            [&] {
                return c.executar(QStringLiteral("SELECT 1; SELECT 2")).erro;
            } },
    };
    for (const auto &[nome, chamada] : chamadas) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(chamada().tipo, TipoErro::ConexaoPerdida);
    }
    EXPECT_EQ(avisos.size(), avisosAntes)
        << "a statement after the slow try tried the silent server again";

    ASSERT_NO_FATAL_FAILURE(reabertaAoFalar(antes));
    EXPECT_TRUE(avisos.back().second.ok());
}

// The statement that finds the session lost waits for it to open again no
// longer than the connection's owner allows now (a program that serves
// doors: what is left of the oldest waiting card's time), however long the
// server keeps the opening waiting; the opening goes on on a thread of its
// own, and once the server takes it the session is the connection's again.
TEST_P(ReaberturaNoSilencio, AReopeningHoldsTheStatementThatMadeItNoLongerThanItsOwnerAllows)
{
    std::vector<ErroBanco> tentativas;
    c.definirReabertura(
        [&](const ErroBanco &, const ErroBanco &reabertura) { tentativas.push_back(reabertura); });
    // Far below the opening's own wait for the server (EsperaReaberturaS).
    constexpr qint64 kEsperaMs = 300;
    constexpr qint64 kMargemMs = 1200;
    static_assert(kEsperaMs + kMargemMs < Conexao::EsperaReaberturaS * 1000);
    c.definirEsperaReabertura([] { return kEsperaMs; });
    const qint64 antes = c.consultar(sessao, { 1 }).inteiro(QStringLiteral("p"));
    ASSERT_GT(antes, 0);

    rele().calar();
    QElapsedTimer desde;
    desde.start();
    EXPECT_EQ(c.consultar(sessao, { 1 }).erro().tipo, TipoErro::ConexaoPerdida);
    EXPECT_LE(desde.elapsed(), kEsperaMs + kMargemMs) << "the statement waited for the opening";
    ASSERT_EQ(tentativas.size(), 1u);
    EXPECT_FALSE(tentativas.front().ok());
    EXPECT_TRUE(c.perdida());

    ASSERT_NO_FATAL_FAILURE(reabertaAoFalar(antes));
    EXPECT_TRUE(tentativas.back().ok());
}

// The owner's close is not held by an opening the silent server keeps
// waiting: the opening is given up, its thread closes what it opened once
// the server's wait is over, and the closed connection stays closed.
TEST_P(ReaberturaNoSilencio, TheOwnersCloseDoesNotWaitForAnOpeningTheServerKeepsWaiting)
{
    c.definirReabertura([](const ErroBanco &, const ErroBanco &) {});
    c.definirEsperaReabertura([] { return qint64(0); });
    rele().calar();
    EXPECT_EQ(c.consultar(sessao, { 1 }).erro().tipo, TipoErro::ConexaoPerdida);
    ASSERT_TRUE(esperarEventos([&] { return rele().presasAbertas() > 0; }))
        << "no opening reached the silent server";
    const int emCurso = rele().presasAbertas();

    c.fechar();
    EXPECT_EQ(rele().presasAbertas(), emCurso) << "the close waited for the opening to end";
    EXPECT_TRUE(esperarEventos([&] { return rele().presasAbertas() == 0; }))
        << "the opening given up never closed its link";
    rele().passar();
    EXPECT_FALSE(c.aberta());
    EXPECT_FALSE(c.consultar(sessao, { 1 }).ok()) << "a statement undid the owner's close";
}

PORTARIS_AMBOS_MOTORES(ReaberturaNoSilencio);

// A text of several statements, which a prepared statement cannot hold, runs
// through QtSql's plain query as before: every statement of it.
TEST_P(Transacoes, ATextOfSeveralStatementsRunsThemAll)
{
    if (!postgres())
        GTEST_SKIP() << "SQLite's driver refuses several statements in one text";
    inserirPessoa();
    const Execucao varios = conexao().executar(
        QStringLiteral("UPDATE Pessoas SET Tipo = 1; UPDATE Pessoas SET Tipo = Tipo + 1"));
    EXPECT_TRUE(varios.ok()) << varios.erro.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Tipo) FROM Pessoas")).toInt(), 2);
}

// Reads sent together ahead of their callers answer each caller as its own
// read would, new statements and kept ones alike, without a round trip of
// their own; a write in between lets every waiting answer go (the next
// read sees the write); a batch with a failing statement answers nothing
// ahead, and each read then runs alone with its own error. On SQLite
// nothing is sent ahead and every read runs as before.
TEST_P(Transacoes, ReadsSentTogetherAnswerAsEachAloneAndNoneAfterAWrite)
{
    inserirPessoa();
    inserirPessoa();
    const QString porTipo = QStringLiteral("SELECT COUNT(*) AS n FROM Pessoas WHERE Tipo = ?");
    const QString todas = QStringLiteral("SELECT COUNT(*) AS n FROM Pessoas");
    const QString falha = QStringLiteral("SELECT Nenhuma FROM Pessoas WHERE Tipo = ?");
    // One of them kept already, the other new to the session.
    EXPECT_EQ(conexao().consultar(porTipo, { 0 }).inteiro(QStringLiteral("n")), 2);
    const qint64 antes = conexao().leiturasAntecipadas();
    conexao().anteciparLeituras([&] {
        EXPECT_TRUE(conexao().consultar(porTipo, { 0 }).vazio()) << "only noted";
        (void)conexao().consultar(porTipo, { 1 });
        (void)conexao().consultar(todas);
    });
    EXPECT_EQ(conexao().leiturasAntecipadas() - antes, postgres() ? 3 : 0);
    EXPECT_EQ(conexao().consultar(porTipo, { 1 }).inteiro(QStringLiteral("n")), 0);
    EXPECT_EQ(conexao().consultar(porTipo, { 0 }).inteiro(QStringLiteral("n")), 2);
    inserirPessoa();
    EXPECT_EQ(conexao().consultar(todas).inteiro(QStringLiteral("n")), 3) << "read after the write";

    conexao().anteciparLeituras([&] {
        (void)conexao().consultar(todas);
        (void)conexao().consultar(falha, { 0 });
    });
    EXPECT_EQ(conexao().leiturasAntecipadas() - antes, postgres() ? 4 : 0)
        << "the read before the failed one answered ahead, none after it";
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
    EXPECT_EQ(conexao().consultar(todas).inteiro(QStringLiteral("n")), 4);
    const Registros r = conexao().consultar(falha, { 0 });
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(conexao().consultar(porTipo, { 0 }).inteiro(QStringLiteral("n")), 4)
        << "the session is sound after the failed batch";
    conexao().esquecerAntecipadas();

    // Under a lock another session holds, the read that cannot have it fails
    // in the batch with its reason, which answers its caller: the lock is
    // not waited for twice.
    if (!postgres())
        return;
    Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("BEGIN")).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("LOCK TABLE Pessoas IN ACCESS EXCLUSIVE MODE")).ok());
    ASSERT_TRUE(conexao().limitarLeituras(200, 4000).ok());
    const qint64 sobLock = conexao().leiturasAntecipadas();
    conexao().anteciparLeituras([&] { (void)conexao().consultar(todas); });
    EXPECT_EQ(conexao().leiturasAntecipadas() - sobLock, 1);
    const Registros presa = conexao().consultar(todas);
    conexao().encerrarLimite();
    EXPECT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
    EXPECT_EQ(presa.erro().tipo, TipoErro::TempoEsgotado) << presa.erro().mensagem.toStdString();
}

// A connection's observer (a measuring tool's) sees what the connection
// sends: reads sent together once, when they go, whether or not their
// answers are asked for, and not again when an answer is taken; a read
// alone as it runs; a transaction's begin and end.
TEST_P(Transacoes, TheObserverSeesWhatIsSentOnceWhenItIsSent)
{
    struct Vistos final : ObservadorComandos
    {
        void comando(const QString &sql, const QVariantList &) override
        {
            passos << QStringLiteral("alone ") + sql;
        }
        void juntos(const std::vector<std::pair<QString, QVariantList>> &leituras) override
        {
            for (const auto &[sql, valores] : leituras)
                passos << QStringLiteral("together ") + sql;
        }
        void transacao(PassoTransacao passo) override
        {
            passos << (passo == PassoTransacao::Iniciar ? QStringLiteral("begin")
                                                        : QStringLiteral("end"));
        }
        QStringList passos;
    } vistos;
    inserirPessoa();
    const QString porTipo = QStringLiteral("SELECT COUNT(*) AS n FROM Pessoas WHERE Tipo = ?");
    const QString todas = QStringLiteral("SELECT COUNT(*) AS n FROM Pessoas");
    conexao().definirObservador(&vistos);
    conexao().anteciparLeituras([&] {
        (void)conexao().consultar(porTipo, { 0 });
        (void)conexao().consultar(todas);
    });
    EXPECT_EQ(conexao().consultar(porTipo, { 0 }).inteiro(QStringLiteral("n")), 1);
    conexao().esquecerAntecipadas();
    EXPECT_EQ(conexao().consultar(todas).inteiro(QStringLiteral("n")), 1);
    ASSERT_TRUE(conexao().iniciarTransacao().ok());
    ASSERT_TRUE(conexao().confirmar().ok());
    conexao().definirObservador(nullptr);
    const QStringList esperados = postgres()
        ? QStringList { QStringLiteral("together ") + porTipo, QStringLiteral("together ") + todas,
              QStringLiteral("alone ") + todas, QStringLiteral("begin"), QStringLiteral("end") }
        : QStringList { QStringLiteral("alone ") + porTipo, QStringLiteral("alone ") + todas,
              QStringLiteral("begin"), QStringLiteral("end") };
    EXPECT_EQ(vistos.passos, esperados);
}

// Reads sent together with a bound of their own wait for another session's
// lock no longer than it, even on a connection that waits for ever: the
// read that cannot have the lock answers with the lock's error, the reads
// before it with their rows, and the session keeps its own wait for the
// statements after them.
TEST_P(Transacoes, ReadsSentTogetherWithABoundWaitNoLongerForALock)
{
    if (!postgres())
        GTEST_SKIP() << "nothing is sent ahead on SQLite";
    inserirPessoa();
    ParametrosConexao parametros = m_banco->parametros();
    parametros.esperaBloqueioMs = 0;
    parametros.limiteComandoMs = 60000;
    Conexao paciente;
    ASSERT_TRUE(paciente.abrir(parametros).ok());
    exec(QStringLiteral("CREATE TABLE Travada (A INTEGER)"));
    const QString livre = QStringLiteral("SELECT COUNT(*) AS n FROM Pessoas");
    const QString presa = QStringLiteral("SELECT COUNT(*) AS n FROM Travada WHERE A = ?");
    Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("BEGIN")).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("LOCK TABLE Travada IN ACCESS EXCLUSIVE MODE")).ok());
    paciente.anteciparLeituras(
        [&] {
            (void)paciente.consultar(livre);
            (void)paciente.consultar(presa, { 1 });
        },
        200);
    EXPECT_EQ(paciente.leiturasAntecipadas(), 2);
    EXPECT_EQ(paciente.consultar(livre).inteiro(QStringLiteral("n")), 1);
    const Registros travada = paciente.consultar(presa, { 1 });
    EXPECT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
    EXPECT_EQ(travada.erro().codigo, QStringLiteral("55P03"))
        << travada.erro().mensagem.toStdString();
    EXPECT_EQ(paciente.consultar(QStringLiteral("SHOW lock_timeout")).valor(0).toString(),
        QStringLiteral("0"));
    EXPECT_EQ(paciente.consultar(presa, { 1 }).inteiro(QStringLiteral("n")), 0);
}

// A transaction begun with a bound of its own (on the server in the same
// round trip as its begin) waits for another session's lock no longer than
// it, even on a connection that waits for ever, and ends as any other: its
// rollback undoes, its commit keeps, and the session keeps its own wait
// after it.
TEST_P(Transacoes, ATransactionBegunWithABoundWaitsNoLongerForALock)
{
    inserirPessoa();
    ParametrosConexao parametros = m_banco->parametros();
    parametros.esperaBloqueioMs = postgres() ? 0 : 60000;
    parametros.limiteComandoMs = 60000;
    Conexao paciente;
    ASSERT_TRUE(paciente.abrir(parametros).ok());
    const QString mudar = QStringLiteral("UPDATE Pessoas SET Tipo = ?");
    if (postgres()) {
        Conexao outra;
        ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
        ASSERT_TRUE(outra.executar(QStringLiteral("BEGIN")).ok());
        ASSERT_TRUE(outra.executar(QStringLiteral("LOCK TABLE Pessoas IN EXCLUSIVE MODE")).ok());
        {
            Transacao t(paciente, 200);
            ASSERT_TRUE(t.ativa()) << t.erro().mensagem.toStdString();
            const Execucao presa = paciente.executar(mudar, { 7 });
            EXPECT_EQ(presa.erro.codigo, QStringLiteral("55P03"))
                << presa.erro.mensagem.toStdString();
        }
        EXPECT_FALSE(paciente.emTransacao());
        EXPECT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
        EXPECT_EQ(paciente.consultar(QStringLiteral("SHOW lock_timeout")).valor(0).toString(),
            QStringLiteral("0"));
    }
    {
        Transacao t(paciente, 200);
        ASSERT_TRUE(t.ativa()) << t.erro().mensagem.toStdString();
        ASSERT_TRUE(paciente.executar(mudar, { 3 }).ok());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Tipo) FROM Pessoas")).toInt(), 0) << "rolled back";
    Transacao t(paciente, 200);
    ASSERT_TRUE(t.ativa()) << t.erro().mensagem.toStdString();
    ASSERT_TRUE(paciente.executar(mudar, { 4 }).ok());
    ASSERT_TRUE(t.confirmar().ok());
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Tipo) FROM Pessoas")).toInt(), 4);
}

// Another station changes a table a kept statement reads (an update of the
// schema): the statement's next run outside a transaction reads the table as
// it is now, with values or without.
TEST_P(Transacoes, AKeptStatementSeesAnotherSessionsSchemaChange)
{
    if (!postgres())
        GTEST_SKIP() << "ConexaoSQLite.AKeptStatementSeesAnotherConnectionsSchemaChange";
    exec(QStringLiteral("CREATE TABLE Mudada (A INTEGER)"));
    exec(QStringLiteral("INSERT INTO Mudada (A) VALUES (?)"), { 1 });
    const QString comValores = QStringLiteral("SELECT * FROM Mudada WHERE A = ?");
    const QString semValores = QStringLiteral("SELECT * FROM Mudada");
    EXPECT_EQ(conexao().consultar(comValores, { 1 }).campos(), 1);
    EXPECT_EQ(conexao().consultar(semValores).campos(), 1);
    Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("ALTER TABLE Mudada ADD COLUMN Nova INTEGER")).ok());
    ASSERT_TRUE(outra.executar(QStringLiteral("UPDATE Mudada SET Nova = ?"), { 5 }).ok());
    for (const Registros &r :
        { conexao().consultar(comValores, { 1 }), conexao().consultar(semValores) }) {
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        ASSERT_EQ(r.campos(), 2);
        EXPECT_EQ(r.nomeCampo(1), QStringLiteral("nova"));
        EXPECT_EQ(r.inteiro(QStringLiteral("Nova")), 5);
    }
}

} // namespace
} // namespace teste
