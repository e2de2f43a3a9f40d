# Shared by the play and test commands: configure and build one build tree.
# Usage: zarnel_build <dir> [--target T]... [-- cmake args...]
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zarnel_jobs() { nproc 2>/dev/null || echo 2; }
zarnel_build() {
  local dir=$1; shift
  local targets=()
  while (($#)) && [[ "$1" != "--" ]]; do
    targets+=("$1"); shift
  done
  (($#)) && shift
  # Configured every time, not only when the tree is new: a tree made before
  # an option existed (or with other values) then gets the ones asked for.
  # With nothing changed that is a second or two.
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(zarnel_jobs)" "${targets[@]}"
}
