#!/usr/bin/env bash
# Installs what is missing, builds everything with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, compiles what ./run.sh compiles with GCC
# optimised, fuzzes each fuzz target briefly and runs every test once,
# headless. The last line gives each phase's wall
# time. Exits non-zero on any failure. CI runs this.
#
# FW_TEST_SEED sets the seed of the shuffled order of the in-process tests
# (printed at their start); FW_FUZZ_SECONDS the fuzzing's total wall time.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

phases=()
phase_start=$SECONDS
phase_name=""
# Ends the running phase and starts the next one (none for "").
phase() {
  if [ -n "$phase_name" ]; then phases+=("$phase_name $((SECONDS - phase_start))s"); fi
  phase_name=$1
  phase_start=$SECONDS
}
summary() {
  phase ""
  echo "test.sh phases (wall time, $jobs cores): ${phases[*]}; total $((SECONDS))s"
}
trap summary EXIT

phase setup
"$root/scripts/setup.sh"

# The tests' build: everything, with clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer and warnings as errors. It is the only build
# whose code the tests run, and it also makes the libFuzzer targets, which
# only clang builds, from the same library.
phase sanitizer-build
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFW_SANITIZE=ON -DFW_WERROR=ON -DFW_FUZZ=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"

# What ./run.sh compiles, with GCC, optimised and with warnings as errors:
# the player's compiler, whose warnings differ from clang's, and some of
# them come only when it inlines (CMake's Release, -O3). A folder of its own keeps
# the player's build/release as ./run.sh configured it. The library compiles
# as a unity build here, in less than half the time; the tests' build above
# compiles every file on its own, so a missing include still shows.
phase release-build
cmake -S "$root" -B "$root/build/release-check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_WERROR=ON \
  -DFW_UNITY=ON >/dev/null
cmake --build "$root/build/release-check" -j "$jobs" --target ferrowind contentgen

# Every fuzz target on clang's libFuzzer from its seeds, within one budget
# of wall time shared by all of them (tests/fuzz/campaign.sh runs long ones).
phase fuzz
"$root/tests/fuzz/run_all.sh" "$root/build/test" "${FW_FUZZ_SECONDS:-180}"

phase tests
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy
# Mesa rasterises on the test's own thread and keeps no shader cache, whose
# writer thread could still be winding down when the leak checker stops the
# process at exit (and would write into the user's cache folder besides).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export GTEST_RANDOM_SEED=${FW_TEST_SEED:-2}
echo "test.sh: the in-process tests run in a shuffled order of seed $GTEST_RANDOM_SEED"
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" --timeout 300
