#!/usr/bin/env bash
# Times sorvane over generated transmission lines, the whole process from
# start to exit, and prints lines per second (best of three runs, by wall
# clock and by CPU time): first the classic output, then the table of -c,
# each written to a file. Not part of the test suite.
# Usage: bench/sorvane/run.sh [build-dir] [lines]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-sorvane}
lines=${2:-1000000}
prog=$build/bin/sorvane
[ -x "$prog" ] || { echo "no sorvane in $build/bin (build the target first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$lines" >"$work/input"
echo "input: $lines lines, $(wc -c <"$work/input") bytes"

# time_runs ARGS...: three runs of sorvane ARGS < input > output, 2> errors;
# sets best_wall and best_cpu.
time_runs() {
  best_wall=
  best_cpu=
  TIMEFORMAT='%R %U %S'
  for run in 1 2 3; do
    read -r wall user sys < <({ time "$prog" "$@" <"$work/input" >"$work/output" 2>"$work/errors"; } 2>&1)
    cpu=$(echo "$user + $sys" | bc -l)
    echo "run $run: ${wall}s wall, ${user}s user, ${sys}s sys"
    if [ -z "$best_wall" ] || [ "$(echo "$wall < $best_wall" | bc -l)" = 1 ]; then best_wall=$wall; fi
    if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc -l)" = 1 ]; then best_cpu=$cpu; fi
  done
}

report() {
  printf 'best wall clock: %.3fs, %.0f lines/s\n' "$best_wall" "$(echo "$lines / $best_wall" | bc -l)"
  printf 'best CPU time:   %.3fs, %.0f lines/s\n' "$best_cpu" "$(echo "$lines / $best_cpu" | bc -l)"
}

echo "== sorvane (classic output)"
time_runs
# Every line must come out as one data line of seven fields, and none may
# have drawn a message.
data=$(awk 'NF == 7' "$work/output" | wc -l)
messages=$(grep -c -e 'checksum error' -e 'unreconized type' -e 'Not correct format' "$work/output" || true)
echo "output: $data data lines, $messages messages, maximum $(tail -n 1 "$work/output")"
report

echo "== sorvane -c (table)"
time_runs -c
# One row per line after the header, every row as wide as the header, and
# a summary that counts no fault.
rows=$(($(wc -l <"$work/output") - 1))
ragged=$(awk -F, 'NR == 1 { n = NF } NF != n' "$work/output" | wc -l)
echo "output: $rows rows, $ragged ragged, $(wc -c <"$work/output") bytes; $(tail -n 1 "$work/errors")"
report
