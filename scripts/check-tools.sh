#!/usr/bin/env bash
# check-tools.sh [sanitizer compiler] [symbolizer]
#   Checks that every tool the Makefile, the CMake files and the tests call is there, and names
#   each one that is missing with the package that brings it. install-deps.sh runs it after
#   installing, so that a missing tool shows in the first seconds of `make test` instead of
#   as a failure of the phase that needs it, maybe an hour later. A tool that is found
#   anywhere but where a fresh machine gets it (a symbolizer of another version, say) would
#   hide a missing install step: the paths below are the ones the build uses.
set -uo pipefail

sanitizer_compiler=${1:-clang++-16}
symbolizer=${2:-/usr/bin/llvm-symbolizer-16}
missing=()

need() { # <what> <package> <command or path>
    if ! command -v "$3" >/dev/null 2>&1; then
        missing+=("$1 ($3, package $2)")
    fi
}

need "the build's driver" cmake cmake
need "the build's generator" ninja-build ninja
need "the library lookup" pkg-config pkg-config
need "the main build's compiler" build-essential g++
need "the sanitizer builds' compiler" clang-16 "$sanitizer_compiler"
need "the sanitizers' symbolizer" llvm-16 "$symbolizer"
need "the linker" lld ld.lld
need "the compiler cache" ccache ccache
need "the format check" clang-format clang-format
need "the format check's file list" git git
need "the source checks" python3 python3
need "the virtual display of the smoke runs" xvfb xvfb-run
need "the virtual display of the frame benchmark" xvfb Xvfb
need "the virtual display's authority" xauth xauth
need "the window manager of the windowed smoke run" openbox openbox
need "the engine host tests' partner engine" stockfish /usr/games/stockfish
need "the program starter's document opener" xdg-utils xdg-open

# The sanitizer runtimes come apart from the compiler.
if command -v "$sanitizer_compiler" >/dev/null 2>&1 && [[ "$sanitizer_compiler" == clang* ]]; then
    runtimes=$("$sanitizer_compiler" --print-runtime-dir)
    for runtime in asan tsan ubsan_standalone; do
        if ! ls "$runtimes"/libclang_rt."$runtime"-x86_64.a >/dev/null 2>&1; then
            missing+=("the $runtime runtime of $sanitizer_compiler (in $runtimes, package libclang-rt-16-dev)")
        fi
    done
fi

# check-format.sh insists on version 14: others format a few constructs differently.
if command -v clang-format >/dev/null 2>&1 && ! clang-format --version | grep -q 'version 14\.' &&
    ! command -v clang-format-14 >/dev/null 2>&1; then
    missing+=("clang-format 14 (clang-format-14, package clang-format on Debian 12)")
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "check-tools: make test needs these, and they are missing:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    echo "check-tools: scripts/install-deps.sh installs them on Debian 12" >&2
    exit 1
fi
echo "check-tools: every tool the build and the tests call is there"
