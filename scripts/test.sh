#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest.
# The test tree (ZARNEL_TESTS=ON) is the game, the tools, the tests, the
# benchmarks (built, not run) and the clang-built fuzz target; ctest also runs
# the house checks (scripts/check-house.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh" test
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
zarnel_build "$ROOT/build/debug" -- -DCMAKE_BUILD_TYPE=Debug -DZARNEL_TESTS=ON -DZARNEL_FUZZ=ON -DZARNEL_SANITIZE=ON \
  -DZARNEL_WERROR=$werror
cd "$ROOT/build/debug"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
# LeakSanitizer still scans every thread's stack and memory, but not its saved
# registers: reading the main thread's registers crashes LeakSanitizer's own
# tracer at exit in the GL text test (Mesa's threads, output on pipes as ctest
# gives it), a fault of the tool, not a leak. A pointer held only in a
# register at exit would at worst be reported as a leak, never hidden.
export LSAN_OPTIONS=${LSAN_OPTIONS:-use_registers=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --output-on-failure -j "$(zarnel_jobs)" --timeout 600
