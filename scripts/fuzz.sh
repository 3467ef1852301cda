#!/usr/bin/env bash
# Runs the fuzz targets (built by `cmake --build --preset fuzz`) side by side, each for SECONDS
# (default 20), starting from its seed corpus in fuzz/corpus/<target>/. New inputs go to
# build/fuzz/corpus/<target>/, crashing ones to build/fuzz/artifacts/. Fails when any target finds
# something. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bin=build/fuzz/fuzz
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cd fuzz/corpus && ls -d -- *_fuzzer)
fi
mkdir -p build/fuzz/artifacts build/fuzz/logs
run_one() {
    local target=$1 seconds=$2
    mkdir -p "build/fuzz/corpus/$target"
    if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$target-" "build/fuzz/corpus/$target" "fuzz/corpus/$target" \
        >"build/fuzz/logs/$target.log" 2>&1; then
        echo "$target: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "build/fuzz/logs/$target.log" | tail -1)"
    else
        echo "$target: FAILED, see build/fuzz/logs/$target.log"
        grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz/logs/$target.log" | head -5
        return 1
    fi
}
export -f run_one
for t in "${targets[@]}"; do [ -x "$bin/$t" ] || { echo "$bin/$t is not built"; exit 1; }; done
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
