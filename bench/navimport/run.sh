#!/bin/sh
# Times navimport over a GPS log of about 2,000,000 sentences (the GGA and RMC
# of twelve days at one fix a second, written by gencruise with its invalid
# fixes, damaged sentence, dropout and wild position each day), without
# smoothing and with -s 30 -i 60, and prints sentences per second.
#
#   bench/navimport/run.sh [build-dir]      (default: build beside this checkout)
#
# The time is the whole process: reading, decoding, sifting, writing the
# navigation file and the summary.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
navimport=$build/bin/navimport
gencruise=$build/bin/gencruise
days=${DAYS:-12}

for p in "$navimport" "$gencruise"; do
    [ -x "$p" ] || { echo "run.sh: no $p (build the targets navimport and gencruise first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$gencruise" --seed 11 --days "$days" --start 2001-03-01 --files gps --out "$work"
log=$work/gps.nmea
sentences=$(wc -l < "$log")
echo "input: $sentences sentences, $(wc -c < "$log") bytes"
printf '%-16s %10s %10s %18s %18s\n' "options" "elapsed s" "cpu s" "sentences/s wall" "sentences/s cpu"
for opts in "" "-s 30 -i 60"; do
    rm -f "$work/out.nav"
    if [ -x /usr/bin/time ]; then
        # shellcheck disable=SC2086
        /usr/bin/time -f '%e %U %S' -o "$work/time" "$navimport" $opts "$log" "$work/out.nav" 2> "$work/summary"
        tail -n 1 "$work/time" > "$work/t1"
        read -r elapsed user system < "$work/t1"
        cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
    else
        start=$(date +%s.%N)
        # shellcheck disable=SC2086
        "$navimport" $opts "$log" "$work/out.nav" 2> "$work/summary"
        end=$(date +%s.%N)
        elapsed=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        cpu=$elapsed
    fi
    awk -v o="${opts:-(none)}" -v t="$elapsed" -v c="$cpu" -v n="$sentences" 'BEGIN {
        if (t <= 0) t = 0.005; if (c <= 0) c = 0.005
        printf "%-16s %10.2f %10.2f %18.0f %18.0f\n", o, t, c, n / t, n / c
    }'
done
grep -E '^(fixes kept|dropped|checksum)' "$work/summary"
