#!/usr/bin/env bash
# The main job on the bundled sample cruise: builds the suite, then runs the
# whole chain into an output folder (default out/sample) and prints a summary.
#   pellum -U   gravity meter log          -> gravity time series
#   tolvard     navigation, depth, magnetics and that gravity -> merge file
#   mrglist     the merge file as text, and its summary
#   sorvane     meteorological transmissions -> relative and true wind
#   marvik      centre-beam depths         -> the same records, spikes commented out
#   mrgreport   the merge file, tolvard's statistics, marvik's depths -> report.html
# Needs no root and no network: the coefficient files are taken from data/magfld.
# Usage: ./run-sample.sh [OUTPUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
out=${1:-$top/out/sample}
sample=$top/data/sample
build=$top/build

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target pellum tolvard mrglist sorvane marvik mrgreport >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
# A merge file is never overwritten, so a run starts from a clean folder.
rm -f "$out"/gravity.tolts "$out"/merge.mrg "$out"/merge.txt "$out"/*.log "$out"/winds.txt \
      "$out"/centrebeam.filtered "$out"/report.html "$out"/winds.csv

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
# The report page; with the true wind where sorvane writes its table (-c).
report_options=(-t "Sample cruise, 1996-09-10" -l tolvard.log -d centrebeam.filtered)
if "$build/bin/sorvane" -c <"$sample/arvo.met" >winds.csv 2>/dev/null && head -n 1 winds.csv | grep -q '^time,'; then
  report_options+=(-w winds.csv)
else
  rm -f winds.csv
fi
"$build/bin/mrgreport" "${report_options[@]}" merge.mrg report.html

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
echo
echo "Report (open in any browser): $out/report.html"
