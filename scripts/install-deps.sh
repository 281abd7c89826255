#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the project need.
# Quick when everything is already there: apt-get runs only for missing packages.
set -euo pipefail

PACKAGES=(
    # build tools
    build-essential cmake ninja-build pkg-config clang-format ccache lld git
    # the sanitizer builds' compiler and its sanitizers' runtimes; llvm-16 holds the symbolizer
    # (llvm-symbolizer-16) that names a report's stacks and matches them against the suppressions:
    # clang-16 only recommends it, and without it every suppressed report fails the threads tests
    clang-16 libclang-rt-16-dev llvm-16
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # platform/vcl: Qt 6 Widgets; fonts that stand in for the ones the forms name
    qt6-base-dev qt6-base-dev-tools fonts-liberation fonts-liberation2 fonts-dejavu-core fonts-dejavu
    # platform/d3d: OpenGL 3.3 core through libepoxy, headless EGL on Mesa's software renderer
    libepoxy-dev libegl-dev libgl-dev libgles-dev libgl1-mesa-dri libjpeg-dev
    # platform/media: sound, MIDI with a General MIDI sound font, MP3, video
    libopenal-dev libfluidsynth-dev fluid-soundfont-gm libmpg123-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    # platform/os: HTTP
    libcurl4-openssl-dev
    # physics
    libode-dev
    # assets: PNG contact sheets of the generated pictures
    zlib1g-dev
    # engine host tests: a UCI engine from Debian as a test partner
    stockfish
    # smoke tests of the whole program under a virtual display; the lobby they meet in
    xvfb xauth python3
    # the smoke run of the window mode under a window manager that frames the window and keeps a
    # panel's room free
    openbox
    # the device window's stacking test asks the X server for its window order
    libxcb1-dev
    # the smoke test's driver moves the mouse and presses keys through XTest
    libxtst-dev
    # the program starter opens documents and folders with the desktop's xdg-open
    xdg-utils
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
