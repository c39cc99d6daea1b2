#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, game.js, game.wasm and game.data
# (the game's Data/). With --serve, then serves it on http://127.0.0.1:${PORT:-8080}/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done

bash scripts/deps.sh emscripten
# Debian's emscripten finds its JavaScript tools (acorn) only here.
export NODE_PATH=/usr/share/nodejs

# Data/ is made by the desktop content tool.
native=${BREEZE_NATIVE_BUILD:-build}
if [ ! -f "$native/test-data/Data/Levels/LevelList.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" -j"$(nproc)" --target bz_test_data
fi

emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release \
  -DBREEZE_WEB_DATA="$root/$native/test-data/Data" >/dev/null
cmake --build build-web/cmake -j"$(nproc)"
cp build-web/cmake/game.js build-web/cmake/game.wasm build-web/cmake/game.data build-web/
cp web/index.html build-web/
echo "web: $(du -ch build-web/index.html build-web/game.* | tail -1 | cut -f1) in build-web/"

if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  echo "web: open http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
