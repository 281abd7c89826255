#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format 14 makes of it with the
# repo's .clang-format, and names the places. Other clang-format versions format a few
# constructs differently, so the check insists on 14 (Debian 12's clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

FORMAT=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
        FORMAT=$candidate
        break
    fi
done
if [ -z "$FORMAT" ]; then
    echo "check-format: clang-format 14 is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if ! "$FORMAT" --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
