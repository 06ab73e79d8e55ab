#!/usr/bin/env bash
# Times mgd77export on a one-million-record merge file and mgd77import on the
# one-million-row MGD77T file it writes, each as a whole process; the target
# is at least one million records (rows) a second for each.
# Usage: bench/mgd77/run.sh [RECORDS] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
n=${1:-1000000}
build=${2:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target mgd77export mgd77import >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$work/bench.mrg" "$n"

# Wall-clock and processor seconds of one whole run, and the rates they give.
# On a busy machine the wall clock waits for the processor: both are shown.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >/dev/null; } 2>&1 )
  python3 -c "import sys; n = int(sys.argv[1]); r, u, s = map(float, sys.argv[2:5]); \
print('%.2f s wall (%.2f M/s), %.2f s processor (%.2f M/s)' % (r, n / r / 1e6, u + s, n / (u + s) / 1e6))" "$n" $t
}

echo "mgd77export: $n records, $(stat -c %s "$work/bench.mrg") bytes in: \
$(timed "$build/bin/mgd77export" "$work/bench.mrg" BENCH "$work"), $(stat -c %s "$work/BENCH.m77t") bytes out"
echo "mgd77import: $n rows: $(timed "$build/bin/mgd77import" "$work/BENCH.m77t" "$work/imported"), \
$(du -sb "$work/imported" | cut -f1) bytes out"
