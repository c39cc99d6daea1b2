#!/usr/bin/env bash
# Builds everything from scratch and runs every test, then the sanitizer build of the tests.
# Each phase says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "test.sh: $name took $((SECONDS - start)) s"
}
phase "installing packages" bash scripts/deps.sh
rm -rf build build-asan build-web build-fuzz-ci
phase "the build" bash scripts/build.sh
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
phase "the tests" bash -c 'cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300'

# The world board against the real game, on SQLite and on a PostgreSQL cluster of its own.
phase "the board tests" bash tests/board/run.sh build

# Every fuzzer for a short, repeatable run from its seeds, each built with clang from only the
# files its reader needs (scripts/fuzz.sh RUNS fuzzes longer, in build-fuzz/).
phase "the fuzzers" env FUZZ_BUILD=build-fuzz-ci FUZZ_SEED=1 bash scripts/fuzz.sh 20000

# The browser build plays the same game in headless Chromium.
phase "the browser build and its tests" bash scripts/web-test.sh

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, but for the ones that
# replay whole games to compare pictures, timings or traces between runs: they run no code
# the rest do not, and at a sanitizer's speed they would take most of the time. One whole
# game still plays under the sanitizers (Replays.*).
heavy='GameBinary\.(FullScalePicturesAreUnchanged|WithoutTheTimerAStageIsTheDesignedPicture'
heavy+='|ReplaysTraceTheSamePacedUnpacedAndInAWindow|StatsWriteARowPerFrameAndChangeNothing'
heavy+='|FramesLeftUndrawnPlayTheSame|TheNullRendererPlaysTheSameGameAsGl'
heavy+='|ThePauseMenuShowsNoneOfTheStagesTexts)'
heavy+='|ContentTest\.BuildsAreRepeatableAndRemoveWhatTheyNoLongerMake|Readability\.'
heavy+='|StageChecks\.ShippedStagesPass'
# A board holds each verifying game to an address-space limit, which a sanitizer build's game
# (its shadow memory reserved up front) cannot start under.
heavy+='|BoardClient\.'
phase "the sanitizer build" bash -c 'cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
    -DBREEZE_SANITIZE=ON -DBREEZE_BENCH=OFF >/dev/null && cmake --build build-asan -j"$(nproc)"'
# The game's tests build their small stages with the plain build's content tool: the content
# tool's own tests still run under the sanitizers.
phase "the sanitizer tests" bash -c "cd build-asan && ASAN_OPTIONS=detect_leaks=0 \
    BREEZE_TEST_DATA_TOOL='$PWD/build/breeze-tool' \
    ctest --output-on-failure -j\"\$(nproc)\" --timeout 600 -E '$heavy'"
