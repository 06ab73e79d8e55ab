#!/usr/bin/env bash
# The main job on the bundled sample cruise: builds the suite, then runs the
# whole chain into an output folder (default out/sample) and prints a summary.
#   pellum -U   gravity meter log          -> gravity time series
#   tolvard     navigation, depth, magnetics and that gravity -> merge file
#   mrglist     the merge file as text, and its summary
#   sorvane     meteorological transmissions -> relative and true wind
#   marvik      centre-beam depths         -> the same records, spikes commented out
# Needs no root and no network: the coefficient files are taken from data/magfld.
# Usage: ./run-sample.sh [OUTPUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
out=${1:-$top/out/sample}
sample=$top/data/sample
build=$top/build

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target pellum tolvard mrglist sorvane marvik >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
# A merge file is never overwritten, so a run starts from a clean folder.
rm -f "$out"/gravity.tolts "$out"/merge.mrg "$out"/merge.txt "$out"/*.log "$out"/winds.txt \
      "$out"/centrebeam.filtered

# pellum reads grav_tolts.header and tolvard comment.file from the working
# folder: run both in the output folder, where neither stray file lies.
cd "$out"
PELLUM_CALIBRATION=$sample/BGM3_calibrations "$build/bin/pellum" -U \
  <"$sample/gravity.log" >gravity.tolts 2>pellum.log

TOLVARD_MAGFLD=$top/data/magfld "$build/bin/tolvard" \
  NAVF "$sample/navigation.nav" TOLMF merge.mrg \
  DEPF "$sample/depth.tolts" MAGF "$sample/magnetics.tolts" GRVF gravity.tolts \
  SPDMIN 2. >tolvard.log 2>tolvard-diagnostics.log

"$build/bin/mrglist" merge.mrg >merge.txt
"$build/bin/sorvane" <"$sample/arvo.met" >winds.txt
"$build/bin/marvik" -t 100 -z 7 "$sample/centrebeam.txt" >centrebeam.filtered 2>marvik.log

echo "== merge file summary (mrglist -s)"
"$build/bin/mrglist" -s merge.mrg
echo
echo "== cleaning statistics (tolvard)"
tail -n 6 tolvard.log
echo
echo "== true wind (sorvane): $(grep -c . "$sample/arvo.met") transmissions, highest relative wind $(tail -n 1 winds.txt) m/s"
records=$(grep -c '^[0-9]' "$sample/centrebeam.txt" || true)
rejected=$(grep -c '^#[0-9]' centrebeam.filtered || true)
echo "== centre-beam depths (marvik -t 100 -z 7): $records records, $rejected commented out as spikes"
echo
echo "Output files in $out:"
echo "  gravity.tolts         gravity time series from pellum -U (messages: pellum.log)"
echo "  merge.mrg             the merge file (run log: tolvard.log, tolvard-diagnostics.log)"
echo "  merge.txt             the merge file listed by mrglist"
echo "  winds.txt             relative and true wind from sorvane"
echo "  centrebeam.filtered   centre-beam records from marvik (messages: marvik.log)"
