#!/usr/bin/env bash
# Builds everything from scratch and runs every test, then the sanitizer build of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
rm -rf build build-asan build-web
bash scripts/build.sh
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)

# The browser build plays the same game in headless Chromium.
bash scripts/web-test.sh

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBREEZE_SANITIZE=ON -DBREEZE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)" --timeout 600)
