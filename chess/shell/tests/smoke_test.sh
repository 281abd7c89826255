#!/usr/bin/env bash
# The whole program under a virtual display with fresh settings and data folders and a
# program folder of its own (the program linked in, its data and engines beside it), so that
# runs in parallel keep their saved games, logs and engines apart. The driver plays by mouse
# and quits; screenshots go to the given folder. Without a scenario the driver plays on the
# 2D board; a scenario ("scene-N", "bad-engine", ...) is the driver's own.
#   smoke_test.sh <program> <driver> <screenshot folder> [scenario]
set -euo pipefail
shopt -s nullglob
program="$1"
driver="$2"
shots="$3"
shift 3
source_folder="$(cd "$(dirname "$program")" && pwd)"
name="$(basename "$program")"
# Beside the build's program folder: the same file system, so the program can be linked.
scratch="$(mktemp -d "$source_folder/../smoke-run.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
folder="$scratch/bin"
mkdir -p "$folder/Engines"
for entry in "$source_folder"/*; do
    base="$(basename "$entry")"
    case "$base" in
    "$name") ln "$entry" "$folder/$name" 2>/dev/null || cp "$entry" "$folder/$name" ;;
    Engines) for engine in "$entry"/*; do ln -s "$engine" "$folder/Engines/"; done ;;
    *.sav | *.log) ;;
    *) if [ -d "$entry" ]; then ln -s "$entry" "$folder/$base"; else cp "$entry" "$folder/$base"; fi ;;
    esac
done
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export BRASTEL_FRAME_REPORT="$scratch/frame-report"
# Every wait that pumps messages without a held input is written here (vcl/held_input.h).
export BRASTEL_UNHELD_PASS_REPORT="$scratch/unheld-passes"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$shots"
# A first run opens the 3D scene; the 2D run plays on the 2D board (scene 0). A scenario's
# driver writes its own settings.
printf '[General]\nEnvironment=0\n' >"$XDG_CONFIG_HOME/Brastel.ini"
unset QT_QPA_PLATFORM
status=0
# Runs started together look for a free display from different numbers.
xvfb-run -a -n $((100 + $$ % 4000)) -s "-screen 0 1280x1024x24" "$driver" "$folder/$name" "$shots" "$@" || status=$?
# Shown also when the driver failed: a wait without a hold may be why.
if [ -s "$BRASTEL_UNHELD_PASS_REPORT" ]; then
    echo "the program broke the rule for waits:" >&2
    cat "$BRASTEL_UNHELD_PASS_REPORT" >&2
    exit 1
fi
exit "$status"
