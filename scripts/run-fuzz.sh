#!/usr/bin/env bash
# Runs one libFuzzer binary (built by the test build, tests/tests.cmake) for a
# bounded time, keeping its corpus beside it so later runs start where this
# one ended. Usage: run-fuzz.sh <fuzz binary> <seconds>
set -euo pipefail
binary=$1 seconds=$2
corpus="$binary.corpus"
mkdir -p "$corpus"
# pipefail keeps the fuzzer's own status: a crash fails the test.
"$binary" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
