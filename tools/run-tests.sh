#!/bin/bash
# Installs what is missing, builds with the sanitizers and runs every test,
# then builds the fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs=$(nproc)

# Line tables suffice for the sanitizers' reports and compile faster than full debug information.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DULM_SANITIZE=ON \
    -DULM_BENCH=OFF
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs")

# The printer command thread's test under ThreadSanitizer, which cannot be combined with
# AddressSanitizer: a build of its own in which only that test is built, without optimisation
# and with line tables only, which compiles fastest.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-g1 -DULM_TSAN=ON \
    -DULM_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target test_com_threads
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/cmake/tsan.supp" build-tsan/tests/test_com_threads

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULM_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$jobs"
(cd build-fuzz && ctest --output-on-failure -j "$jobs")
