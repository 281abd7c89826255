#!/usr/bin/env bash
# Two instances of the program under one virtual display, each with its own settings and
# data folders, find each other through a lobby served on 127.0.0.1 and play: the driver
# hosts in the first, joins from the second through the open-games window, and ends the
# second. Screenshots go to the given folder.
#   lobby_smoke_test.sh <program> <driver> <screenshot folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
driver="$2"
shots="$3"
scratch="$(mktemp -d)"
lobby_pid=""
cleanup() {
    [ -n "$lobby_pid" ] && kill "$lobby_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export no_proxy=127.0.0.1
python3 "$here/lobby_server.py" "$scratch/port" "$scratch/lobby.log" &
lobby_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/port" ] && break
    sleep 0.1
done
[ -s "$scratch/port" ] || { echo "the lobby did not start" >&2; exit 1; }
for instance in a b; do
    mkdir -p "$scratch/$instance/config" "$scratch/$instance/data"
    # The 2D board (scene 0) and the lobby.
    printf '[General]\nEnvironment=0\nLobbyURL=http://127.0.0.1:%s/\n' "$(cat "$scratch/port")" \
        >"$scratch/$instance/config/Brastel.ini"
done
mkdir -p "$shots"
unset QT_QPA_PLATFORM
# Both instances write every wait that pumps messages without a held input here.
export BRASTEL_UNHELD_PASS_REPORT="$scratch/unheld-passes"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" --lobby "$program" "$shots" "$scratch" || status=$?
# Shown also when the driver failed: a wait without a hold may be why.
if [ -s "$BRASTEL_UNHELD_PASS_REPORT" ]; then
    echo "the program broke the rule for waits:" >&2
    cat "$BRASTEL_UNHELD_PASS_REPORT" >&2
    exit 1
fi
exit "$status"
