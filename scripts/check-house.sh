#!/usr/bin/env bash
# The house rules a compiler does not check. Run by ctest in the test tree
# (tests/tests.cmake), so the test command and CI run them.
# Usage: check-house.sh includes|format|tidy [build dir] [--all]
#   includes  the engine includes nothing of the game; game/core includes
#             nothing of the other game folders (but the entries of
#             scripts/house/core-includes.allow, which are being removed)
#   format    clang-format 14 with .clang-format would change no C++ file
#             (but those of scripts/house/unformatted.allow, not yet formatted)
#   tidy      clang-tidy with .clang-tidy's checks on the lines changed since
#             the commit in scripts/house/tidy-base (--all: every file)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HOUSE=$ROOT/scripts/house
cd "$ROOT"

# Tracked files and new ones not yet added, so a check run before a commit
# sees what the commit will hold.
cpp_files() {
  local f
  git ls-files --cached --others --exclude-standard -- "$@" | grep -E '\.(cpp|cc|h|hpp)$' | while read -r f; do
    if [[ -f "$f" ]]; then echo "$f"; fi
  done
}

# The list's entries without comments and blank lines.
allow_list() { sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$1" | grep -v '^$' || true; }

# "file header line" for every include of the C++ files under the folders
# given, the header as a path from the root (quoted includes relative to the
# file resolved too). One grep and bash's own matching: this runs on every
# test run.
includes_of() {
  local file line text inc re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
  cpp_files "$@" | tr '\n' '\0' | xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include' |
    while IFS=: read -r file line text; do
      [[ "$text" =~ $re ]] || continue
      inc=${BASH_REMATCH[1]}
      if [[ "$inc" != engine/* && "$inc" != game/* && -e "$(dirname "$file")/$inc" ]]; then
        inc=$(realpath -m --relative-to="$ROOT" "$(dirname "$file")/$inc")
      fi
      echo "$file $inc $line"
    done
}

check_includes() {
  local failed=0 f file header line pair allowed
  allowed=$(allow_list "$HOUSE/core-includes.allow")
  # The engine is the game's ground: it must build and be tested with no game.
  while read -r file header line; do
    if [[ "$header" == game/* ]]; then
      echo "$file:$line: the engine includes the game: $header"
      failed=1
    fi
  done < <(includes_of engine)
  # game/core is what every other game folder stands on; an include of one of
  # them from there is a cycle.
  local seen=()
  while read -r file header line; do
    [[ "$header" == game/* && "$header" != game/core/* ]] || continue
    if grep -qxF "$file $header" <<<"$allowed"; then
      echo "$file:$line: allowed for now (scripts/house/core-includes.allow): $header"
      seen+=("$file $header")
      continue
    fi
    echo "$file:$line: game/core includes another game folder: $header"
    failed=1
  done < <(includes_of game/core)
  while read -r pair; do
    [[ -n "$pair" ]] || continue
    local s found=0
    for s in "${seen[@]}"; do [[ "$s" == "$pair" ]] && found=1; done
    ((found)) || echo "note: '$pair' is gone; take it out of scripts/house/core-includes.allow"
  done <<<"$allowed"
  ((failed == 0)) && echo "includes: the engine and game/core include only what they stand on"
  return $failed
}

check_format() {
  local format
  format=$(command -v clang-format-14 || command -v clang-format) || {
    echo "clang-format 14 is missing (scripts/install-deps.sh test brings it)"
    return 1
  }
  local allowed f
  allowed=$(allow_list "$HOUSE/unformatted.allow")
  local -a checked=() listed=()
  while read -r f; do
    if grep -qxF "$f" <<<"$allowed"; then listed+=("$f"); else checked+=("$f"); fi
  done < <(cpp_files app engine game tools tests bench)
  local failed=0
  # One clang-format per file, four at a time; each prints the file it would change.
  local changed
  changed=$(printf '%s\0' "${checked[@]}" | xargs -0 -n 8 -P 4 sh -c \
    'for f; do "$0" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" | sort)
  if [[ -n "$changed" ]]; then
    echo "clang-format would change these files (run: $format -i FILE):"
    sed 's/^/  /' <<<"$changed"
    failed=1
  fi
  local now
  now=$(printf '%s\0' "${listed[@]}" | xargs -0 -n 8 -P 4 sh -c \
    'for f; do "$0" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 && echo "$f"; done; true' "$format" | sort)
  [[ -z "$now" ]] || sed 's/^/note: formatted now, take it out of scripts\/house\/unformatted.allow: /' <<<"$now"
  echo "format: ${#checked[@]} files checked, $(grep -c . <<<"$changed" || true) to change; ${#listed[@]} not yet formatted (scripts/house/unformatted.allow)"
  return $failed
}

check_tidy() {
  local build=${1:?tidy needs the build dir}; shift || true
  local base
  base=$(allow_list "$HOUSE/tidy-base" | head -n 1)
  if [[ " $* " == *" --all "* ]]; then
    exec python3 "$ROOT/scripts/tidy-changed.py" "$build" --all --jobs "$(nproc)"
  fi
  # A clone without the base (shallow, or history rewritten) still checks the
  # last commit's lines rather than nothing.
  if ! git merge-base --is-ancestor "$base" HEAD 2>/dev/null; then
    echo "note: the tidy base $base is not in this clone's history; checking the last commit's changes"
    base=$(git rev-parse -q --verify HEAD~1) || {
      echo "note: no parent commit either (a shallow clone): nothing to compare, tidy skipped"
      exit 0
    }
  fi
  exec python3 "$ROOT/scripts/tidy-changed.py" "$build" --base "$base" --jobs "${ZARNEL_TIDY_JOBS:-2}"
}

case "${1:-}" in
  includes) check_includes ;;
  format) check_format ;;
  tidy) shift; check_tidy "$@" ;;
  *)
    echo "usage: $0 includes|format|tidy [build dir] [--all]" >&2
    exit 2
    ;;
esac
