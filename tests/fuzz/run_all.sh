#!/usr/bin/env bash
# Runs every fuzz target of a clang build made with -DFW_FUZZ=ON (each
# executable named *_fuzz in BUILD_DIR) through run_fuzz.sh, as many at once
# as there are cores, within SECONDS of wall time for all of them together:
# each target gets an equal share. Exits non-zero when any target finds a
# fault (its log and the input stay under BUILD_DIR/fuzz/TARGET).
# Usage: run_all.sh BUILD_DIR SECONDS [SEED]
set -euo pipefail
build=$(cd "$1" && pwd)
budget=$2
seed=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
mapfile -t targets < <(find "$build" -maxdepth 1 -name '*_fuzz' -type f -executable -printf '%f\n' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run_all.sh: no fuzz targets in $build" >&2
  exit 1
fi
# Rounds of $jobs targets side by side, each round the same share: a
# target's start-up (loading a map, hosting a game) comes out of its share.
rounds=$(((${#targets[@]} + jobs - 1) / jobs))
share=$((budget / rounds))
[ "$share" -ge 2 ] || share=2
echo "run_all.sh: ${#targets[@]} targets, $jobs at a time, ${share}s each"
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} "$here/run_fuzz.sh" "$build" {} "${share}s" "$seed"
