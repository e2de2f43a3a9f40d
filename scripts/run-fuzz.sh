#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (own build tree) and runs one for a
# bounded time. Usage: run-fuzz.sh <target> <seconds> <build-dir>
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=$1 seconds=$2 build=$3
if [[ ! -f "$build/build.ninja" ]]; then
  CXX=clang++ cmake -S "$ROOT/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target "$target" >/dev/null
corpus="$build/corpus-$target"
mkdir -p "$corpus"
"$build/$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
