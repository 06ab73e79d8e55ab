#!/usr/bin/env bash
# Builds the suite and runs the whole chain on the bundled sample cruise.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DUNDERWAY_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
echo "yesterday 2026dec12: $(build/yesterday/yesterday 2026dec12)"
