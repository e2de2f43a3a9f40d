#!/usr/bin/env bash
# The desktop install end to end: installs BUILD_DIR into a temporary
# DESTDIR, runs the installed game headless from another folder (it must
# find its content beside itself, not in the source tree), checks the
# content from the installed tree, moves the tree to another prefix and runs
# it again, and checks the desktop files are where a desktop looks.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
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
play() {
  local bin=$1
  run "$bin" --headless --frames 120 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "$bin --headless failed: $(cat "$tmp/err")"
  tail -n 1 "$tmp/out" | grep -q '"scene":"content/scenes/Start.json"' ||
    fail "$bin did not reach the start-up scene: $(cat "$tmp/out")"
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
