#!/usr/bin/env bash
# Rewrites the expected/ folders of the pinned end-to-end cases from what the
# programs built now print. Run it on purpose only, after a change that is
# meant to alter output (or to add a case), then read `git diff tests/e2e`
# record by record before committing.
#
# Usage: tests/e2e/regenerate.sh [build-dir] [program | program/case ...]
#   build-dir (a configured build folder, with -DUNDERWAY_TESTS=ON) defaults
#   to build/;
#   without names every case is rewritten.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
if [ $# -gt 0 ] && [ -f "$1/CMakeCache.txt" ]; then build=$1; shift; fi
cmake --build "$build" -j2 --target e2e_regenerate
exe=$(find "$build" -type f -name e2e_regenerate -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "regenerate.sh: e2e_regenerate not built in $build" >&2; exit 1; }
"$exe" "$@"
