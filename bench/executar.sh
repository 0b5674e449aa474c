#!/usr/bin/env bash
# Runs the benchmarks against both engines.
#   bench/executar.sh [decisao] [build dir] [options]    the decision (fixtures made once)
#   bench/executar.sh distante [build dir] [options]    the decision through a delaying relay
#   bench/executar.sh partida [build dir] [options]     the start's configuration through that relay
#   bench/executar.sh polling [build dir] [options]     the polling loop
#   bench/executar.sh fila [build dir] [options]        the template queue
#   bench/executar.sh relatorio [build dir] [options]   a million-row report into a PDF
#   bench/executar.sh exportacao [build dir] [options]  a million records into an export file
#   bench/executar.sh visitantes [build dir] [options]  the visitor search and save
#   bench/executar.sh layouts [build dir] [options]     moving between export layouts
#   bench/executar.sh rastreamento [build dir] [options] the panel's search and the tracking reports
#   bench/executar.sh presenca [build dir] [options]    the presence and inactive-employee reports
#   bench/executar.sh contagem [build dir] [options]    the access count reports over a month
#   bench/executar.sh rep [build dir] [options]         a company's resync with the REP manager
#   bench/executar.sh eventos [build dir] [options]     the events report over a month
#   bench/executar.sh visitas [build dir] [options]     the registered visits over a month
#   bench/executar.sh auditoria [build dir] [options]   the audit-trail report over a month
#   bench/executar.sh refeicoes [build dir] [options]   the meal rows to CSV and workbook files
#   bench/executar.sh coleta [build dir] [records]    a full diskette's records stored
#   bench/executar.sh parar                              stop the bench's server
# The SQLite fixture is a file in the cache folder; the PostgreSQL fixture is
# a database on a private server of the bench's own, started on first use and
# left running so that later runs find the fixture (stop it with "parar").
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PORTARIS_BENCH_CACHE:-$HOME/.cache/portaris-bench}"
estado="$cache/pg"
servidor="$raiz/tests/database/servidor-pg.sh"

if [ "${1:-}" = parar ]; then
    bash "$servidor" stop "$estado"
    exit 0
fi

# The first word names the benchmark; none runs the decision's.
case "${1:-}" in
polling | fila | exportacao | visitantes | relatorio | rastreamento | presenca | contagem | eventos | visitas | auditoria | refeicoes)
    programa="bench_$1"
    shift
    ;;
decisao)
    programa=bench_decisao
    shift
    ;;
distante)
    programa=bench_decisao_distante
    shift
    ;;
partida)
    programa=bench_partida_distante
    shift
    ;;
coleta)
    programa=bench_ColetaDisquete
    shift
    ;;
layouts)
    programa=bench_LayoutsExportacao
    shift
    ;;
rep)
    programa=bench_SincronizacaoRep
    shift
    ;;
*) programa=bench_decisao ;;
esac
build="$raiz/build"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    build="$1"
    shift
fi
mkdir -p "$cache"

vivo() {
    [ -f "$estado/conexao.env" ] || return 1
    # shellcheck disable=SC1091
    . "$estado/conexao.env"
    [ -S "$PORTARIS_TEST_PGHOST/.s.PGSQL.$PORTARIS_TEST_PGPORT" ]
}
vivo || bash "$servidor" start "$estado"
# shellcheck disable=SC1091
. "$estado/conexao.env"

export PORTARIS_BENCH_CACHE="$cache"
export PORTARIS_BENCH_PGHOST="$PORTARIS_TEST_PGHOST:$PORTARIS_TEST_PGPORT"
export PORTARIS_BENCH_PGUSER="$PORTARIS_TEST_PGUSER"
export QT_QPA_PLATFORM=offscreen
exec "$build/bin/$programa" "$@"
