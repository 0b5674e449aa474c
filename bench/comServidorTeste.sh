#!/usr/bin/env bash
# Runs a benchmark against the PostgreSQL server ctest starts for its run
# (the "postgresql" fixture), for the smoke forms of the benchmarks that
# need a server.
#   comServidorTeste.sh <the fixture's conexao.env> <benchmark> [options]
set -euo pipefail

info="${1:?conexao.env of the test server}"
shift
# shellcheck disable=SC1090
. "$info"
export PORTARIS_BENCH_PGHOST="$PORTARIS_TEST_PGHOST:$PORTARIS_TEST_PGPORT"
export PORTARIS_BENCH_PGUSER="$PORTARIS_TEST_PGUSER"
export QT_QPA_PLATFORM=offscreen
exec "$@"
