#!/usr/bin/env bash
# Times tolvard merging 30 days of generated data (fixes every 60 s, depth
# every 10 s, magnetics every 6 s, gravity every 60 s), the whole process from
# start to exit, and prints merge records per second (best of three runs, by
# wall clock and by CPU time). Not part of the test suite.
# Usage: bench/tolvard/run.sh [build-dir] [days]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-tolvard}
days=${2:-30}
prog=$build/bin/tolvard
[ -x "$prog" ] || { echo "no tolvard in $build/bin (build the target first)" >&2; exit 1; }
export TOLVARD_MAGFLD=${TOLVARD_MAGFLD:-$here/../../data/magfld/}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$work" "$days"
echo "input: $days days; nav $(wc -c <"$work/nav") bytes, dep $(wc -l <"$work/dep") lines," \
     "mag $(wc -l <"$work/mag") lines, grv $(wc -l <"$work/grv") lines"

best_wall=
best_cpu=
TIMEFORMAT='%R %U %S'
for run in 1 2 3; do
  rm -f "$work/out.mrg"
  read -r wall user sys < <(cd "$work" && { time "$prog" NAVF nav TOLMF out.mrg DEPF dep MAGF mag \
                                                    GRVF grv >stdout 2>stderr; } 2>&1)
  cpu=$(echo "$user + $sys" | bc -l)
  echo "run $run: ${wall}s wall, ${user}s user, ${sys}s sys"
  if [ -z "$best_wall" ] || [ "$(echo "$wall < $best_wall" | bc -l)" = 1 ]; then best_wall=$wall; fi
  if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc -l)" = 1 ]; then best_cpu=$cpu; fi
done

# Data records: every 40-byte record without "#" in its first byte.
records=$(python3 - "$work/out.mrg" <<'PY'
import sys
b = open(sys.argv[1], "rb").read()
print(sum(1 for i in range(0, len(b), 40) if b[i] != ord("#")))
PY
)
echo "output: $records merge records; $(tail -n 6 "$work/stdout" | tr '\n' ';')"
printf 'best wall clock: %.3fs, %.0f records/s\n' "$best_wall" "$(echo "$records / $best_wall" | bc -l)"
printf 'best CPU time:   %.3fs, %.0f records/s\n' "$best_cpu" "$(echo "$records / $best_cpu" | bc -l)"
