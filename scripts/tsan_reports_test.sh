#!/usr/bin/env bash
# Checks tsan-reports.sh on small report folders: nothing passes; a report and a runtime message
# each fail, under their own heading.
set -uo pipefail
script="$(dirname "$0")/tsan-reports.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() { # <case> <expected status> <expected text> <report file texts...>
    local name=$1 expected_status=$2 expected_text=$3
    shift 3
    local folder="$scratch/$name" index=0
    mkdir -p "$folder"
    for text in "$@"; do
        printf '%s\n' "$text" >"$folder/report.$((index += 1))"
    done
    local output status
    output=$("$script" "$folder")
    status=$?
    if [ "$status" -ne "$expected_status" ] || ! grep -qF -- "$expected_text" <<<"$output"; then
        echo "FAILED $name: status $status, expected $expected_status with \"$expected_text\"; output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

race=$'==================\nWARNING: ThreadSanitizer: data race (pid=7)\n  Write of size 4'
symbolizer=$'WARNING: invalid path to external symbolizer!\nWARNING: Failed to use and restart external symbolizer!'

check empty 0 ""
check race 1 "ThreadSanitizer reported 1 finding(s)" "$race"
check runtime-message 1 "Failed to use and restart external symbolizer" "$symbolizer"
check runtime-message-named 1 "1 message(s) without a report" "$symbolizer"
check both 1 "A message of the ThreadSanitizer runtime, no report" "$race" "$symbolizer"
check race-with-message 1 "ThreadSanitizer report:" "$symbolizer"$'\n'"$race"

[ "$failures" -eq 0 ] && echo "tsan-reports: every case passed"
