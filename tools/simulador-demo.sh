# The terminals of the demo site, for portaris.sh's demo and
# tools/captura-demo.sh (sourced by both): the simulator serves the six
# terminals of the site (portaris-demo writes their scenario), which connect
# to the monitor's TCP port (communication mode 2), with a control socket
# beside them.

# simulador_demo_iniciar HOME PORT [--no-script]
# Writes HOME/zarvo-sim.ini (with the demo's script unless --no-script),
# starts the simulator in the background with its log in HOME/zarvo-sim.log
# and waits until it is ready. The programs are the ones in $build_dir/bin.
# Sets simulador_demo_pid and simulador_demo_segundos (when the script is
# over). Fails, showing the log, if the simulator ends first.
simulador_demo_iniciar() {
    local home="$1" porta="$2" roteiro=()
    if [ "${3:-}" = --no-script ]; then
        roteiro=(--no-script)
    fi
    local passos
    passos="$("$build_dir/bin/portaris-demo" --folder "$home" --port "$porta" \
        --scenario "$home/zarvo-sim.ini" --control "$home/zarvo-sim.sock" "${roteiro[@]}")"
    simulador_demo_segundos="$(sed -n 's/^the script ends after \([0-9]*\) s$/\1/p' <<< "$passos")"
    if [ "${#roteiro[@]}" -eq 0 ]; then
        echo "$passos"
    fi
    rm -f "$home/zarvo-sim.sock"
    "$build_dir/bin/zarvo-sim" "$home/zarvo-sim.ini" > "$home/zarvo-sim.log" 2>&1 &
    simulador_demo_pid=$!
    local _
    for _ in $(seq 100); do
        grep -q "zarvo-sim: ready" "$home/zarvo-sim.log" && return 0
        if ! kill -0 "$simulador_demo_pid" 2>/dev/null; then
            cat "$home/zarvo-sim.log" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "zarvo-sim did not become ready; its log:" >&2
    cat "$home/zarvo-sim.log" >&2
    return 1
}
