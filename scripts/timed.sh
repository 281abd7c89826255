#!/usr/bin/env bash
# timed.sh <log> <phase> <command...>
#   Runs the command, then says how long the phase took: on the output, and as a line added
#   to <log>. The command's exit status is the script's.
# timed.sh --list <log>
#   Shows the phases of <log> and their sum, as `make test` does at its end.
set -uo pipefail

show() { # <seconds> <phase>
    printf '%-18s %6d s  %3d:%02d\n' "$2" "$1" $(($1 / 60)) $(($1 % 60))
}

if [ "$1" = "--list" ]; then
    total=0
    while IFS=$'\t' read -r seconds phase; do
        show "$seconds" "$phase"
        total=$((total + seconds))
    done <"$2"
    show "$total" "in all"
    exit 0
fi

log=$1
phase=$2
shift 2
start=$(date +%s)
"$@"
status=$?
seconds=$(($(date +%s) - start))
[ "$status" -eq 0 ] || phase="$phase (failed)"
mkdir -p "$(dirname "$log")"
printf '%s\t%s\n' "$seconds" "$phase" >>"$log"
echo "time: $(show "$seconds" "$phase")"
exit "$status"
