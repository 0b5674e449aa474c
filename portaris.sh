#!/usr/bin/env bash
# Entry point for building, testing and running Portaris.
#   ./portaris.sh build   install what is missing, configure and build
#   ./portaris.sh test    build, then run every test (fails on any failure)
#   ./portaris.sh demo    build, prepare the demo installation and run the monitor
#   ./portaris.sh demo admin   the same, running the administration program
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${PORTARIS_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

setup() {
    bash "$root/tools/setup.sh"
}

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
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --no-tests=error
}

# The monitor on a demo installation of its own: a SQLite database with a few
# people, cards, access rules, one operator and two terminals, made once under demo-home,
# and the settings store beside it. The terminals are the simulator's, on a
# pseudo-terminal standing for serial port 1. On a display the monitor opens
# its windows and asks for the operator's logon; without one it runs
# offscreen. Its lines go to the terminal until it is stopped (Ctrl-C), which
# stops the simulator too.
#
# "demo admin" runs the administration program on the same installation. It
# asks for the acceptance of the terms of use once, then for the operator's
# logon; without a display it runs offscreen and stops at the first window
# that waits for an answer, so its start can still be read on the terminal.
run_demo() {
    local programa="${1:-}"
    build
    local home="${PORTARIS_DEMO_HOME:-$root/demo-home}"
    mkdir -p "$home/config"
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
    "$build_dir/bin/portaris-demo" --folder "$home" --terminals "${logon[@]}"
    if [ "$programa" = admin ]; then
        echo "Portaris starts; close its main window (or Ctrl-C) to stop it."
        exec "$build_dir/bin/Portaris"
    fi
    source "$root/tools/simulador-demo.sh"
    # Global: the trap runs after this function has returned.
    trap 'kill "${simulador_demo_pid:-}" 2>/dev/null || true' EXIT
    simulador_demo_iniciar "$home" "20000 card 1 1 1002 1" "30000 card 1 1 1004 1" \
        "40000 card 1 1 1003 1" "50000 card 1 1 4711 1" "60000 card 2 1 1002 1"
    echo "zarvo-sim serves terminals 1 and 2 on $PORTARIS_ZARVO_COM1 (control: $home/zarvo-sim.sock)"
    echo "Cards are read at the door of terminal 1 after 20, 30, 40 and 50 s: two allowed, one"
    echo "refused by the rules, one unknown; a released door opens 1.5 s later and closes 4 s"
    echo "after that, and the passage is recorded when it opens. After 60 s a card is read at the"
    echo "turnstile (terminal 2), which turns 1.5 s after every release. More through the control"
    echo "socket (card 1 1 DIGITS 1)."
    echo "PortarisMon starts; stop it with Ctrl-C."
    "$build_dir/bin/PortarisMon"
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
