#!/bin/sh
# Drives the AI sandbox on a set of seeds, at most six at once, and sums the end figures. Each run
# keeps its progress in a fresh folder of its own: runs at once never share a save, and a seed's
# figures do not depend on what earlier runs left behind.
# Usage: scripts/ai-sandbox-seeds.sh [BUILD_DIR] [KM] [SEED...]
# ZEPHRIN_BIN picks another binary, ZEPHRIN_ASSETS other assets, JOBS the number run at once.
set -eu
build=${1:-build/ci-release}
km=${2:-10}
shift 2 2>/dev/null || shift $#
seeds=${*:-"1801 500 77 11 2024 9 3 42 123 777 1000 31337"}
bin=${ZEPHRIN_BIN:-"$build/app/zephrin"}
jobs=${JOBS:-6}
[ -x "$bin" ] || bin=$(find "$build" -name zephrin -type f -perm -u+x | head -n 1)
out=$(mktemp -d)
for seed in $seeds; do
    echo "$seed"
done | xargs -P "$jobs" -I{} sh -c "mkdir -p '$out/data-{}' && '$bin' --ai-sandbox --km '$km' --seed {} --data-dir '$out/data-{}' > '$out/{}.log' 2>&1 || true"
printf '%-6s %9s %8s %8s %9s %5s %7s %9s\n' seed metres seconds km/h contacts hits resets offroad
for seed in $seeds; do
    grep -h '^sandbox \(done\|stopped\)' "$out/$seed.log" | tail -n 1 | sed -E \
        's/^sandbox ([a-z]+): [^,]*, ([0-9.]+) m in ([0-9.]+) s \(mean ([0-9.]+) km\/h\), ([0-9]+) contact\(s\) with traffic \(([0-9]+) hit[^,]*, ([0-9]+) reset.*, ([0-9.]+) s off the road.*/\2 \3 \4 \5 \6 \7 \8 \1/' |
        awk -v seed="$seed" '{printf "%-6s %9.0f %8.1f %8.1f %9d %5d %7d %9.1f %s\n", seed, $1, $2, $3, $4, $5, $6, $7, $8}'
done | tee "$out/table"
awk '{m+=$2; s+=$3; c+=$5; h+=$6; r+=$7; o+=$8} END {printf "total  %9.0f %8.1f %8.1f %9d %5d %7d %9.1f\n", m, s, (s>0? m/s*3.6:0), c, h, r, o}' "$out/table"
echo "logs in $out"
