#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and any named as
# arguments (the browser scripts add theirs). Does nothing (and reaches no network) when all
# of them are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev clang-format
  libsdl2-dev libepoxy-dev libopenal-dev libopenal1
  libtinygltf-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dri libegl1 libgl1 libfreetype-dev zlib1g-dev fonts-dejavu-core
  xvfb xauth desktop-file-utils
  libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql python3
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing packages: ${missing[*]}; run as root or install them" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
