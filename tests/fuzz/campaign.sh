#!/usr/bin/env bash
# A long fuzzing campaign, run on demand (./test.sh fuzzes only briefly):
# builds the clang fuzz targets in build/clang over a library without the
# sanitizers (./test.sh's targets link its sanitizer build's library, which
# runs several times slower where the target does not cover it), then runs
# the named targets (all of them when none is named) for SECONDS each, one
# after another, from a seed of the clock (printed, to repeat a run).
# Findings stay in build/clang/fuzz/TARGET/artifacts.
# Usage: tests/fuzz/campaign.sh SECONDS [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=$1
shift
cmake -S "$root" -B "$root/build/clang" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DFW_WERROR=ON -DFW_FUZZ=ON >/dev/null
# The tests' binary writes each target's first corpus: the messages its
# mutation test builds from their declarations.
cmake --build "$root/build/clang" --target fwcore content fuzzers fw_tests
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$root/build/clang" -maxdepth 1 -name '*_fuzz' -type f -executable -printf '%f\n' | sort)
fi
seed=$(($(date +%s) % 100000 + 1))
echo "campaign: seed $seed, ${seconds}s per target"
status=0
for t in "${targets[@]}"; do
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" "$t" "${seconds}s" "$seed" || status=1
done
exit $status
