#!/usr/bin/env bash
# Builds the suite and runs every test. Usage: ./test.sh [build-dir]
# UNDERWAY_WERROR=ON makes every warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DUNDERWAY_TESTS=ON -DUNDERWAY_WERROR="${UNDERWAY_WERROR:-OFF}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
