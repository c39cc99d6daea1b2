#!/usr/bin/env bash
# Breaks every file under Data/ in turn, four ways (removed, emptied, cut to half, replaced
# by random bytes of the same size), and plays the title into stage 1 with a scripted Space
# each time. Every run must end by itself with status 0: a broken file only means that
# model, picture, sound or level draws or plays nothing. Prints one line per run and a
# summary; exits 1 if any run failed.
# Usage: bash scripts/broken-data.sh [FRAMES] [RENDERER...]; defaults 300 and null.
# With gl, only the textures are broken again (the pictures are what reach the GPU).
# BROKEN_ONLY=REGEX limits the files to those whose path matches.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}
shift || true
renderers=("$@")
[ ${#renderers[@]} -gt 0 ] || renderers=(null)
if [ "${BROKEN_NO_BUILD:-}" != 1 ]; then
    bash scripts/build.sh >/dev/null
    build/breeze-tool build-data >/dev/null
fi
game=$PWD/build/breeze-rig
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a Data "$work/Data"
printf '0 none\n10 Space\n12 none\n150 W\n' > "$work/script.txt"
runs=0
failures=0
break_file() {  # mode file
    case $1 in
        removed) rm -f "$2" ;;
        emptied) : > "$2" ;;
        half) head -c $(($(stat -c %s "$2") / 2)) "$2.orig" > "$2" ;;
        random) head -c "$(stat -c %s "$2")" /dev/urandom > "$2" ;;
    esac
}
for renderer in "${renderers[@]}"; do
    if [ "$renderer" = gl ]; then
        files=$(cd "$work" && find Data -type f -name '*.png' | sort)
    else
        files=$(cd "$work" && find Data -type f | sort)
    fi
    for file in $files; do
        if [ -n "${BROKEN_ONLY:-}" ] && ! [[ $file =~ $BROKEN_ONLY ]]; then continue; fi
        for mode in removed emptied half random; do
            path=$work/$file
            cp -a "$path" "$path.orig"
            break_file "$mode" "$path"
            set +e
            (cd "$work" && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 120 "$game" \
                --headless --no-pacing --renderer "$renderer" --frames "$frames" \
                --input script.txt --trace trace.jsonl) >"$work/out.txt" 2>&1
            status=$?
            set -e
            mv -f "$path.orig" "$path"
            runs=$((runs + 1))
            last=$(tail -1 "$work/trace.jsonl" 2>/dev/null | grep -o '"scene":"[a-z]*"' || true)
            said=$(grep -v 'Reading ASCII glTF' "$work/out.txt" | head -1 | cut -c1-90 || true)
            if [ "$status" -ne 0 ]; then
                failures=$((failures + 1))
                echo "FAIL $renderer $mode $file: status $status ${said}"
            else
                echo "ok   $renderer $mode $file: ${last:-no trace}${said:+; said: $said}"
            fi
        done
    done
done
echo "broken-data: $runs runs, $failures failed"
[ "$failures" -eq 0 ]
