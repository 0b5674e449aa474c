#!/usr/bin/env bash
# Installs every system package Portaris needs to build, test and run.
# Safe to run again: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config clang-format git
    # Qt 6: Core, Gui, Widgets, Sql (SQLite and PostgreSQL drivers), Network,
    # PrintSupport, SerialPort, Multimedia
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
    qt6-serialport-dev qt6-multimedia-dev libgl-dev
    # databases
    libsqlite3-dev sqlite3 libpq-dev postgresql postgresql-client
    # mail, pictures, spreadsheets, cipher reference for tests
    libcurl4-openssl-dev libjpeg62-turbo-dev libxlsxwriter-dev libssl-dev
    # tests and benchmarks (clang and its runtime for the libFuzzer targets,
    # lld for linking the test programs)
    clang libclang-rt-14-dev lld
    libgtest-dev libgmock-dev libbenchmark-dev poppler-utils xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The program folder: PORTARIS.INI, the debug and log files, export files and
# the machine settings store. The operators of a station are members of group
# portaris, which may write there; new files inherit the group.
home="${PORTARIS_HOME:-/var/lib/portaris}"
if ! getent group portaris >/dev/null; then
    echo "setup: creating group portaris"
    $SUDO groupadd --system portaris
fi
if [ ! -d "$home" ]; then
    echo "setup: creating $home"
    $SUDO mkdir -p "$home"
fi
if [ "$(stat -c '%G %a' "$home")" != "portaris 2770" ]; then
    $SUDO chgrp portaris "$home"
    $SUDO chmod 2770 "$home"
fi
