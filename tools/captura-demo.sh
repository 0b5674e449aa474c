#!/usr/bin/env bash
# Takes the README's picture of the monitor at work: the demo installation
# (without the logon, so that the console itself is on screen) on a virtual X
# display, its two simulated terminals polled, then one grab of the display.
# Usage: tools/captura-demo.sh [ARQUIVO.png]   (default docs/demo-monitor.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${PORTARIS_BUILD_DIR:-$root/build}"
saida="$(realpath -m "${1:-$root/docs/demo-monitor.png}")"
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
"$build_dir/bin/portaris-demo" --folder "$home" --terminals > /dev/null
Xvfb :97 -screen 0 800x512x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
source "$root/tools/simulador-demo.sh"
simulador_demo_iniciar "$home"
pids+=("$simulador_demo_pid")
for _ in $(seq 100); do
    [ -e /tmp/.X11-unix/X97 ] && break
    sleep 0.1
done
export DISPLAY=:97 QT_QPA_PLATFORM=xcb
"$build_dir/bin/PortarisMon" > "$home/monitor.log" 2>&1 &
pids+=($!)
# The terminals need a few passes to come on line and show their first events.
"$build_dir/bin/captura-tela" "$saida" "${PORTARIS_CAPTURA_ESPERA_MS:-15000}"
echo "saved $saida"
