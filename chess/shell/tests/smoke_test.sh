#!/usr/bin/env bash
# The whole program under a virtual display with fresh settings and data folders: the
# driver plays by mouse and quits; screenshots go to the given folder.
#   smoke_test.sh <program> <driver> <screenshot folder>
set -euo pipefail
program="$1"
driver="$2"
shots="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$shots"
# A first run opens the 3D scene; the driver plays on the 2D board (scene 0).
printf '[General]\nEnvironment=0\n' >"$XDG_CONFIG_HOME/Brastel.ini"
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$program" "$shots"
