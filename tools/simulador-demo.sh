# The terminals of the demo installation, for portaris.sh's demo and
# tools/captura-demo.sh (sourced by both): the simulator serves terminals 1
# (a door) and 2 (a turnstile) of the classic profile on a pseudo-terminal
# that stands for serial port 1, with a control socket beside it.

# simulador_demo_iniciar HOME [SCRIPT_LINE...]
# Writes HOME/zarvo-sim.ini (the script lines, if any, as its [script]
# section), starts the simulator in the background with its log in
# HOME/zarvo-sim.log and waits until it is ready. The simulator is the one in
# $build_dir/bin. Sets simulador_demo_pid and exports PORTARIS_ZARVO_COM1 for
# the monitor. Fails, showing the log, if the simulator ends first.
simulador_demo_iniciar() {
    local home="$1"
    shift
    # Terminal 1's door opens 1.5 s after a release and closes 4 s later;
    # terminal 2's turnstile turns 1.5 s after every release.
    local linhas=("[simulator]" "serial=$home/ttyZ1" "control=$home/zarvo-sim.sock" ""
        "[terminal.1]" "link=serial" "profile=classico" "setup=\"walk 1 1 open 1500 close 4000\"" ""
        "[terminal.2]" "link=serial" "profile=classico" "setup=\"turnstile 2 auto 66 1500\"")
    if [ "$#" -gt 0 ]; then
        linhas+=("" "[script]")
        local i=0 linha
        for linha in "$@"; do
            i=$((i + 1))
            linhas+=("$(printf '%02d' "$i")=\"$linha\"")
        done
    fi
    printf '%s\n' "${linhas[@]}" > "$home/zarvo-sim.ini"
    "$build_dir/bin/zarvo-sim" "$home/zarvo-sim.ini" > "$home/zarvo-sim.log" 2>&1 &
    simulador_demo_pid=$!
    local _
    for _ in $(seq 100); do
        grep -q "zarvo-sim: ready" "$home/zarvo-sim.log" && break
        if ! kill -0 "$simulador_demo_pid" 2>/dev/null; then
            cat "$home/zarvo-sim.log" >&2
            return 1
        fi
        sleep 0.1
    done
    export PORTARIS_ZARVO_COM1="$home/ttyZ1"
}
