#!/bin/bash
# Installs what is missing, builds what the application needs to run (the program, the
# slicing programs it starts and the screenshot tool, in Release; the tests and benchmarks are
# left to run-tests.sh and run-bench.sh) and starts it with the files named on the command
# line. On a machine without a display it runs under Xvfb for a few seconds instead, saves a
# screenshot of the window and prints its path.
#
# ULM_BUILD_DIR names the build folder (default: build in the source tree), ULM_JOBS the
# number of compile jobs (default: one per core).
set -euo pipefail
# Files named relative to the caller's folder must still be found after the cd below.
files=()
for file in "$@"; do
    files+=("$(realpath -m -- "$file")")
done
build=$(realpath -m -- "${ULM_BUILD_DIR:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DULM_TESTS=OFF -DULM_BENCH=OFF
# rududoze, skeinforge and slic3r_wrapper are the three slicing programs of the engine
# folder; the application's own data folders come with it.
cmake --build "$build" -j "${ULM_JOBS:-$(nproc)}" --target ulmasquire rududoze skeinforge \
    slic3r_wrapper app-shot

app=$build/bin/ulmasquire
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$app" "${files[@]}"
fi
out="${TMPDIR:-/tmp}/ulmasquire-window.png"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tools/app-shot/app-shot" --out "$out" --seconds 5 -- "$app" "${files[@]}"
echo "$out"
