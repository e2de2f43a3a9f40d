#!/usr/bin/env bash
# Installs what is missing, builds the Release game and plays it.
# Any arguments go to the game (see `zarnel --help`).
# Builds the game and the sounds it plays only: no tests, benchmarks or tools
# (the test command builds those), so none of their packages are needed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# A window needs a display; say how to play without one before building.
needs_display=1
for arg in "$@"; do
  case "$arg" in
    --headless | --help) needs_display=0 ;;
  esac
done
if ((needs_display)) && [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
  cat >&2 <<'MSG'
No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game cannot open its window.
Play without a window instead, for example:
  ./scripts/play.sh --headless --frames 600
or draw off screen (e.g. for a screenshot):
  SDL_VIDEODRIVER=offscreen ./scripts/play.sh --frames 120 --screenshot shot.png
MSG
  exit 1
fi

bash "$ROOT/scripts/install-deps.sh" play
zarnel_build "$ROOT/build/release" --target zarnel -- -DCMAKE_BUILD_TYPE=Release -DZARNEL_TESTS=OFF
cd "$ROOT"
exec "$ROOT/build/release/zarnel" "$@"
