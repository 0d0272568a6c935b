#!/usr/bin/env bash
# Installs what is missing, builds the Release program and its content, and
# starts it from its run folder. Every argument is passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_WERROR=OFF >/dev/null
cmake --build "$root/build/release" --target ferrowind content
cd "$root/build/release/run"
exec ./ferrowind "$@"
