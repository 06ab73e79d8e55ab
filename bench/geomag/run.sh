#!/bin/sh
# Times the reference field: one geomag evaluation, one fieldx call inside a
# cell, fieldx along a track; then the anomaly difference between the two
# reference modes on a synthetic cruise dated 2026.
#
#   bench/geomag/run.sh [build-dir]      (default: build-geomag beside this checkout)
#
# Needs the library target `merge` built in the build directory.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-geomag}

[ -f "$build/merge/libmerge.a" ] || { echo "run.sh: no libmerge.a in $build/merge (build the target merge first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
g++ -std=c++20 -O2 -ffp-contract=off -Wall -Wextra -I"$root/merge" -I"$root/tolts" -I"$root/records" \
    -o "$work/bench_geomag" "$here/bench_geomag.cpp" \
    "$build/merge/libmerge.a" "$build/records/librecords.a" "$build/tolts/libtolts.a" -lm
TOLVARD_MAGFLD=$root/data/magfld "$work/bench_geomag"
