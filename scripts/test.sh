#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a Release build (which also builds the benchmarks);
# then builds the fuzz targets with clang and runs each for 20 s, side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in ci-debug-asan ci-release; do
    echo "=== $preset ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
echo "=== fuzz ==="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz.sh 20
