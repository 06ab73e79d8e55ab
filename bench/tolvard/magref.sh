#!/usr/bin/env bash
# Merges one generated cruise (default: 3 days from 2026-03-01) in both
# reference-field modes, MAGREF 2001 and MAGREF date, and prints the mean and
# range of the difference of their magnetic anomalies (date minus 2001), nT.
# Usage: bench/tolvard/magref.sh [build-dir] [days] [first day yyyy-mm-dd]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-tolvard}
days=${2:-3}
first=${3:-2026-03-01}
prog=$build/bin/tolvard
[ -x "$prog" ] || { echo "no tolvard in $build/merge (build the target first)" >&2; exit 1; }
export TOLVARD_MAGFLD=${TOLVARD_MAGFLD:-$here/../../data/magfld/}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$work" "$days" "$first"
cd "$work"
"$prog" NAVF nav TOLMF a2001.mrg MAGF mag MAGREF 2001 >/dev/null 2>&1
"$prog" NAVF nav TOLMF adate.mrg MAGF mag MAGREF date >/dev/null 2>&1
python3 - a2001.mrg adate.mrg <<'PY'
import struct, sys
def anomalies(path):
    b = open(path, "rb").read()
    out = []
    for i in range(0, len(b), 40):
        if b[i] == ord("#"):
            continue
        a = struct.unpack(">i", b[i + 28:i + 32])[0]
        if a != -999999:
            out.append(a / 10.0)
    return out
a, d = anomalies(sys.argv[1]), anomalies(sys.argv[2])
diff = [y - x for x, y in zip(a, d)]
print("%d magnetics values; anomaly (date) - anomaly (2001): mean %.1f nT, min %.1f, max %.1f"
      % (len(diff), sum(diff) / len(diff), min(diff), max(diff)))
PY
