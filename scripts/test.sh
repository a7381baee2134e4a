#!/usr/bin/env bash
# Runs every test: the Linux unit tests; every fuzz target for 50 s (a fixed
# seed; KORVANE_FUZZ_SECONDS); the shipped 32-bit korvane.exe's format; then
# under Wine the Windows side built from the same sources for 64-bit, and the
# shipped 32-bit korvane.exe under WoW64 (CTest label wow64).
# Installs what is missing first, and makes i386 programs start where the
# kernel cannot run them (scripts/i386.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh

cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux

# Every reader of outside input fuzzed briefly and the same way each time
# (a fixed seed): a crash or a failed property fails the run and prints the
# input in hex. scripts/fuzz.sh SECONDS fuzzes longer.
KORVANE_FUZZ_SEED=${KORVANE_FUZZ_SEED:-1} bash scripts/fuzz.sh "${KORVANE_FUZZ_SECONDS:-50}"

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

cmake --preset wine >/dev/null
cmake --build --preset wine
source scripts/wine-env.sh
korvane_wine_up
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --preset wine
