#!/usr/bin/env bash
# Builds the benchmarks and runs them, each printing its figures (program and floor by turns,
# medians) at the end of its output. The output of each goes to bench-results/<scale>/<name>.txt.
#
#   bash scripts/bench.sh                      every benchmark on the full-size diary
#   QM_BENCH_SCALE=4 bash scripts/bench.sh     the same on a quarter of the data
#   bash scripts/bench.sh store calendar       only these (names without _bench)
set -euo pipefail
cd "$(dirname "$0")/.."

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=(store widgets calendar dayview search backup exchange reminder sync)
fi
targets=()
for name in "${names[@]}"; do targets+=("${name}_bench"); done

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=ON \
    -DQM_BUILD_TESTS=OFF > /dev/null
cmake --build build-bench --target "${targets[@]}"

scale="${QM_BENCH_SCALE:-1}"
results="bench-results/scale-$scale"
mkdir -p "$results"
export QT_QPA_PLATFORM=offscreen
for name in "${names[@]}"; do
    echo "== ${name}_bench (scale 1/$scale, load $(cut -d' ' -f1-3 /proc/loadavg))" | tee "$results/$name.txt"
    "build-bench/bench/${name}_bench" 2>&1 | tee -a "$results/$name.txt"
done
