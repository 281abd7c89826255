#!/usr/bin/env bash
# The game's processor time as a player leaves it: scene 1 on a virtual display of 1280 x 1024
# shown at rest (after 40 s), hidden (its window unmapped) and played (the pointer moving
# over the view), then the 2D board at rest and with White's clock running; each over 10 s,
# in cores, from the process's user and system time. Not a test: the figures depend on the
# machine and its load, which each line gives.
#   idle_cost_bench.sh <program> <smoke driver>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
for scene in 1 0; do
    "$here/../tests/smoke_test.sh" "$1" "$2" "$shots" "idle-cost-$scene" | grep '^idle cost:'
done
