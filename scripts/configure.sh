#!/usr/bin/env bash
# configure.sh <folder> <compiler> <cmake options...>
#   Configures the build folder with the compiler. A folder configured before with another
#   compiler is configured afresh: CMake would drop its cache by itself, and with it options
#   such as BRASTEL_SANITIZE, leaving a build without them.
set -euo pipefail

folder=$1
compiler=$2
shift 2

path=$(command -v "$compiler") || {
    echo "configure: no compiler $compiler (scripts/install-deps.sh installs it)" >&2
    exit 1
}
cache=$folder/CMakeCache.txt
if [ -f "$cache" ] && [ "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")" != "$path" ]; then
    echo "configure: $folder was configured with another compiler; configuring it afresh"
    rm -rf "$cache" "$folder/CMakeFiles"
fi
exec cmake -S . -B "$folder" -DCMAKE_CXX_COMPILER="$path" "$@"
