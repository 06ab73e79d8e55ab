#!/bin/sh
# Times marvik over 1,000,000 generated centre-beam records at window sizes
# 5, 51 and 501, and prints records per second and the cost per record.
#
#   bench/marvik/run.sh [build-dir]      (default: build-marvik beside this checkout)
#
# The records are a slowly varying seabed (about 3000 m) with small noise and
# a spike of a few hundred metres in every 97th record, one header line every
# 10,000 records. Output goes to a temporary file; the time is the whole process,
# reading, filtering and writing included.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-marvik}
marvik=$build/bin/marvik
records=${RECORDS:-1000000}

[ -x "$marvik" ] || { echo "run.sh: no marvik at $marvik (build the target marvik first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
input=$work/cb.asc

awk -v n="$records" 'BEGIN {
    srand(20040315)
    for (i = 0; i < n; i++) {
        if (i % 10000 == 0) printf "# EM120 centre beam, block %d\n", i / 10000
        t = i * 0.25
        depth = 3000 + 400 * sin(i / 50000) + (rand() - 0.5) * 6
        if (i % 97 == 0) depth += 300 + rand() * 200
        printf "2004 %03d %02d:%02d:%06.3f EM %.2f\n", 75 + int(t / 86400), int(t / 3600) % 24, int(t / 60) % 60, t - 60 * int(t / 60), depth
    }
}' > "$input"

lines=$(wc -l < "$input")
echo "input: $records records ($lines lines, $(wc -c < "$input") bytes)"
# Elapsed time depends on what else the machine runs; the processor time
# (user + system) is the steadier figure when /usr/bin/time is there.
printf '%6s %10s %10s %16s %12s %14s %10s\n' "-z" "elapsed s" "cpu s" "rec/s elapsed" "rec/s cpu" "cpu ns/record" "rejected"
for size in 5 51 501; do
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%e %U %S' -o "$work/time" "$marvik" -t 20 -z "$size" "$input" > "$work/out"
        read -r elapsed user system < "$work/time"
        cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
    else
        start=$(date +%s.%N)
        "$marvik" -t 20 -z "$size" "$input" > "$work/out"
        end=$(date +%s.%N)
        elapsed=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        cpu=$elapsed
    fi
    rejected=$(grep -c '^#2' "$work/out" || true)
    [ "$(wc -l < "$work/out")" -eq "$lines" ] || { echo "run.sh: line count changed at -z $size" >&2; exit 1; }
    awk -v t="$elapsed" -v c="$cpu" -v n="$records" -v z="$size" -v r="$rejected" 'BEGIN {
        printf "%6d %10.2f %10.2f %16.0f %12.0f %14.1f %10d\n", z, t, c, n / t, n / c, c * 1e9 / n, r
    }'
done
