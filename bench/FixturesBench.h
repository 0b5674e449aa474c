#pragma once

// Where the benchmarks keep their fixtures: the cache folder, and the
// PostgreSQL server that bench/executar.sh starts and names.

#include <Conexao.h>

#include <QDir>

#include <optional>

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

} // namespace bench
