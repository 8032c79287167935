#!/bin/bash
# Builds the benchmarks in Release and runs each; the GL ones run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DULM_TESTS=OFF
cmake --build build-release -j "$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1
for bench in build-release/bench/bench_*; do
    [[ -f "$bench" && -x "$bench" ]] || continue
    echo "== $(basename "$bench")"
    xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0 "$bench"
done
