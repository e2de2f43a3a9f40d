#!/usr/bin/env bash
# Runs one libFuzzer binary (built by the test build, tests/tests.cmake) for a
# bounded time. The binary fuzz_<name> starts from the seeds and regressions
# in tests/fuzz/{corpus,regressions}/<name> with the dictionary
# tests/fuzz/dict/<name>.dict, and keeps its working corpus beside itself so
# later runs start where this one ended; a crasher is written into
# <binary>.artifacts/ (minimise it with -minimize_crash=1 into
# tests/fuzz/regressions/<name>/, which the ordinary suite replays).
# Usage: run-fuzz.sh <fuzz binary> <seconds>
set -euo pipefail
binary=$1 seconds=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
name=$(basename "$binary")
name=${name#fuzz_}
corpus="$binary.corpus"
mkdir -p "$corpus" "$binary.artifacts"
dict=()
[[ -f $root/tests/fuzz/dict/$name.dict ]] && dict=(-dict="$root/tests/fuzz/dict/$name.dict")
seeds=()
for d in "$root/tests/fuzz/corpus/$name" "$root/tests/fuzz/regressions/$name"; do
  [[ -d $d ]] && seeds+=("$d")
done
# New inputs go to the first folder only (the working corpus), never into
# the source tree. pipefail keeps the fuzzer's own status: a crash, a leak,
# a slow input (-timeout, seconds) or a large one (-rss_limit_mb) fails.
"$binary" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$binary.artifacts/" "${dict[@]}" "$corpus" "${seeds[@]}" 2>&1 | tail -n 14
