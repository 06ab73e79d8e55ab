#!/usr/bin/env bash
# Times sorvane over generated transmission lines, the whole process from
# start to exit, and prints lines per second. Not part of the test suite.
# Usage: bench/sorvane/run.sh [build-dir] [lines]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-sorvane}
lines=${2:-1000000}
prog=$build/truewind/sorvane
[ -x "$prog" ] || { echo "no sorvane in $build/truewind (build the target first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$lines" >"$work/input"
echo "input: $lines lines, $(wc -c <"$work/input") bytes"

best=
for run in 1 2 3; do
  start=$(date +%s.%N)
  "$prog" <"$work/input" >"$work/output"
  end=$(date +%s.%N)
  t=$(echo "$end - $start" | bc -l)
  echo "run $run: ${t}s"
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done
# Every line must come out as one data line, and none may have drawn a message.
out_lines=$(grep -c '^ *[0-9]' "$work/output" || true)
echo "output: $out_lines data lines, $(grep -c -e checksum -e unreconized "$work/output" || true) messages"
printf 'best: %.3fs, %.0f lines/s\n' "$best" "$(echo "$lines / $best" | bc -l)"
