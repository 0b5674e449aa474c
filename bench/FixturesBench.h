#pragma once

// Where the benchmarks keep their fixtures: the cache folder, and the
// PostgreSQL server that bench/executar.sh starts and names.

#include <Conexao.h>
#include <CriacaoBanco.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace bench {

// PORTARIS_BENCH_CACHE, else ~/.cache/portaris-bench.
inline QString pastaCache()
{
    return qEnvironmentVariable(
        "PORTARIS_BENCH_CACHE", QDir::homePath() + QStringLiteral("/.cache/portaris-bench"));
}

// The database of that name on the server of PORTARIS_BENCH_PGHOST, as
// PORTARIS_BENCH_PGUSER; none when no server is named.
inline std::optional<platform::database::ParametrosConexao> servidorPostgreSQL(const QString &banco)
{
    if (qEnvironmentVariable("PORTARIS_BENCH_PGHOST").isEmpty())
        return std::nullopt;
    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("PostgreSQL");
    p.local = qEnvironmentVariable("PORTARIS_BENCH_PGHOST");
    p.usuario = qEnvironmentVariable("PORTARIS_BENCH_PGUSER");
    p.banco = banco;
    return p;
}

// The clock of the timed parts, and a span of it in microseconds.
using Relogio = std::chrono::steady_clock;
inline double microssegundos(Relogio::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The engines a benchmark runs on, by name: "sqlite", the file of that name
// in the cache folder (made when missing); "postgresql", the database of that
// name, when a server is named.
inline QList<std::pair<QString, platform::database::ParametrosConexao>> motoresDoBench(
    const QString &arquivo, const QString &banco)
{
    const QString cache = pastaCache();
    QDir().mkpath(cache);
    platform::database::ParametrosConexao sqlite;
    sqlite.provedor = QStringLiteral("SQLite");
    sqlite.local = cache + QLatin1Char('/') + arquivo;
    QList<std::pair<QString, platform::database::ParametrosConexao>> motores {
        { QStringLiteral("sqlite"), sqlite }
    };
    if (auto servidor = servidorPostgreSQL(banco))
        motores.append({ QStringLiteral("postgresql"), *servidor });
    return motores;
}

// A field of this process's /proc status in MB: "VmRSS:" the resident
// memory, "VmHWM:" its peak.
inline double memoria(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith(campo))
            return linha.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The peak goes back to the current size (Linux: writing 5 to clear_refs).
inline void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// One statement of a fixture, its time written to the error output; false
// with the reason in erro.
inline bool passoFixture(platform::database::Conexao &c, const QString &sql, QString &erro,
    const QVariantList &valores = {})
{
    QElapsedTimer t;
    t.start();
    const platform::database::Execucao e = c.executar(sql, valores);
    if (!e.ok()) {
        erro = e.erro.mensagem + QStringLiteral(" in: ") + sql.left(160);
        return false;
    }
    std::fprintf(
        stderr, "fixture: %.1f s  %s\n", double(t.elapsed()) / 1000.0, qPrintable(sql.left(70)));
    return true;
}

// "INSERT ... SELECT <colunas> FROM <1..n as i>" in the engine's own form.
inline QString serie(
    platform::database::Motor m, qint64 n, const QString &insercao, const QString &colunas)
{
    return m == platform::database::Motor::SQLite
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< %1) %2 SELECT %3 FROM n")
              .arg(n)
              .arg(insercao, colunas)
        : QStringLiteral("%2 SELECT %3 FROM generate_series(1, %1) AS n(i)")
              .arg(n)
              .arg(insercao, colunas);
}

// Rows of n generated numbers i = 1..n, in each engine's own form: the text
// before the statement, and its FROM.
inline QString numerosGerados(platform::database::Motor motor, qint64 n)
{
    return motor == platform::database::Motor::SQLite ? QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                                            .arg(n)
                                                      : QString();
}
inline QString deGerados(platform::database::Motor motor, qint64 n)
{
    return motor == platform::database::Motor::SQLite
        ? QStringLiteral(" FROM n")
        : QStringLiteral(" FROM generate_series(1, %1) AS n(i)").arg(n);
}

// Opens a fixture kept between runs, making it first when pronto says it is
// missing or incomplete: a SQLite file is made again; an incomplete
// PostgreSQL database is left for the operator to drop. False with the
// reason in erro.
inline bool abrirFixture(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros,
    const std::function<bool(platform::database::Conexao &)> &pronto,
    const std::function<bool(platform::database::Conexao &, QString &)> &gerar, QString &erro)
{
    using namespace platform::database;
    ParametrosConexao p = parametros;
    // Making the records takes minutes on the server: no statement limit.
    p.limiteComandoMs = 0;
    if (motorDoProvedor(p.provedor) == Motor::PostgreSQL) {
        if (const ErroBanco e = criarBancoPostgreSQL(p); !e.ok()) {
            erro = e.mensagem;
            return false;
        }
    } else {
        p.criarArquivo = true;
    }
    if (const ErroBanco e = conexao.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    if (pronto(conexao))
        return true;
    conexao.fechar();
    if (motorDoProvedor(p.provedor) == Motor::SQLite) {
        QFile::remove(p.local);
    } else {
        erro = QStringLiteral("the PostgreSQL database %1 exists but is incomplete: drop it")
                   .arg(p.banco);
        if (Conexao teste; teste.abrir(p).ok()
            && teste.consultar(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.tables "
                                              "WHERE table_schema = 'public'"))
                    .inteiro(QStringLiteral("n"))
                > 0)
            return false;
        erro.clear();
    }
    if (const ErroBanco e = conexao.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    return gerar(conexao, erro);
}

// The same, complete when the row Parametros.Nome = marca exists.
inline bool abrirFixture(platform::database::Conexao &conexao,
    const platform::database::ParametrosConexao &parametros, const QString &marca,
    const std::function<bool(platform::database::Conexao &, QString &)> &gerar, QString &erro)
{
    const auto pronto = [&marca](platform::database::Conexao &c) {
        const platform::database::Registros r
            = c.consultar(QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"), { marca });
        return r.ok() && !r.vazio();
    };
    return abrirFixture(conexao, parametros, pronto, gerar, erro);
}

} // namespace bench
