#!/usr/bin/env bash
# The memory of a long hosted game with bots: the host and 31 bots on the
# generated 100 x 100 map with 200 buildings, 50 lights and 5,000 particles
# (the scene of BM_HostFrame32 in bench/bots_bench.cpp), played for MINUTES
# of simulated time at the program's 20 ms frame with the renderer's calls
# only counted. Prints the resident memory after the first minute (pools and
# caches settled), at half time and at the end, and says whether it stayed
# flat: the end at most TOLERANCE_KB (default 4096) above the start.
# Not part of CI: it runs for a while.
# Usage: bench/bots_memory.sh [BUILD_DIR [MINUTES]]   (build/rel, 10 minutes)
# BUILD_DIR must hold a built fw_bench and its run folder:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel --target fw_bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
minutes=${2:-10}
tolerance=${TOLERANCE_KB:-4096}
[ -x "$build/fw_bench" ] || { echo "bots_memory: build $build/fw_bench first"; exit 2; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
cd "$build"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-opengl} \
  SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
  FW_BOTS_MEMORY_MINUTES="$minutes" \
  ./fw_bench --benchmark_filter='^BotsMemory' --benchmark_format=json >"$out"

python3 - "$out" "$minutes" "$tolerance" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
minutes, tolerance = int(sys.argv[2]), float(sys.argv[3])
runs = [b for b in data.get("benchmarks", []) if b["name"].startswith("BotsMemory")]
if not runs:
    print("bots_memory: the benchmark did not run")
    sys.exit(1)
b = runs[0]
if b.get("error_occurred"):
    print("bots_memory: " + b.get("error_message", "failed"))
    sys.exit(1)
start, half, end = b["rss_kb_start"], b["rss_kb_half"], b["rss_kb_end"]
print(f"{minutes} minutes of simulated time, {int(b['n_bots'])} bots, {b['real_time']:.1f} s of real time")
print(f"resident memory: {start:.0f} KiB after the first minute, {half:.0f} KiB at half time, {end:.0f} KiB at the end")
grown = end - start
if grown > tolerance:
    print(f"GREW by {grown:.0f} KiB (more than {tolerance:.0f} KiB)")
    sys.exit(1)
print(f"flat: {grown:+.0f} KiB")
EOF
