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

rate() { python3 -c "import sys; n, s = int(sys.argv[1]), float(sys.argv[2]); print('%.2f s, %.2f M/s' % (s, n / s / 1e6))" "$@"; }
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); python3 -c "print($t1 - $t0)"; }

s=$(seconds "$build/bin/mgd77export" "$work/bench.mrg" BENCH "$work")
echo "mgd77export: $n records, $(stat -c %s "$work/bench.mrg") bytes in, $(stat -c %s "$work/BENCH.m77t") bytes out: $(rate "$n" "$s")"
s=$(seconds "$build/bin/mgd77import" "$work/BENCH.m77t" "$work/imported")
echo "mgd77import: $n rows, $(du -sb "$work/imported" | cut -f1) bytes out: $(rate "$n" "$s")"
