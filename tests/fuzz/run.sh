#!/usr/bin/env bash
# Runs every fuzz harness for a given time. Usage: tests/fuzz/run.sh SECONDS [BUILD_DIR] [HARNESS...]
# Builds the harnesses with clang first. Findings are written to BUILD_DIR/findings/<harness>/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${1:?usage: run.sh SECONDS [BUILD_DIR] [HARNESS...]}
build=${2:-$top/build-fuzz}
# Absolute: a harness may change its working folder while it runs.
mkdir -p "$build" && build=$(cd "$build" && pwd)
shift $(( $# >= 2 ? 2 : 1 ))
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DUNDERWAY_FUZZ=ON -DUNDERWAY_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_all >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do [ -x "$f" ] && harnesses+=("$(basename "$f")"); done
fi
# A build that made no harness is a failure, never a quiet success.
[ ${#harnesses[@]} -gt 0 ] || { echo "run.sh: no fuzz harness was built in $build/bin" >&2; exit 1; }
status=0
for h in "${harnesses[@]}"; do
  name=${h#fuzz_}
  corpus="$build/corpus/$name"; findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  seeds="$here/corpus/$name"; [ -d "$seeds" ] || seeds=""
  echo "== $h for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/bin/$h" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" $seeds 2>"$findings/log.txt"; then
    echo "   FINDING: see $findings"; tail -30 "$findings/log.txt"; status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)|cov:' "$findings/log.txt" | tail -3 || true
  fi
done
exit $status
