#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html and gzipped game.js, game.wasm and
# game.data (the game's Data/), with game.files.json naming their sizes and the build's version.
# With --serve, then serves it on http://127.0.0.1:${PORT:-8080}/. BREEZE_NATIVE_BUILD names
# the desktop build whose content tool makes Data/ (build/ by default).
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

bash scripts/deps.sh emscripten zopfli
# Debian's emscripten finds its JavaScript tools (acorn) only here.
export NODE_PATH=/usr/share/nodejs

# Data/ is made by the desktop content tool.
native=${BREEZE_NATIVE_BUILD:-build}
case "$native" in /*) ;; *) native="$root/$native" ;; esac
if [ ! -f "$native/test-data/Data/Levels/LevelList.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" -j"$(nproc)" --target bz_test_data
fi

emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release \
  -DBREEZE_WEB_DATA="$native/test-data/Data" >/dev/null
cmake --build build-web/cmake -j"$(nproc)"
rm -f build-web/game.*
cp web/index.html build-web/
# The page fetches these itself, with a progress bar, and unpacks them with the browser's gzip.
# zopfli writes gzip a few per cent smaller than gzip -9 does.
for file in game.js game.wasm game.data; do
  zopfli --i5 -c "build-web/cmake/$file" >"build-web/$file.gz"
done
python3 - build-web <<'PY'
import hashlib, json, os, sys
web = sys.argv[1]
built = os.path.join(web, "cmake")
version = hashlib.sha256()
for name in ("game.js", "game.wasm", "game.data"):
    with open(os.path.join(built, name), "rb") as f:
        version.update(f.read())
entry = lambda name: {"url": name + ".gz", "bytes": os.path.getsize(os.path.join(web, name + ".gz")),
                      "size": os.path.getsize(os.path.join(built, name))}
with open(os.path.join(web, "game.files.json"), "w") as f:
    json.dump({"version": version.hexdigest()[:16], "js": entry("game.js"),
               "wasm": entry("game.wasm"), "data": entry("game.data")}, f)
PY
echo "web: $(du -cb build-web/index.html build-web/game.* | tail -1 | cut -f1) bytes in build-web/"

if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  echo "web: open http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
