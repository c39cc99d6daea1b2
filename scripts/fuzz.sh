#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a fixed number of
# executions, starting from the seeds in tests/fuzz/corpus/ (copied, so the seeds stay as
# they are). Usage: bash scripts/fuzz.sh [RUNS] [TARGET...]; RUNS defaults to 200000.
# A crash, hang or sanitizer report stops with the input saved in build-fuzz/findings/.
# FUZZ_BUILD=DIR builds and works in DIR instead; FUZZ_SEED=N makes the runs repeatable;
# JOBS=N builds with N jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
runs=${1:-200000}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(gltf_loader level_reader image_decode wav_reader
    settings_reader progress_reader run_reader)
out=${FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBREEZE_FUZZ=ON -DBREEZE_BENCH=OFF -DBREEZE_TESTS=OFF >/dev/null
cmake --build "$out" -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
mkdir -p "$out"/findings
status=0
for t in "${targets[@]}"; do
    work=$out/corpus/$t
    mkdir -p "$work"
    cp -n tests/fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
    log=$out/$t.log
    flags=(-runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536)
    [ -z "${FUZZ_SEED:-}" ] || flags+=(-seed="$FUZZ_SEED")
    # The progress reader says each problem on stderr: muted, libFuzzer's and the
    # sanitizers' own reports still come through.
    [ "$t" != progress_reader ] || flags+=(-close_fd_mask=2)
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 "$out/fuzz_$t" \
        "${flags[@]}" -artifact_prefix="$out"/findings/"$t"- "$work" >"$log" 2>&1; then
        result="no findings"
    else
        result="FINDING (see $log and $out/findings/)"
        status=1
        # The report's end, for a CI log that outlives no build folder.
        grep -E "^ +#[0-9]+ |ERROR|SUMMARY|Test unit written|^Base64" "$log" | tail -30 >&2 || true
    fi
    done_line=$(grep -E "^Done [0-9]+ runs" "$log" | tail -1 || true)
    echo "$t: ${done_line:-stopped early}; corpus $(ls "$work" | wc -l) inputs; $result"
done
exit $status
