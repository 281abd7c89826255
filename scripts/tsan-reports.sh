#!/usr/bin/env bash
# tsan-reports.sh <folder>
#   Reads the report files ThreadSanitizer wrote into <folder> during the threads tests and
#   fails when there is any. A file with a ThreadSanitizer report (a race, a lock inversion, a
#   signal in the wrong place) is shown as such. A file without one holds a message of the
#   sanitizer runtime itself, typically that it could not symbolize a stack: it fails the run
#   too, because a stack it cannot name cannot be matched against cmake/tsan.supp either, so
#   every report behind it is a blind spot. It is shown apart, with what it says.
set -uo pipefail

folder=$1
reports=()
messages=()
for file in "$folder"/*; do
    [ -f "$file" ] || continue
    if grep -q '^WARNING: ThreadSanitizer: ' "$file"; then
        reports+=("$file")
    else
        messages+=("$file")
    fi
done

for file in "${reports[@]}"; do
    echo "==== ThreadSanitizer report: $file"
    cat "$file"
done
for file in "${messages[@]}"; do
    echo "==== A message of the ThreadSanitizer runtime, no report: $file"
    cat "$file"
done

if [ ${#reports[@]} -gt 0 ]; then
    echo "ThreadSanitizer reported ${#reports[@]} finding(s), shown above"
fi
if [ ${#messages[@]} -gt 0 ]; then
    echo "The ThreadSanitizer runtime wrote ${#messages[@]} message(s) without a report, shown above:" \
        "its reports could not be checked (a missing symbolizer, say: scripts/check-tools.sh)"
fi
[ ${#reports[@]} -eq 0 ] && [ ${#messages[@]} -eq 0 ]
