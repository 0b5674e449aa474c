#!/usr/bin/env bash
# Takes the README's picture of the monitor at work: the demo site (without
# the logon, so that the console itself is on screen) on a virtual X display,
# its six simulated terminals playing the demo's script, then one grab of the
# display once card reads, refusals and passages fill the lists.
# Usage: tools/captura-demo.sh [ARQUIVO.png]   (default docs/demo-monitor.png)
# PORTARIS_CAPTURA_ESPERA_MS: when to grab, after the monitor's start (121 s:
# the visitors have come and gone, T1 was forced and is now left open).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${PORTARIS_BUILD_DIR:-$root/build}"
saida="$(realpath -m "${1:-$root/docs/demo-monitor.png}")"
porta="${PORTARIS_CAPTURA_PORTA:-3581}"
"$root/portaris.sh" build
home="$(mktemp -d)"
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config" "$(dirname "$saida")"
export PORTARIS_HOME="$home" XDG_CONFIG_HOME="$home/config"
"$build_dir/bin/portaris-demo" --folder "$home" --port "$porta" --new-run > /dev/null
Xvfb :97 -screen 0 800x512x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
source "$root/tools/simulador-demo.sh"
simulador_demo_iniciar "$home" "$porta" > /dev/null
pids+=("$simulador_demo_pid")
for _ in $(seq 100); do
    [ -e /tmp/.X11-unix/X97 ] && break
    sleep 0.1
done
export DISPLAY=:97 QT_QPA_PLATFORM=xcb
"$build_dir/bin/PortarisMon" > "$home/monitor.log" 2>&1 &
pids+=($!)
"$build_dir/bin/captura-tela" "$saida" "${PORTARIS_CAPTURA_ESPERA_MS:-121000}"
echo "saved $saida"
