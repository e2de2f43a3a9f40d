#!/usr/bin/env bash
# Installs what is missing, builds the Release game and plays it.
# Any arguments go to the game (see `zarnel --help`).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh"
zarnel_build "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release
cd "$ROOT"
exec "$ROOT/build/release/zarnel" "$@"
