#!/usr/bin/env bash
# The whole game as a player runs it: on a virtual display of 1280 x 1024 with fresh settings,
# in a scene (1 by default; 0 is the 2D board), measured for some seconds once the scene has
# faded in (the 2D board: once the start is over). Prints the frames a second the program
# drew (3D) and the processor time it used, in cores. Left alone, the 3D view rests after
# two seconds, so this is the resting rate where the machine draws faster; idle_cost_bench.sh
# gives the full rate, with the pointer moving. Not a test: the figures depend on the machine
# and its load.
#   program_frame_bench.sh <program> [scene] [seconds]
set -euo pipefail
program="$(realpath "$1")"
scene="${2:-1}"
seconds="${3:-20}"
start_limit=120 # seconds for the start and the fade-in
settle=5        # seconds the 2D board is given after its window shows
scratch="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display of its own; Xvfb writes the number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "no virtual display"; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"

export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export BRASTEL_FRAME_REPORT="$scratch/frame-report"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
printf '[General]\nEnvironment=%s\n' "$scene" >"$XDG_CONFIG_HOME/Brastel.ini"
unset QT_QPA_PLATFORM
"$program" >"$scratch/out" 2>&1 &
game=$!
pids+=("$game")

# The count of frames drawn so far; 0 before the first (the 2D board draws none).
frames() { sed -n 's/^frames //p' "$BRASTEL_FRAME_REPORT" 2>/dev/null | tail -1 || echo 0; }
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$game/stat"; }
if [ "$scene" = 0 ]; then
    for _ in $(seq $((start_limit * 10))); do
        [ -s "$XDG_CONFIG_HOME/Brastel.ini" ] && xwininfo -root -tree 2>/dev/null | grep -q Brastel && break
        sleep 0.1
    done
    sleep "$settle"
else
    for _ in $(seq $((start_limit * 10))); do
        grep -q '^faded-in' "$BRASTEL_FRAME_REPORT" 2>/dev/null && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^faded-in' "$BRASTEL_FRAME_REPORT" 2>/dev/null || { echo "scene $scene did not fade in"; exit 1; }
fi
kill -0 "$game" 2>/dev/null || { echo "the game ended early:"; tail -5 "$scratch/out"; exit 1; }
ticks_per_second=$(getconf CLK_TCK)
frames0=$(frames); cpu0=$(cpu_ticks); t0=$(date +%s.%N)
sleep "$seconds"
frames1=$(frames); cpu1=$(cpu_ticks); t1=$(date +%s.%N)
awk -v s="$scene" -v f0="${frames0:-0}" -v f1="${frames1:-0}" -v c0="$cpu0" -v c1="$cpu1" \
    -v t0="$t0" -v t1="$t1" -v hz="$ticks_per_second" 'BEGIN {
    wall = t1 - t0
    frames = s == 0 ? "" : sprintf("%.1f frames/s, ", (f1 - f0) / wall)
    printf "program scene %s at 1280x1024: %s%.2f cores over %.0f s\n", s, frames, (c1 - c0) / hz / wall, wall
}'
