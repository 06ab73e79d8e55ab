#!/usr/bin/env bash
# The main job on the bundled sample cruise: builds the suite, then runs
# underway on data/sample/sample.cruise into an output folder (default
# out/sample, replaced when it exists so that a rerun works), prints the
# summary and where the report is. underway runs the whole chain:
#   navimport   GPS log -> navigation (when the cruise file names a GPS log)
#   pellum -U   gravity meter log, day by day -> one gravity time series
#   tolvard     navigation, depth, magnetics and that gravity -> merge file
#   mrglist     the merge file's summary and its CSV listing
#   mgd77export the merge file in MGD77T
#   sorvane     meteorological transmissions -> relative and true wind
#   marvik      centre-beam depths -> the same records, spikes commented out
#   mrgreport   the HTML report
# Needs no root and no network: the coefficient files are taken from data/magfld.
# Usage: ./run-sample.sh [OUTPUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
out=${1:-$top/out/sample}
build=$top/build

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(underway pellum tolvard mrglist sorvane marvik)
# Programs whose folder is not part of this checkout are skipped by underway.
[ -f "$top/navimport/CMakeLists.txt" ] && targets+=(navimport)
[ -f "$top/mgd77/CMakeLists.txt" ] && targets+=(mgd77export)
[ -f "$top/report/CMakeLists.txt" ] && targets+=(mrgreport)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

mkdir -p "$(dirname "$out")"
TOLVARD_MAGFLD=$top/data/magfld "$build/bin/underway" --force "$top/data/sample/sample.cruise" "$out"
out=$(cd "$out" && pwd)
echo
if [ -f "$out/report.html" ]; then
  echo "Report: $out/report.html"
else
  echo "Outputs in $out (no report: mrgreport is not built here)"
fi
