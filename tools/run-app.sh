#!/bin/bash
# Installs what is missing, builds everything and starts the application with the files
# named on the command line. On a machine without a display it runs under Xvfb for a few
# seconds instead, saves a screenshot of the window and prints its path.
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

app=build/bin/ulmasquire
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$app" "${files[@]}"
fi
out="${TMPDIR:-/tmp}/ulmasquire-window.png"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    build/tools/app-shot/app-shot --out "$out" --seconds 5 -- "$app" "${files[@]}"
echo "$out"
