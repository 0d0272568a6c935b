#!/usr/bin/env bash
# Runs the map loader's libFuzzer target (map_fuzz of a clang build made with
# -DFW_FUZZ=ON) for a bounded time, seeded with the shipped maps of that
# build's run folder and copies of them cut short. It reads and writes only
# below BUILD_DIR/fuzz and its own temporary folder, and never touches the
# network. Exits non-zero when the fuzzer finds a fault; the input that
# caused it is kept in BUILD_DIR/fuzz/artifacts.
# Usage: run_map_fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
secs=${2:-20}
work=$build/fuzz
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
for m in "$build"/run/maps/*.map; do
  n=$(basename "$m" .map)
  cp "$m" "$work/corpus/$n.map"
  size=$(stat -c %s "$m")
  for cut in 40 120 300 $((size / 2)) $((size - 1)); do
    head -c "$cut" "$m" >"$work/corpus/$n.cut$cut"
  done
done

# stderr of the target (its libraries' chatter) is closed; the
# sanitizers' reports still reach the log.
status=0
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/map_fuzz" -max_total_time="$secs" -runs=1000000 -timeout=20 -rss_limit_mb=2048 \
  -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" \
  >"$work/log.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 120 "$work/log.txt"
  echo "map_fuzz: failed (exit $status); see $work/log.txt and $work/artifacts" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log.txt" | sed 's/^/map_fuzz: /' || true
