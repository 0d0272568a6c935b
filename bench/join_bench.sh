#!/usr/bin/env bash
# Joining a game between real programs on 127.0.0.1, timed from outside with
# farm-bench:
#   1. the time a client takes to join a game of 31 players (the host and 30
#      bot records that stand still), against the same client started and
#      ended without joining;
#   2. the rate of a map transfer: a client without the map, its text and a
#      large sound of the map joins a server that hands out maps, against the
#      same join with the files present; the difference, against the
#      server's rate of transfer_speed x 950 bytes a second.
# Every program runs headless with the scripted-input test seam
# (FW_TEST_SCRIPT, src/app/testscript.h) in a copy of the run folder.
# Usage: bench/join_bench.sh [BUILD_DIR [RUNS]]   (build/rel, 5 runs)
# With JOIN_BENCH_KEEP=1 the programs' folders and logs are kept.
# BUILD_DIR must hold a built program and its run folder:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
runs=${2:-5}
run=$build/run
program=$run/ferrowind
speed=25 # transfer_speed of the transferring server
[ -x "$program" ] && [ -d "$run/maps" ] || { echo "join_bench: build $build first (program and content)"; exit 2; }
command -v farm-bench >/dev/null || { echo "join_bench: farm-bench is missing"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${JOIN_BENCH_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
  MESA_SHADER_CACHE_DISABLE=true
unset TMP PROGRAMFILES

# A copy of the run folder: the settings copied, the rest hard-linked.
folder() {
  local to=$work/$1
  mkdir -p "$to"
  cp -al "$run"/. "$to"/
  rm -rf "$to/sys" "$to/ferrowind"
  cp -r "$run/sys" "$to/sys"
  rm -rf "$to/sys/logs"
  printf 'debuglog 1\r\nlogstamp 0\r\nmp_luamap 0\r\nname %s\r\n' "$1" >>"$to/sys/autoexec.cfg"
  echo "$to"
}

# A free port on 127.0.0.1, chosen by the system.
freeport() {
  python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until a program's log holds a line.
waitlog() {
  local dir=$1 text=$2
  for _ in $(seq 1 1200); do
    if cat "$dir"/sys/logs/*.txt 2>/dev/null | grep -qF "$text"; then return 0; fi
    sleep 0.1
  done
  echo "join_bench: no '$text' in $dir"
  cat "$dir"/sys/logs/*.txt 2>/dev/null | tail -20
  exit 1
}

# Starts a host in its folder with a script; extra arguments go to the program.
host() {
  local dir=$1 script=$2
  shift 2
  printf '%b' "$script" >"$dir/testscript.txt"
  (cd "$dir" && FW_TEST_SCRIPT="$dir/testscript.txt" exec "$program" -nointro -offline "$@" >"$dir/out.txt" 2>&1) &
  pids+=($!)
}

# A client's command for farm-bench, written to run.sh in its folder: starts
# there, removes `remove` first, runs `script` and ends; a frame limit ends
# it should it hang. With JOINPORTS set (ports on 127.0.0.1), each run joins
# the next of them in turn. Prints the file's path.
clientcmd() {
  local dir=$1 script=$2 remove=$3
  shift 3
  printf '%b' "$script" >"$dir/testscript.txt"
  {
    echo "cd '$dir' || exit 1"
    [ -z "$remove" ] || echo "rm -f $remove"
    if [ -n "${JOINPORTS:-}" ]; then
      echo "set -- $JOINPORTS"
      echo "n=\$(cat '$dir/joins.count' 2>/dev/null || echo 0)"
      echo "echo \$((n + 1)) >'$dir/joins.count'"
      echo "shift \$((n % \$#))"
      echo "FW_TEST_SCRIPT='$dir/testscript.txt' FW_TEST_FRAMES=6000 exec '$program' -nointro -offline -join \"127.0.0.1:\$1\" $*"
    else
      echo "FW_TEST_SCRIPT='$dir/testscript.txt' FW_TEST_FRAMES=6000 exec '$program' -nointro -offline $*"
    fi
  } >"$dir/run.sh"
  echo "$dir/run.sh"
}

echo "== join: a game of 31 players (the host and 30 bot records), $runs runs"
# Every client here comes from 127.0.0.1, and a server lets one address take
# at most 30 join steps a minute (its flood guard: a join takes about ten),
# so the joins go round hosts alike, at most three to each.
hostcount=$(((runs + 3) / 3))
joinports=""
for i in $(seq 1 "$hostcount"); do
  hostdir=$(folder "Host$i")
  port=$(freeport)
  host "$hostdir" 'ingame\nbots 30\nconsole echo bots ready\n' -map de_foundry -port "$port" -maxplayers 32
  waitlog "$hostdir" "bots ready"
  joinports="$joinports $port"
done
joiner=$(folder Joiner)
idle=$(folder Idle)
farm-bench -n "$runs" --timeout 600 --vs "sh $(clientcmd "$idle" 'frame 2\nquit\n' '')" \
  -- sh "$(JOINPORTS=$joinports clientcmd "$joiner" 'ingame\nquit\n' '')"
joins=$(cat "$joiner"/sys/logs/*.txt | grep -cF -- "----- Server joined -----" || true)
echo "joins completed: $joins of $((runs + 1)) on $hostcount hosts (A minus B is the time of a join)"

# At most 4 transfer runs and the warm-up: each join takes five guarded
# steps from the one address.
truns=$((runs < 4 ? runs : 4))
echo "== map transfer at transfer_speed $speed ($((speed * 950)) bytes a second), $truns runs"
sender=$(folder Sender)
# A sound of the map made large and incompressible: 2 s of noise.
rm -f "$sender/sfx/env/water.wav"
python3 - "$sender/sfx/env/water.wav" <<'EOF'
import os, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(os.urandom(2 * 22050 * 2))
EOF
# Two servers alike, one for each kind of run: a server lets one address
# take at most 30 join steps of a kind a minute (its flood guard), and every
# client here comes from 127.0.0.1.
printf 'sv_maptransfer 1\r\ntransfer_speed %s\r\n' "$speed" >>"$sender/sys/autoexec.cfg"
twin=$(folder Twin)
cp "$sender/sys/autoexec.cfg" "$twin/sys/autoexec.cfg"
rm -f "$twin/sfx/env/water.wav"
cp "$sender/sfx/env/water.wav" "$twin/sfx/env/water.wav"
port=$(freeport)
host "$sender" 'ingame\nconsole echo sender ready\n' -map cs_harbor -port "$port"
waitlog "$sender" "sender ready"
twinport=$(freeport)
host "$twin" 'ingame\nconsole echo twin ready\n' -map cs_harbor -port "$twinport"
waitlog "$twin" "twin ready"
files="maps/cs_harbor.map maps/cs_harbor.txt sfx/env/water.wav"
bytes=$(cd "$sender" && python3 -c 'import sys, zlib; print(sum(4 + len(zlib.compress(open(f, "rb").read())) for f in sys.argv[1:]))' $files)
fetcher=$(folder Fetcher)
printf 'download 1\r\n' >>"$fetcher/sys/autoexec.cfg"
holder=$(folder Holder)
for f in $files; do rm -f "$holder/$f"; cp "$sender/$f" "$holder/$f"; done
farm-bench -n "$truns" --timeout 900 --vs "sh $(clientcmd "$holder" 'ingame\nquit\n' '' -join "127.0.0.1:$twinport")" \
  -- sh "$(clientcmd "$fetcher" 'ingame\nquit\n' "$files" -join "127.0.0.1:$port")"
for f in $files; do cmp -s "$sender/$f" "$fetcher/$f" || echo "join_bench: $f arrived different"; done
echo "about $bytes compressed bytes a transfer: at $((speed * 950)) bytes a second that is" \
  "$(python3 -c "print(round($bytes / ($speed * 950.0), 2))") s; A minus B is the time it took"
