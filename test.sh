#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs a short run of each fuzz target and then
# every test headless; ctest's summary is the last thing printed. Exits
# non-zero on any failure. CI runs this.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DFW_SANITIZE=ON -DFW_WERROR=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"

# The code must also compile with clang 14. The clang build makes only what
# that takes and what the fuzzers need: the library (every source of it), the
# fuzz targets and the content the map fuzzer starts from; the tests and
# benchmarks are compiled once, by the build above.
if command -v clang++-14 >/dev/null; then
  cmake -S "$root" -B "$root/build/clang" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DFW_WERROR=ON -DFW_FUZZ=ON >/dev/null
  cmake --build "$root/build/clang" -j "$jobs" --target fwcore ferrowind content map_fuzz udpcon_fuzz bans_fuzz spray_fuzz stats_fuzz tween_fuzz dodata_fuzz textbox_fuzz lua_fuzz servermenu_fuzz vote_fuzz roundstart_fuzz spawn_fuzz chat_fuzz netgame_fuzz netmenu_fuzz join_fuzz controls_fuzz maptypes_fuzz dlscache_fuzz help_fuzz hudpages_fuzz commands_fuzz
  # A short coverage-guided run of each target on clang's libFuzzer, about
  # 20 s each: a fixed number of inputs from a fixed seed, so that every run
  # is the same.
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" map_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" udpcon_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" bans_fuzz 250000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" spray_fuzz 100000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" stats_fuzz 60000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" tween_fuzz 200000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" dodata_fuzz 100000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" textbox_fuzz 100000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" lua_fuzz 3000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" servermenu_fuzz 50000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" vote_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" roundstart_fuzz 50000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" spawn_fuzz 50000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" chat_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" netgame_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" netmenu_fuzz 40000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" join_fuzz 5000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" controls_fuzz 250000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" maptypes_fuzz 4000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" dlscache_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" help_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" hudpages_fuzz 20000 1
  "$root/tests/fuzz/run_fuzz.sh" "$root/build/clang" commands_fuzz 3000 1
fi

# What ./run.sh compiles, optimised and with warnings as errors: GCC warns
# about some code only when it inlines it at -O2. A folder of its own keeps
# the player's build/release as ./run.sh configured it.
cmake -S "$root" -B "$root/build/release-check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_WERROR=ON >/dev/null
cmake --build "$root/build/release-check" -j "$jobs" --target ferrowind contentgen

export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy
# Mesa rasterises on the test's own thread and keeps no shader cache, whose
# writer thread could still be winding down when the leak checker stops the
# process at exit (and would write into the user's cache folder besides).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" --timeout 300
