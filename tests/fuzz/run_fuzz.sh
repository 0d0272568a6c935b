#!/usr/bin/env bash
# Runs one libFuzzer target of a clang build made with -DFW_FUZZ=ON from a
# fixed seed, starting from that target's seeds (see seed_TARGET below), for
# a number of inputs (the same work every time) or, given as "Ns", for N
# seconds of wall time (tests/fuzz/run_all.sh shares a budget that way). It
# reads and writes only below BUILD_DIR/fuzz/TARGET and its own temporary
# folder, and never touches the network. Exits non-zero when the fuzzer
# finds a fault; the input that caused it is kept in
# BUILD_DIR/fuzz/TARGET/artifacts.
# Usage: run_fuzz.sh BUILD_DIR TARGET [RUNS|SECONDSs [SEED]]   (20000 runs, seed 1)
#
# A target starts from the seeds of its mutation test (the messages that
# tests/fuzz/TARGET_test.cpp builds from their declarations, written by the
# build's tests binary) and, where it needs more (recordings, files), a
# function seed_TARGET that fills "$corpus"; an empty corpus is fine too:
# libFuzzer then starts from nothing. Options of its own go in an array
# options_TARGET; run_all.sh finds the target in the build by its name.
set -euo pipefail
build=$(cd "$1" && pwd)
target=$2
runs=${3:-20000}
seed=${4:-1}
case "$runs" in
  *s) limit=(-max_total_time="${runs%s}") ;;
  *) limit=(-runs="$runs") ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/fuzz/$target
corpus=$work/corpus
rm -rf "$work"
mkdir -p "$corpus" "$work/artifacts"

# The map loader: the shipped maps of the build's run folder and copies of
# them cut short. Inputs may grow to one byte past the loader's file size
# limit (the target sets -max_len).
seed_map_fuzz() {
  for m in "$build"/run/maps/*.map; do
    n=$(basename "$m" .map)
    cp "$m" "$corpus/$n.map"
    size=$(stat -c %s "$m")
    for cut in 40 120 300 $((size / 2)) $((size - 1)); do
      head -c "$cut" "$m" >"$corpus/$n.cut$cut"
    done
  done
}

# The connection layer: recordings of the tests' proxy, the committed ones
# and any that a test run left in a build folder of the same tree, read as
# their first 8 KB: a longer input mostly repeats the same traffic at a
# tenth of the speed.
options_udpcon_fuzz=(-max_len=8192)
seed_udpcon_fuzz() {
  cp "$root"/tests/data/fuzz/udpcon/* "$corpus/" 2>/dev/null || true
  local i=0
  for r in "$root"/build/*/recordings/*.bin; do
    [ -f "$r" ] || continue
    i=$((i + 1))
    cp "$r" "$corpus/recorded$i.bin"
  done
}

# The statistics files: both kinds as written, and cut short.
seed_stats_fuzz() {
  cp "$root"/tests/data/stats_fuzz/* "$corpus/"
}

# Spray banks: inputs up to 8 KB, far past the 1024 bytes a bank inflates to.
options_spray_fuzz=(-max_len=8192)

# Object messages: runs of a few hundred messages are plenty.
options_dodata_fuzz=(-max_len=4096)

# Text boxes: a width, flags and a height, then a text with links, colour
# prefixes and line breaks; a few KB wrap into more lines than a box shows.
options_textbox_fuzz=(-max_len=8192)
seed_textbox_fuzz() {
  printf '\x2c\x01\x00\x50see \xbbhelp\xab now\r\nand \xbbthere' >"$corpus/links"
  printf '\x28\x00\x05\x30\xa9255000000a red line long enough to wrap-wrap/wrap' >"$corpus/colour"
  printf '\x01\x00\x02\x10WWWW\n\n\r\n\xa912\n' >"$corpus/narrow"
}

# Map types: the shipped maptypes.lst and lines of the shapes the reader
# tells apart.
seed_maptypes_fuzz() {
  cp "$build/run/sys/maptypes.lst" "$corpus/shipped"
  printf 'de_\tBomb defusal\r\ncs_   Hostage rescue\nzm_\n\tno prefix\r  \t \rx y z' >"$corpus/shapes"
}

# Script API calls: an input makes at most 64 calls of at most 6 bytes.
options_lua_fuzz=(-max_len=384)

# Script menus: a button byte, a menu text of any length and a reported
# title; a few of the texts scripts write to start from.
options_servermenu_fuzz=(-max_len=4096)
seed_servermenu_fuzz() {
  printf '\x03Shop@b,Rifle|2500,Pistol|800,(Knife|0),Grenade\\|s|300' >"$corpus/shop"
  printf '\x00Info@i,A,\\|,B|\\(x\\),(|),||' >"$corpus/escapes"
  printf '\x02Admin,Kick all\x01Admin' >"$corpus/report"
}

# Votes: records of flags and message 43's kind and text; its seeds come from
# its mutation test.
options_vote_fuzz=(-max_len=1024)

# The round start: message 22 bodies; its seeds come from its mutation test.
options_roundstart_fuzz=(-max_len=512)

# Spawn messages: records of player id, length and the body after the id;
# its seeds come from its mutation test.
options_spawn_fuzz=(-max_len=1024)

# Chat lines: records of sender, kind, length and text; the server's lines
# and players' radio to start from.
# The downloads: answer heads (first byte even) and update packages (odd).
options_download_fuzz=(-max_len=4096)
seed_download_fuzz() {
  printf '\x00HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLocation: /x\r\n\r\nhello' >"$corpus/head"
  printf '\x00HTTP/1.0 302 Found\nlocation: http://127.0.0.1:8080/a b\n\n' >"$corpus/redirect"
  printf '\x00127.0.0.1:65535/files/a.png' >"$corpus/address"
  python3 - "$corpus/package" <<'PY'
import struct, sys, zlib
def record(name, data):
    block = struct.pack("<i", len(data)) + zlib.compress(data)
    return name.encode() + b"\n" + struct.pack("<i", len(block)) + block
open(sys.argv[1], "wb").write(b"\x01" + record("a.txt", b"a") + record("dir\\b.txt>", b"bb") + record("../up.txt", b"x"))
PY
}
options_chat_fuzz=(-max_len=1024)
seed_chat_fuzz() {
  printf '\x00\x01\x05hello\x00\x04\x080102took\x00\x0a\x06ok.wav\x00\x14\x0211' >"$corpus/server"
  printf '\x02\x03\x0227\x02\x03\x0235\x03\x02\x04team' >"$corpus/players"
}

# The game's receive loop: a role byte (0 the host, 1 a client), then
# records of sender, length and datagram body; the requests to the host and
# broadcasts to a client come from its mutation test. Role 2 (the host) and 3 (a
# client) take the tests' proxy recordings of sessions with the real server
# as they are: the committed ones and any that a test run left in a build
# folder of the same tree, each read as the host and as a client.
options_netgame_fuzz=(-max_len=2048)
seed_netgame_fuzz() {
  local i=0
  for r in "$root"/tests/data/fuzz/netgame/*.bin "$root"/build/*/recordings/serverprocess*.bin; do
    [ -f "$r" ] || continue
    i=$((i + 1))
    { printf '\x02'; cat "$r"; } >"$corpus/session$i.host"
    { printf '\x03'; cat "$r"; } >"$corpus/session$i.client"
  done
}

# The menu's receive loop as a client in the middle of a join: a stage byte
# (where the join stands), then records of sender (0 the server, 1 a browsed
# server, 2 a LAN server, 3 the master server, 4 a stranger), length and
# datagram body; what a server writes at each step of the join, the browser's
# and the master server's answers and transfer data come from its mutation
# test. Stage 128 takes the tests' proxy recordings (joins among them) as they are: the committed
# ones and any that a test run left in a build folder of the same tree.
options_netmenu_fuzz=(-max_len=2048)
seed_netmenu_fuzz() {
  local i=0
  for r in "$root"/tests/data/fuzz/netmenu/*.bin "$root"/build/*/recordings/*.bin; do
    [ -f "$r" ] || continue
    i=$((i + 1))
    { printf '\x80'; cat "$r"; } >"$corpus/session$i"
  done
}

# The join as the host reads it: a settings byte, then records of control
# byte, length and message; whole joins come from its mutation test, and the
# proxy's recordings of real joins are read as their first 8 KB.
options_join_fuzz=(-max_len=8192)
seed_join_fuzz() {
  # Recorded joins of real clients through the tests' proxy (settings bit
  # 7), on another map and on the recording's own (bit 5).
  local i=0
  for r in "$root"/tests/data/fuzz/join/*.bin; do
    [ -f "$r" ] || continue
    i=$((i + 1))
    { printf '\x80'; cat "$r"; } >"$corpus/recorded$i"
    { printf '\xb8'; cat "$r"; } >"$corpus/recorded$i.duel"
  done
}

# controls.lst: a first row, a clicked row and an input byte, then the file;
# a list of headings, binds and "$" labels, and one of broken quotes.
options_controls_fuzz=(-max_len=4096)
seed_controls_fuzz() {
  printf '\x00\x02\x00"blank" "Movement"\r\n"+forward"\t"Forward"\r\n"+attack" "$1"\r\n' >"$corpus/list"
  printf '\x14\x00\x0a"a""b"\n\n"no second quote\n"$" "$1000"\r' >"$corpus/broken"
}

# The downloads list: a byte that picks what is deleted, then dls.cache
# lines of the target's world files, gone files and paths out of the program
# folder.
options_dlscache_fuzz=(-max_len=4096)
seed_dlscache_fuzz() {
  printf '\x80''13 Dec 2026maps/de_fort.map\r\n13 Dec 2026gfx/sprites/de_fort/crate.png\r\n01 Jan 2026readme.txt\r\n' >"$corpus/all"
  printf '\x01''13 Dec 2026maps/gone.map\r\n13 Dec 2026MAPS/DE_FORT.TXT\r\nshort\n13 Dec 2026sfx/de_fort/wind.ogg' >"$corpus/one"
  printf '\x81''13 Dec 2026../outside/keep.txt\r\n13 Dec 2026maps/link/keep.txt\r\n13 Dec 2026/etc/hostname\r\n13 Dec 2026C:readme.txt\r\n' >"$corpus/outside"
}

# Help pages: the topic's length and text, then the page with links to
# topics, web addresses and paths out of the help folder.
options_help_fuzz=(-max_len=4096)
seed_help_fuzz() {
  printf '\x06Return''Title\r\n\xbbIndex\xab and \xbb../secret\xab\r\n\xbb/etc/hostname\xab\r\n' >"$corpus/links"
  printf '\x09../secret''\xa9255000000red \xbbhttp://x.invalid/a\xab \xbbftp://x.invalid\xab\r\n\xbbwww.x.invalid' >"$corpus/web"
  printf '\x0eServer Options''\xbbserver options\xab\xbbvorx\xab\xbb\xab\xbb..\\..\\outside\\secret\xab' >"$corpus/topics"
}
# The master's answers: a setup byte (bit 0 the game's loop, 1 hosting, 2
# logged in, 3 checks waiting, 4 the start-up's readers, 5 friends loaded),
# then packets, each a length byte and its bytes; its seeds all come from
# its mutation test.
options_vorx_fuzz=(-max_len=2048)

# The browser's readers: answers (mode 0) and the master's list (1) come
# from its mutation test; the favourites file (2) and the cache (3) here.
seed_browser_fuzz() {
  printf '\x02// x\r\n10.0.0.1:36963\r\nno colon\r\n10.0.0.1:36963\nbad.ip:5\r\n10.0.0.2:99999\r\n10.0.0.3:7' >"$corpus/favourites"
  printf '\x03// Serverlist cached on x\r\n\x01\x00\x00\x0a\x63\x90\x00\x00\x00\x00\x63\x90\x01' >"$corpus/cache"
}

# The chat's server streams: a chunk size byte, then what a server sends;
# a session, client queries, lines without their parts and a long names
# reply to start from.
options_irc_fuzz=(-max_len=16384)
seed_irc_fuzz() {
  printf '\x02:s 001 me :Welcome\r\n:s 376 me :End\r\n:s 353 me = #fwnd :@peer me +v\r\n:s 366 me #fwnd :End\r\n:peer!~p@h PRIVMSG #fwnd :hello\r\n:x!~x@h JOIN #fwnd\r\n:x!~x@h NICK :y\r\n:peer!~p@h KICK #fwnd y :out\r\n:peer!~p@h QUIT :gone\r\n' >"$corpus/session"
  printf '\x00:p!u@h PRIVMSG me :\x01VERSION\x01\r\n:p!u@h PRIVMSG me :\x01PING 1\x01\nPING :s\r\n:s 433 * me :in use\r\n' >"$corpus/queries"
  printf '\x01:\r\n:s\r\n::x\r\n:s 353\r\n:s 366\r\n:s KICK\r\n:s NICK\r\na\x00b\r\n\r\n\n' >"$corpus/short"
  { printf '\x05:s 353 me = #fwnd :'; for i in $(seq 1 300); do printf '@+n%d ' "$i"; done; printf '\r\n'; } >"$corpus/names"
}

if declare -f "seed_$target" >/dev/null; then "seed_$target"; fi
# The seeds of the target's mutation test (tests/fuzz/TARGET_test.cpp), the
# messages built from their declarations: the tests' binary of the same
# build writes them instead of running them (FW_FUZZ_SEEDS).
tests=$root/tests/fuzz/${target}_test.cpp
if [ -x "$build/fw_tests" ] && [ -f "$tests" ] && grep -q runmutations "$tests"; then
  filter=$(grep -oE 'TEST(_F)?\([A-Za-z0-9_]+, [A-Za-z0-9_]+' "$tests" | sed -E 's/^TEST(_F)?\(//; s/, /./' | paste -sd: -)
  (cd "$work" && FW_FUZZ_SEEDS="$work/seeds" SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl \
    SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true ASAN_OPTIONS=detect_leaks=0 \
    "$build/fw_tests" --gtest_filter="$filter" >"$work/seeds.txt" 2>&1) || true
  if compgen -G "$work/seeds/$target/*" >/dev/null; then
    cp "$work/seeds/$target/"* "$corpus/"
  else
    echo "$target: its mutation test wrote no seeds; see $work/seeds.txt" >&2
  fi
fi
# Options of the target's own (an array options_TARGET), if it has any.
declare -n options="options_$target" 2>/dev/null || true
extra=("${options[@]}")

# stderr of the target (its libraries' chatter) is closed; the
# sanitizers' reports still reach the log. Leaks are left to the sanitizer
# build's run of the same entry point under ctest: looking for them here
# means running every input that keeps memory a second time. A smaller
# quarantine than the default keeps the freed memory of recent inputs
# poisoned without touching fresh pages for every input.
#
# A run from the same seed makes the same inputs when nothing outside the
# seed steers it: the corpus is not read again while the run goes on
# (-reload=0, since when that happens depends on the clock), and where the
# system allows it the addresses are not randomised (some walks of the
# loader's tables take as many steps as their addresses collide, and the
# fuzzer counts the steps).
fixed=()
if setarch -R true 2>/dev/null; then fixed=(setarch -R); fi
status=0
# A target that hosts a game writes its logs below the folder it runs in.
cd "$work"
# Targets that draw do it headless, on Mesa's software GL without threads
# or a shader cache, as the tests draw.
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
  ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${fixed[@]}" "$build/$target" "${limit[@]}" -seed="$seed" -reload=0 -detect_leaks=0 -timeout=20 -rss_limit_mb=2048 \
  -close_fd_mask=2 -print_final_stats=1 "${extra[@]}" -artifact_prefix="$work/artifacts/" "$corpus" \
  >"$work/log.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 120 "$work/log.txt"
  echo "$target: failed (exit $status); see $work/log.txt and $work/artifacts" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$work/log.txt" |
  sed "s/^/$target: /" || true
