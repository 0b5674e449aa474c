#!/usr/bin/env bash
# Prepares a station's program folder: PORTARIS.INI, the debug and log files,
# export files and the machine settings store. The operators of a station are
# members of group portaris, which may write there; new files inherit the
# group. Needs root for the group and for a folder outside the user's reach.
#
#   tools/install.sh [FOLDER]   default $PORTARIS_HOME, else /var/lib/portaris
#   tools/install.sh --if-possible FOLDER
#                               as far as this user can go without asking
#                               for a password; says what it left undone
set -euo pipefail

lenient=0
if [ "${1:-}" = "--if-possible" ]; then
    lenient=1
    shift
fi
home="${1:-${PORTARIS_HOME:-/var/lib/portaris}}"

# Root, or sudo without a password prompt when lenient: a demo run must
# never stop to ask for one.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if [ "$lenient" -eq 1 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            SUDO="sudo -n"
        else
            SUDO="none"
        fi
    elif command -v sudo >/dev/null; then
        SUDO="sudo"
    else
        SUDO="none"
    fi
fi

cannot() {
    if [ "$lenient" -eq 1 ]; then
        echo "install: $1; $home stays private to $(id -un) (run tools/install.sh $home as root to share it with group portaris)" >&2
        exit 0
    fi
    echo "install: $1; run this as root (or with sudo)" >&2
    exit 1
}

if ! getent group portaris >/dev/null; then
    [ "$SUDO" = none ] && cannot "group portaris does not exist and creating it needs root"
    echo "install: creating group portaris"
    $SUDO groupadd --system portaris || cannot "group portaris could not be created"
fi
if [ ! -d "$home" ]; then
    echo "install: creating $home"
    if ! mkdir -p "$home" 2>/dev/null; then
        [ "$SUDO" = none ] && cannot "$home cannot be created without root"
        $SUDO mkdir -p "$home" || cannot "$home could not be created"
    fi
fi
if [ "$(stat -c '%G %a' "$home")" != "portaris 2770" ]; then
    run=""
    if [ ! -O "$home" ] || ! id -nG | tr ' ' '\n' | grep -qx portaris; then
        [ "$SUDO" = none ] && cannot "$home cannot be given to group portaris without root"
        run="$SUDO"
    fi
    $run chgrp portaris "$home" && $run chmod 2770 "$home" \
        || cannot "$home could not be given to group portaris"
fi
echo "install: $home is ready (group portaris, mode 2770)"
