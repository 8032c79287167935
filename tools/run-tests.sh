#!/bin/bash
# Installs what is missing, builds with the sanitizers and runs every test, then the printer
# command thread's test under ThreadSanitizer, then builds the fuzz targets with clang and runs
# each for a bounded time. A failing stage does not stop the later ones: every stage runs,
# the failed ones are named at the end, and the exit code is non-zero if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh || exit 1
jobs=$(nproc)
failed=()

# Runs the rest of the line as one stage named by the first word; a stage fails at its first
# failing command.
stage() {
    local name=$1
    shift
    echo "=== stage: $name"
    # Not in a condition: there bash would ignore the subshell's set -e.
    (set -e; "$@")
    local rc=$?
    if ((rc != 0)); then
        echo "=== stage failed: $name (exit code $rc)"
        failed+=("$name")
    fi
}

sanitized() {
    # Line tables suffice for the sanitizers' reports and compile faster than full debug
    # information.
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DULM_SANITIZE=ON -DULM_BENCH=OFF
    cmake --build build-test -j "$jobs"
    (cd build-test && ctest --output-on-failure -j "$jobs")
}

# ThreadSanitizer cannot be combined with AddressSanitizer: a build of its own in which only
# that test is built, without optimisation and with line tables only, which compiles fastest.
thread_sanitized() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-g1 -DULM_TSAN=ON \
        -DULM_BENCH=OFF
    cmake --build build-tsan -j "$jobs" --target test_com_threads
    TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/cmake/tsan.supp" build-tsan/tests/test_com_threads
}

fuzzed() {
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULM_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-fuzz -j "$jobs"
    (cd build-fuzz && ctest --output-on-failure -j "$jobs")
}

stage tests sanitized
stage tsan thread_sanitized
stage fuzz fuzzed

if ((${#failed[@]})); then
    echo "Failed stages: ${failed[*]}"
    exit 1
fi
echo "All stages passed."
