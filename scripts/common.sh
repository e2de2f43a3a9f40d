# Shared by the play and test commands: configure and build one build tree.
# Usage: zarnel_build <dir> <cmake args...>
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zarnel_jobs() { nproc 2>/dev/null || echo 2; }
zarnel_build() {
  local dir=$1; shift
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$(zarnel_jobs)"
}
