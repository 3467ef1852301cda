#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and runs its main job. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zephrin
[ $# -eq 0 ] && set -- --headless
exec build/release/app/zephrin "$@"
