#!/usr/bin/env bash
# Starts the game; until the game program exists, the UCI engine on the console.
set -euo pipefail
build="${1:-build}"
if [ -x "$build/bin/chess" ]; then
    exec "$build/bin/chess"
elif [ -x "$build/bin/Engines/QuendelVarlo" ]; then
    echo "The game program is not built yet; starting the UCI engine QuendelVarlo (type \"quit\" to leave)."
    exec "$build/bin/Engines/QuendelVarlo"
else
    echo "Nothing to run yet: neither the game nor the UCI engine has been built. \`make test\` runs what exists."
fi
