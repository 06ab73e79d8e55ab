#!/usr/bin/env bash
# Times mrgreport on a generated 30-day cruise (about 640,000 merge records),
# the whole process from start to exit, best of five runs, and prints the size
# of the page it writes. The cruise is made as the main job makes the sample's:
# gencruise writes the inputs, pellum -U the gravity series, tolvard the merge
# file, marvik the filtered centre-beam depths. pellum takes at most 399,999
# readings a run, so the gravity log is filtered in windows of four days whose
# data lines are joined under the first window's header. Not part of the tests.
# Measured on the 2-core development machine, 30 days (651,518 data records):
# best 0.27 s wall, 0.16 s of CPU; page 465,549 bytes.
# Usage: bench/mrgreport/run.sh [build-dir] [days] [keep-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
days=${2:-30}
bin=$build/bin
for p in gencruise pellum tolvard marvik mrgreport; do
  [ -x "$bin/$p" ] || { echo "no $p in $bin (build it first)" >&2; exit 1; }
done

if [ -n "${3:-}" ]; then
  work=$3; mkdir -p "$work"; work=$(cd "$work" && pwd)
else
  work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fi
cd "$work"
rm -rf in gravity.tolts merge.mrg tolvard.log centrebeam.filtered winds.csv report.html win-*.tolts

start_day=2024-03-01
"$bin/gencruise" --seed 1 --days "$days" --start "${start_day}T00:00" --out in >/dev/null

# Four-day windows; each ends a minute before the next begins, so that no
# minute is written twice. The last one runs past the log's end.
t0=$(date -u -d "$start_day" +%s)
windows=$(( (days + 3) / 4 ))
for ((k = 0; k < windows; k++)); do
  b=$(date -u -d "@$(( t0 + k * 4 * 86400 ))" +%y%m%d%H%M%S)
  if (( k == windows - 1 )); then
    e=$(date -u -d "@$(( t0 + (days + 1) * 86400 ))" +%y%m%d%H%M%S)
  else
    e=$(date -u -d "@$(( t0 + (k + 1) * 4 * 86400 - 60 ))" +%y%m%d%H%M%S)
  fi
  if (( k == 0 )); then
    b=$(date -u -d "@$(( t0 - 3600 ))" +%y%m%d%H%M%S)
  fi
  PELLUM_CALIBRATION=in/BGM3_calibrations "$bin/pellum" -U -B"$b" -E"$e" \
    <in/gravity.log >"win-$k.tolts" 2>/dev/null
done
{ grep -v '^[0-9]' win-0.tolts | grep -v '^## end'
  for ((k = 0; k < windows; k++)); do grep '^[0-9]' "win-$k.tolts"; done
  echo '## end of tolts file.'
} >gravity.tolts
rm -f win-*.tolts

TOLVARD_MAGFLD=$top/data/magfld "$bin/tolvard" NAVF in/navigation.nav TOLMF merge.mrg \
  DEPF in/depth.tolts MAGF in/magnetics.tolts GRVF gravity.tolts SPDMIN 2. MAGREF date \
  >tolvard.log 2>/dev/null
"$bin/marvik" -t 100 -z 7 in/centrebeam.txt >centrebeam.filtered 2>/dev/null
options=(-l tolvard.log -d centrebeam.filtered)
# The true wind too, where this sorvane writes its table (-c).
if "$bin/sorvane" -c <in/arvo.met >winds.csv 2>/dev/null && head -n 1 winds.csv | grep -q '^time,'; then
  options+=(-w winds.csv)
fi
records=$(( $(stat -c %s merge.mrg) / 40 ))
echo "input: $days days, merge file $(stat -c %s merge.mrg) bytes ($records records with the pedigree)," \
     "centre-beam $(grep -c '^[0-9#]' centrebeam.filtered) lines"

TIMEFORMAT='%R %U %S'
best=
for run in 1 2 3 4 5; do
  rm -f report.html
  read -r wall user sys < <({ time "$bin/mrgreport" "${options[@]}" merge.mrg report.html >/dev/null; } 2>&1)
  echo "run $run: ${wall}s wall, ${user}s user, ${sys}s sys"
  if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
done
echo "mrgreport ${options[*]}, $days days, $records records: best ${best}s wall; page $(stat -c %s report.html) bytes"
