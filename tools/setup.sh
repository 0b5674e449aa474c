#!/usr/bin/env bash
# Installs every system package Portaris needs to build, test and run.
# Safe to run again: when everything is present it only checks and returns,
# and then needs no root. The station's program folder and its group are an
# install step of their own (tools/install.sh): building and testing need
# neither.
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
    clang libclang-rt-dev lld
    libgtest-dev libgmock-dev libbenchmark-dev poppler-utils xvfb xauth
    # a window manager on the virtual display, for the tests of windows as a
    # station's desktop shows them, and xcb for the tests to ask it
    openbox libxcb1-dev
    # the exported workbooks are unpacked in the tests, and the CSV files
    # read back by Python's csv module
    unzip python3
    # the reports ask for Arial; Liberation Sans has its metrics
    fonts-liberation2
    # Qt's own texts (standard buttons, dialogs) in the operators' languages
    qt6-translations-l10n
    # a camera through Qt Multimedia's gstreamer backend
    gstreamer1.0-plugins-good
    # the console's dates and times are tested in the operators' locales
    locales
)

# Locales the tests show dates and times in, as a Brazilian and an American
# station would.
locales=(pt_BR.UTF-8 en_US.UTF-8)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "setup: these packages are missing and installing them needs root:" >&2
            echo "  ${missing[*]}" >&2
            echo "setup: install them as root (apt-get install ...), then run this again" >&2
            exit 1
        fi
        SUDO="sudo"
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

missing_locales=()
for l in "${locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}"; then
        missing_locales+=("$l")
    fi
done
if [ ${#missing_locales[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
        echo "setup: locales ${missing_locales[*]} are missing; as root, enable them in /etc/locale.gen and run locale-gen" >&2
        exit 1
    fi
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "setup: generating locales ${missing_locales[*]}"
    for l in "${missing_locales[@]}"; do
        $SUDO sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
        grep -qx "${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
fi
