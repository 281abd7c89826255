#!/usr/bin/env bash
# tsan_suppressions_test.sh <probe program> <suppressions file>
#   Runs the probe, which races on purpose between a Qt timer handler and a thread of its own,
#   under ThreadSanitizer with the suppressions, and fails unless the race is reported with
#   the handler's frame and Qt's below it: an entry that matched any stack through Qt would
#   hide it. The probe writes its reports into a folder of its own, not the threads phase's.
set -uo pipefail
probe=$1
suppressions=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Later options win: the phase's own (the symbolizer) stay, the log goes to the scratch folder.
TSAN_OPTIONS="${TSAN_OPTIONS:-} log_path=$scratch/report suppressions=$suppressions" "$probe"
status=$?
reports=$(cat "$scratch"/report* 2>/dev/null)

missing=()
for expected in 'WARNING: ThreadSanitizer: data race' WriteFromTheTimerHandler WriteFromTheThread libQt6Core; do
    grep -qF -- "$expected" <<<"$reports" || missing+=("$expected")
done
if [ "$status" -eq 0 ] || [ ${#missing[@]} -gt 0 ]; then
    echo "FAILED: the probe's race was not reported as expected (status $status; missing: ${missing[*]})."
    echo "An entry of $suppressions hides races in code that Qt's event delivery runs. Reports:"
    echo "${reports:-(none)}"
    exit 1
fi
echo "tsan suppressions: the race under a Qt timer handler is reported"
