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
#   tools/install.sh --service [--user USER] [--display :0] [--program PATH] [FOLDER]
#                               also runs the monitor as a system service
#                               (portaris-monitor), started at boot and again
#                               whenever it ends, as USER (default: the one
#                               who ran sudo) in group portaris; offscreen
#                               unless a display is named. PATH defaults to
#                               the build's PortarisMon, which USER must be
#                               able to run. Started at once when the
#                               folder holds a database connection, else
#                               at the next boot or by systemctl start.
#   tools/install.sh --print-service [same options] [FOLDER]
#                               prints that unit and changes nothing
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lenient=0
service=0
print_service=0
service_user="${SUDO_USER:-}"
display=""
program="$raiz/build/bin/PortarisMon"
while [ $# -gt 0 ]; do
    case "$1" in
    --if-possible) lenient=1 ;;
    --service) service=1 ;;
    --print-service) print_service=1 ;;
    --user | --display | --program)
        if [ $# -lt 2 ] || [ -z "$2" ]; then
            echo "install: $1 needs a value" >&2
            exit 2
        fi
        case "$1" in
        --user) service_user="$2" ;;
        --display) display="$2" ;;
        --program) program="$2" ;;
        esac
        shift
        ;;
    --) shift && break ;;
    -*)
        echo "install: unknown option $1" >&2
        exit 2
        ;;
    *) break ;;
    esac
    shift
done
home="${1:-${PORTARIS_HOME:-/var/lib/portaris}}"
case "$home" in
/*) ;;
*) home="$(pwd)/$home" ;;
esac
[ -z "$service_user" ] && service_user="$(id -un)"

# The monitor's unit. Whenever the monitor ends (an operator closes it, a
# failure, a start while the database server is down) systemd starts it
# again, never giving up, waiting a little longer after each quick failure
# where systemd can. A start a setting keeps from serving (status 78: a
# logon asked for where nobody can type it) is not started again: the unit
# shows failed, the reason in its journal.
service_unit() {
    local backoff="" version place="Environment=QT_QPA_PLATFORM=offscreen" target=multi-user.target
    version="$(systemctl --version 2>/dev/null | awk 'NR == 1 { print $2 }')" || true
    if [ "${version:-0}" -ge 254 ] 2>/dev/null; then
        backoff=$'RestartSteps=6\nRestartMaxDelaySec=60'
    fi
    if [ -n "$display" ]; then
        place="Environment=DISPLAY=$display"
        target=graphical.target
    fi
    cat <<EOF
[Unit]
Description=Portaris monitor (terminals, online decisions, passages)
After=network-online.target postgresql.service
Wants=network-online.target
StartLimitIntervalSec=0

[Service]
Type=simple
User=$service_user
Group=portaris
UMask=0007
WorkingDirectory=$home
Environment=PORTARIS_HOME=$home
# Qt keeps its runtime files there; a service has no login session to give
# it one.
RuntimeDirectory=portaris-monitor
RuntimeDirectoryMode=0700
Environment=XDG_RUNTIME_DIR=/run/portaris-monitor
$place
ExecStart=$program
Restart=always
RestartSec=2
RestartPreventExitStatus=78
${backoff}
KillSignal=SIGTERM
# The monitor ends its own shutdown within 265 s whatever holds it: the
# longest relay time a terminal takes (255 s) for the doors released just
# before the stop, 2 s for their passages and 8 s to close. Killed sooner, a
# passage under way would be left to the next run and the unit marked
# failed.
TimeoutStopSec=270

[Install]
WantedBy=$target
EOF
}

if [ "$print_service" -eq 1 ]; then
    service_unit
    exit 0
fi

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
    # Root was refused by the system itself: the message above says why.
    if [ "$(id -u)" -eq 0 ]; then
        echo "install: $1" >&2
    else
        echo "install: $1; run this as root" >&2
    fi
    exit 1
}

# The service: root only, never lenient. Checked before anything changes,
# so that a refused service leaves the machine as it was.
if [ "$service" -eq 1 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install: --service writes a system unit; run this as root" >&2
        exit 1
    fi
    if ! id "$service_user" >/dev/null 2>&1; then
        echo "install: user $service_user does not exist (give --user)" >&2
        exit 1
    fi
    if [ "$service_user" = root ]; then
        echo "install: the monitor does not run as root; give --user with an operator's account" >&2
        exit 1
    fi
    if [ ! -x "$program" ] || [ -d "$program" ]; then
        echo "install: $program is not a program (build first, or give --program)" >&2
        exit 1
    fi
    program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
    # A build in root's home (mode 0700) or in another operator's cannot be
    # run by the service's user: systemd would restart a failing start
    # forever. The user's groups as the service has them, portaris included.
    groups="$(id -G "$service_user" | tr ' ' ',')"
    if getent group portaris >/dev/null; then
        groups="$groups,$(getent group portaris | cut -d: -f3)"
    fi
    if ! setpriv --reuid="$(id -u "$service_user")" --regid="$(id -g "$service_user")" \
        --groups="$groups" test -x "$program"; then
        echo "install: $service_user cannot run $program (a folder on its path is closed to that user); build in a folder every operator can read (such as /opt/portaris) or give --program" >&2
        exit 1
    fi
fi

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

[ "$service" -eq 1 ] || exit 0

if ! id -nG "$service_user" | tr ' ' '\n' | grep -qx portaris; then
    echo "install: adding $service_user to group portaris"
    usermod -aG portaris "$service_user"
fi
# The service's log is the system's journal, which shows a user only the
# lines of his own processes: its group reads the whole of it, systemd's
# lines of the unit (started, ended, restarted) among them.
if getent group systemd-journal >/dev/null \
    && ! id -nG "$service_user" | tr ' ' '\n' | grep -qx systemd-journal; then
    echo "install: adding $service_user to group systemd-journal, which reads the service's log"
    usermod -aG systemd-journal "$service_user"
fi
unit=/etc/systemd/system/portaris-monitor.service
service_unit >"$unit"
chmod 0644 "$unit"
echo "install: $unit written (user $service_user, folder $home)"
# Without a stored connection the monitor cannot open the database and ends
# at once: started now it would only fill the log with restarts until an
# operator stores one.
connection=0
grep -qs '^DB Path=.' "$home/registry.ini" && connection=1
if [ -d /run/systemd/system ] && command -v systemctl >/dev/null; then
    systemctl daemon-reload
    # Again from scratch: a unit installed before for the other target
    # (offscreen, or on a display) would stay wanted by both.
    systemctl reenable portaris-monitor.service
    if [ "$connection" -eq 1 ]; then
        # A monitor already running is stopped (its doors waited for) and
        # started again with the unit just written.
        if systemctl is-active --quiet portaris-monitor.service; then
            echo "install: portaris-monitor was running: restarting it with this unit"
        fi
        systemctl restart portaris-monitor.service
        echo "install: portaris-monitor is running; its log: journalctl -u portaris-monitor"
    else
        echo "install: portaris-monitor starts at the next boot; no database connection is stored in $home yet: store it (portaris-db connection, as an operator), then: systemctl start portaris-monitor"
    fi
else
    echo "install: systemd is not running here; the unit starts with the next boot"
fi
