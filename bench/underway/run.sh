#!/usr/bin/env bash
# Times underway on a generated cruise: gencruise writes a cruise of DAYS days
# (default 30) in every input format, with a one-second GPS log when this
# gencruise can write one (then the navigation comes from navimport), and
# underway -j JOBS (default 2) runs every stage on it. Prints the wall-clock
# time of the whole run and the summary's stage lines, and checks that the
# merge reports no "GRAV FILE TIME ERROR".
# Usage: bench/underway/run.sh [build-dir] [days] [jobs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build}
days=${2:-30}
jobs=${3:-2}
for p in underway gencruise pellum tolvard; do
  [ -x "$build/bin/$p" ] || { echo "no $p in $build/bin (build it first)" >&2; exit 1; }
done
export TOLVARD_MAGFLD=${TOLVARD_MAGFLD:-$top/data/magfld}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/gencruise" --seed 3 --days "$days" --start 2025-06-01T00:00 --out "$work/in" >/dev/null
{
  echo "survey = BENCH"
  if [ -f "$work/in/gps.nmea" ] && [ -x "$build/bin/navimport" ]; then
    echo "gps = in/gps.nmea"
    echo "gps_smoothing = 30"
    echo "gps_interval = 60"
  else
    echo "navigation = in/navigation.nav"
  fi
  echo "depth = in/depth.tolts"
  echo "magnetics = in/magnetics.tolts"
  echo "gravity_log = in/gravity.log"
  echo "calibration = in/BGM3_calibrations"
  echo "met = in/arvo.met"
  echo "centrebeam = in/centrebeam.txt"
  echo "spdmin = 2"
} >"$work/bench.cruise"
echo "== $days-day cruise: $(wc -l <"$work/in/gravity.log") gravity readings$( [ -f "$work/in/gps.nmea" ] && echo ", $(wc -l <"$work/in/gps.nmea") GPS lines")"

load=$(cut -d' ' -f1 /proc/loadavg)
# Wall-clock time, and the processor time of underway and every program it ran.
TIMEFORMAT="%R %U %S"
{ time "$build/bin/underway" -j "$jobs" "$work/bench.cruise" "$work/out" >"$work/summary.txt"; } 2>"$work/time.txt"
read -r real user sys <"$work/time.txt"
grep -E '^[a-z0-9]+ +(ok|skipped|failed)' "$work/summary.txt"
grep -A20 '^warnings printed' "$work/summary.txt" | sed '/^$/,$d'
if grep -q 'GRAV FILE TIME ERROR' "$work/out/logs/tolvard.log"; then
  echo "FAIL: the merge reports GRAV FILE TIME ERROR" >&2
  exit 1
fi
echo "no GRAV FILE TIME ERROR in the merge"
echo "underway -j $jobs, whole run: $real s wall clock, $(echo "$user + $sys" | bc) s of processor time" \
  "(load average before the run: $load)"
