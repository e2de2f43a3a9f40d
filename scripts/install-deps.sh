#!/usr/bin/env bash
# Installs the Debian packages one of the two commands needs, and only those
# that are missing: a machine that has them all pays one dpkg query.
# Usage: install-deps.sh play|test
#   play  what building and playing the game needs
#   test  that, and what the tests, benchmarks, fuzz target and house checks need
# Runs as root directly, otherwise through sudo.
set -euo pipefail

set_name=${1:-}
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libbox2d-dev
  libopenal-dev nlohmann-json3-dev libpng-dev libfontconfig-dev
  fonts-inter fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 libegl1
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth sox python3 python3-bson
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14 git
  desktop-file-utils appstream
)
case "$set_name" in
  play) PACKAGES=("${PLAY_PACKAGES[@]}") ;;
  test) PACKAGES=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
