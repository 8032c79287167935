#!/bin/bash
# Installs what is missing, builds everything and shows the scene: the files named on the
# command line (or the example model) are rendered on the build plate into a PNG.
set -euo pipefail
# Files named relative to the caller's folder must still be found after the cd below.
files=()
for file in "$@"; do
    files+=("$(realpath -m -- "$file")")
done
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if ((${#files[@]} == 0)); then
    files=(data/examples/cube.stl)
fi
out="${TMPDIR:-/tmp}/ulmasquire-scene.png"
run=(build/tools/scene-shot/scene-shot --out "$out" "${files[@]}")
if [[ -z "${DISPLAY:-}" ]]; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
    "${run[@]}"
fi
echo "$out"
