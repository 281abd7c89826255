#!/usr/bin/env bash
# Starts the game build/bin/chess; when it has not been built, says how to build it.
set -euo pipefail
build="${1:-build}"
if [ -x "$build/bin/chess" ]; then
    exec "$build/bin/chess"
else
    echo "The game is not built yet: \`make run\` builds it first (or \`cmake --build $build --target chess\`)."
    exit 1
fi
