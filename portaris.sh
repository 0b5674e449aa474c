#!/usr/bin/env bash
# Entry point for building, testing and running Portaris.
#   ./portaris.sh build   install what is missing, configure and build
#   ./portaris.sh test    build, then run every test (fails on any failure)
#   ./portaris.sh demo    build, prepare the demo site and run its script on the monitor
#   ./portaris.sh demo admin   the same, running the administration program
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${PORTARIS_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

setup() {
    bash "$root/tools/setup.sh"
}

# The compiler cache is shared by every clone of the project on this machine:
# paths under the clone's root are hashed relative to it and the working
# folder is left out, so a fresh clone (CI's) reuses what another one built.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# With the tests' precompiled header (on unless -DPORTARIS_PCH_TESTES=OFF)
# the cache hashes the precompiled file a batch reads instead of refusing
# the batch.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# Every test batch reads the tests' precompiled header (about 160 MB): the
# cache keeps its hash by file identity instead of hashing it once per batch
# (half a second each, most of a warm build's compile time otherwise).
export CCACHE_INODECACHE="${CCACHE_INODECACHE:-true}"
# Room for a few builds of the whole tree (debug line tables included).
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
# The resource compiler stamps each file with its modification time, which a
# fresh clone sets to the moment of the checkout: every resource would compile
# anew in each clone. Nothing reads the embedded times back.
export QT_RCC_SOURCE_DATE_OVERRIDE="${QT_RCC_SOURCE_DATE_OVERRIDE:-1}"

build() {
    setup
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build_dir" --parallel "$jobs"
}

run_tests() {
    build
    export QT_QPA_PLATFORM=offscreen
    # ctest starts a private PostgreSQL server for the run: a database test
    # that cannot reach it fails instead of skipping.
    export PORTARIS_REQUIRE_PG=1
    # Most tests spend most of their time waiting (on the simulator's real
    # time, on the database server, on their own timers) and each program
    # runs its cases in one process, so eight parts run at a time per core
    # (a 2-core machine runs sixteen and its processors are still idle more
    # than half the time; never more than 32 at once).
    local partes=$((jobs * 8))
    [ "$partes" -le 32 ] || partes=32
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$partes" --no-tests=error
}

# The monitor on the demo site: a SQLite database under demo-home (made on the
# first run, put aside and made again when it holds an older demo's site)
# with six simulated terminals in communication mode 2, and the settings
# store beside it. Each run makes the site ready for the script again (time
# zones around the present hour, the last run's records gone), starts the
# simulator with the script, then the monitor: on a display it opens its
# windows and asks for the operator's logon; without one it runs offscreen
# and its trace lines go to the terminal. The run ends by itself when the
# script is over (or on Ctrl-C) and prints the summary of the database.
#
# "demo admin" runs the administration program on the same installation. It
# asks for the acceptance of the terms of use once, then for the operator's
# logon; without a display it runs offscreen and stops at the first window
# that waits for an answer, so its start can still be read on the terminal.
run_demo() {
    local programa="${1:-}"
    build
    local home="${PORTARIS_DEMO_HOME:-$root/demo-home}"
    local porta="${PORTARIS_DEMO_PORT:-3570}"
    mkdir -p "$home/config"
    # The station's folder as an installation has it (group portaris), as
    # far as this user may go without a password.
    bash "$root/tools/install.sh" --if-possible "$home"
    export PORTARIS_HOME="$home"
    export XDG_CONFIG_HOME="$home/config"
    local logon=()
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        logon=(--logon)
    else
        export QT_QPA_PLATFORM=offscreen
    fi
    # What the demo writes (database, settings, debug file) stays closed to others.
    umask 007
    if [ "$programa" = admin ]; then
        "$build_dir/bin/portaris-demo" --folder "$home" --port "$porta" "${logon[@]}"
        echo "Portaris starts; close its main window (or Ctrl-C) to stop it."
        exec "$build_dir/bin/Portaris"
    fi
    "$build_dir/bin/portaris-demo" --folder "$home" --port "$porta" --new-run "${logon[@]}"
    source "$root/tools/simulador-demo.sh"
    # Global: the trap runs after this function has returned.
    monitor_pid="" relogio_pid="" rastro_pid=""
    trap 'kill ${monitor_pid:-} ${relogio_pid:-} ${rastro_pid:-} ${simulador_demo_pid:-} 2>/dev/null || true' EXIT
    simulador_demo_iniciar "$home" "$porta"
    echo "zarvo-sim serves terminals 1 to 6, connecting to port $porta (control: $home/zarvo-sim.sock);"
    echo "its log is $home/zarvo-sim.log. PortarisMon starts; Ctrl-C stops the run early."
    # The engine's trace (the debug file) and the simulator's steps go to the terminal.
    export PORTARIS_DEBUG=1
    tail -q -n 0 -F "$home/Debug.txt" "$home/zarvo-sim.log" 2>/dev/null &
    rastro_pid=$!
    "$build_dir/bin/PortarisMon" &
    monitor_pid=$!
    # The script's clock runs from the simulator's start.
    (sleep "$simulador_demo_segundos" && kill -TERM "$monitor_pid" 2>/dev/null) &
    relogio_pid=$!
    trap 'kill -TERM $monitor_pid 2>/dev/null || true' INT
    # A Ctrl-C ends the wait; the monitor then needs a moment to close.
    wait "$monitor_pid" || wait "$monitor_pid" 2>/dev/null || true
    trap - INT
    kill "$relogio_pid" "$simulador_demo_pid" "$rastro_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    echo "The run is over. What it left in the database:"
    "$build_dir/bin/portaris-demo" --folder "$home" --summary
}

case "${1:-}" in
    build) build ;;
    test) run_tests ;;
    demo)
        case "${2:-}" in
            "" | admin) run_demo "${2:-}" ;;
            *)
                echo "usage: $0 demo [admin]" >&2
                exit 2
                ;;
        esac
        ;;
    *)
        echo "usage: $0 {build|test|demo [admin]}" >&2
        exit 2
        ;;
esac
