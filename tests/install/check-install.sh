#!/usr/bin/env bash
# The desktop install end to end: installs BUILD_DIR into a temporary
# DESTDIR, runs the installed game headless from another folder (it must
# find its content beside itself, not in the source tree), checks the
# content from the installed tree, moves the tree to another prefix and runs
# it again, and checks the desktop files are where a desktop looks. The
# first start of each tree answers the consent screen with a tap (a replay)
# and must reach the main menu; the next start on the same data folder goes
# to the menu by the answer the game stored itself.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zarnel-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/zarnel >"$tmp/install.log" ||
  fail "cmake --install failed: $(cat "$tmp/install.log")"
prefix="$tmp/stage/opt/zarnel"

for f in bin/zarnel share/applications/zarnel.desktop share/metainfo/org.zarnel.Zarnel.metainfo.xml \
  share/man/man6/zarnel.6 share/zarnel/content/scenes/build.json share/zarnel/generated/sounds \
  share/zarnel/generated/icons/hicolor/256x256/apps/zarnel.png; do
  [[ -e "$prefix/$f" ]] || fail "$f is not installed"
done
for n in 16 32 48 64 128 256 512; do
  [[ -s "$prefix/share/icons/hicolor/${n}x${n}/apps/zarnel.png" ]] || fail "no ${n}x${n} icon"
done
[[ ! -e "$prefix/share/zarnel/content/content.cmake" ]] || fail "the build's own files are installed"
grep -qF -- 'check\-content' "$prefix/share/man/man6/zarnel.6" || fail "the man page misses the flags"

# The installed game as a player starts it: from elsewhere, no build
# variables, no display.
run() {
  (cd "$tmp/elsewhere" && env -u ZARNEL_CONTENT_ROOT -u ZARNEL_GENERATED_DIR DISPLAY= WAYLAND_DISPLAY= \
    ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$@")
}
mkdir -p "$tmp/elsewhere"
cp "$here/consent.replay.json" "$tmp/elsewhere/"
# The run's exit line names the scene it ended in.
ends_in() {
  local what=$1 scene=$2
  tail -n 1 "$tmp/out" | grep -q "\"scene\":\"$scene\"" || fail "$what did not end in $scene: $(cat "$tmp/out")"
}
play() {
  local bin=$1 data
  data=$(mktemp -d "$tmp/data-XXXXXX")
  run "$bin" --headless --frames 120 --data-dir "$data" >"$tmp/out" 2>"$tmp/err" ||
    fail "$bin --headless failed: $(cat "$tmp/err")"
  ends_in "$bin without an answer" content/scenes/Start.json
  run "$bin" --headless --replay consent.replay.json --data-dir "$data" >"$tmp/out" 2>"$tmp/err" ||
    fail "$bin --headless --replay failed: $(cat "$tmp/err")"
  ends_in "$bin answering the consent" content/scenes/MainMenu.json
  run "$bin" --headless --frames 200 --data-dir "$data" >"$tmp/out" 2>"$tmp/err" ||
    fail "$bin --headless failed: $(cat "$tmp/err")"
  ends_in "$bin with the answer stored" content/scenes/MainMenu.json
  run "$bin" --check-content >"$tmp/out" 2>"$tmp/err" || fail "$bin --check-content failed: $(cat "$tmp/err")"
}
play "$prefix/bin/zarnel"

# Any prefix: the same tree moved elsewhere still finds its content.
mv "$tmp/stage/opt/zarnel" "$tmp/moved"
play "$tmp/moved/bin/zarnel"

# The content it checks is the installed copy: a scene taken from it is missed.
rm "$tmp/moved/share/zarnel/content/scenes/Pulsating03.json"
if run "$tmp/moved/bin/zarnel" --check-content >"$tmp/out" 2>"$tmp/err"; then
  fail "--check-content passed without an installed scene: it read another tree"
fi
grep -q "Pulsating03.json" "$tmp/err" "$tmp/out" || fail "the missing scene is not named: $(cat "$tmp/err")"
echo "check-install: ok"
