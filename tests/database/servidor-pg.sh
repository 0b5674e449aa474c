#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server of one test run.
#   servidor-pg.sh start <folder> [portaris-db]   writes <folder>/conexao.env
#   servidor-pg.sh stop <folder>
# Given the portaris-db tool, the start also prepares the databases the tests
# copy theirs from.
# The server runs as an unprivileged user (it refuses root): "postgres" when
# this runs as root, else the calling user. It listens on a Unix socket in its
# own data folder and on a free loopback port. The data folder goes under
# TMPDIR (default /tmp); keep that path short, as the socket's full path must
# fit in about 100 characters.
set -euo pipefail

acao="${1:?start or stop}"
pasta="${2:?state folder}"
ferramenta="${3:-}"
info="$pasta/conexao.env"
# The user that must give his password, and that password (a server of one
# test run, on loopback only).
usuario_senha=portaris_senha
senha_teste=senha-do-teste
bin="${PORTARIS_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}"

como_servidor() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

parar() {
    [ -f "$info" ] || return 0
    local dados
    dados="$(sed -n 's/^PORTARIS_TEST_PGDATA=//p' "$info")"
    if [ -n "$dados" ] && [ -d "$dados" ]; then
        como_servidor "$bin/pg_ctl" -D "$dados/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$dados"
    fi
    rm -f "$info"
    rm -rf "$pasta/modelos"
}

porta_livre() {
    local p
    for _ in $(seq 1 50); do
        p=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

# The databases every test copies its own from, made once per run by the
# build's portaris-db: templates on the server and SQLite files in
# <folder>/modelos. A test program run without this fixture builds its
# schema itself.
preparar_modelos() {
    local ferramenta="$1" porta="$2" usuario="$3"
    local modelos="$pasta/modelos"
    rm -rf "$modelos"
    mkdir -p "$modelos"
    local pids=() log="$modelos/portaris-db.log"
    "$ferramenta" create --engine sqlite --location "$modelos/atual.db" >>"$log" 2>&1 & pids+=($!)
    "$ferramenta" create --engine sqlite --version 1.9.0 --location "$modelos/inicial.db" >>"$log" 2>&1 & pids+=($!)
    PORTARIS_DB_USER="$usuario" "$ferramenta" create --engine postgresql \
        --location "127.0.0.1:$porta" --database portaris_modelo_atual >>"$log" 2>&1 & pids+=($!)
    PORTARIS_DB_USER="$usuario" "$ferramenta" create --engine postgresql --version 1.9.0 \
        --location "127.0.0.1:$porta" --database portaris_modelo_inicial >>"$log" 2>&1 & pids+=($!)
    local falhou=0
    for p in "${pids[@]}"; do
        wait "$p" || falhou=1
    done
    if [ "$falhou" -ne 0 ]; then
        cat "$log" >&2
        return 1
    fi
    echo "$modelos"
}

iniciar() {
    [ -x "$bin/initdb" ] || { echo "servidor-pg: no PostgreSQL server binaries in '$bin'" >&2; exit 1; }
    mkdir -p "$pasta"
    parar
    local dados usuario
    dados="$(mktemp -d "${TMPDIR:-/tmp}/portaris-pg.XXXXXX")"
    usuario="$(id -un)"
    if [ "$(id -u)" -eq 0 ]; then
        usuario=postgres
        chown postgres: "$dados"
    fi
    chmod 700 "$dados"
    como_servidor "$bin/initdb" -D "$dados/data" -U "$usuario" --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 >"$dados/initdb.log" 2>&1 \
        || { cat "$dados/initdb.log" >&2; rm -rf "$dados"; exit 1; }
    # One user must give his password, for the tests of a wrong one; the
    # server trusts every other.
    local hba="$dados/data/pg_hba.conf"
    {
        printf 'host all %s 127.0.0.1/32 scram-sha-256\n' "$usuario_senha"
        printf 'local all %s scram-sha-256\n' "$usuario_senha"
        cat "$hba"
    } >"$hba.novo"
    cat "$hba.novo" >"$hba" && rm -f "$hba.novo"
    local porta
    # The tests run three at a time per core, each with a few connections
    # (its own, the program's under test, the one that copies its database).
    for _ in 1 2 3 4 5; do
        porta="$(porta_livre)"
        if como_servidor "$bin/pg_ctl" -D "$dados/data" -l "$dados/server.log" -w -t 60 \
            -o "-p $porta -k $dados -h 127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
            start >/dev/null; then
            como_servidor "$bin/psql" -h "$dados" -p "$porta" -U "$usuario" -d postgres -qX \
                -c "CREATE ROLE $usuario_senha LOGIN PASSWORD '$senha_teste'" >/dev/null || {
                como_servidor "$bin/pg_ctl" -D "$dados/data" -m immediate stop >/dev/null 2>&1 || true
                rm -rf "$dados"
                exit 1
            }
            local modelos=""
            if [ -n "$ferramenta" ]; then
                modelos="$(preparar_modelos "$ferramenta" "$porta" "$usuario")" || {
                    como_servidor "$bin/pg_ctl" -D "$dados/data" -m immediate stop >/dev/null 2>&1 || true
                    rm -rf "$dados"
                    exit 1
                }
            fi
            printf 'PORTARIS_TEST_PGHOST=%s\nPORTARIS_TEST_PGPORT=%s\nPORTARIS_TEST_PGUSER=%s\nPORTARIS_TEST_PGDATA=%s\nPORTARIS_TEST_MODELOS=%s\nPORTARIS_TEST_PGUSER_SENHA=%s\nPORTARIS_TEST_PGSENHA=%s\n' \
                "$dados" "$porta" "$usuario" "$dados" "$modelos" "$usuario_senha" "$senha_teste" >"$info"
            echo "servidor-pg: PostgreSQL on port $porta, socket in $dados${modelos:+, prepared databases in $modelos}"
            return 0
        fi
    done
    cat "$dados/server.log" >&2 || true
    rm -rf "$dados"
    exit 1
}

case "$acao" in
    start) iniciar ;;
    stop) parar ;;
    *) echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac
