#!/usr/bin/env python3
"""The browser build's simulation gives the desktop's bits: a world board re-plays a run made
in a browser on the desktop binary.

Plays the whole game's committed replay (every stage, title to title) on the desktop build and
on the page, both with the null renderer and unpaced, and compares the traces line for line,
byte for byte. The stage replays are prefixes of it (checked here), so they are covered too.
Both keep their best runs in a fresh profile: the page's must be the desktop's to the byte, and
each must be verified by the desktop binary's --verify, as a world board checks it.
The C libraries' transcendental functions differ between the builds, so the game's code calls
its own (math/FwTrig.h): a call to the library's is named here even where no replay reaches it.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = os.path.join(ROOT, os.environ.get("BREEZE_NATIVE_BUILD", "build"))
REPLAYS = os.path.join(ROOT, "tests", "replays")
WHOLE = "full-game.txt"
# Where the simulation lives; graphics/ and sound/ only make pictures and sound.
GAME_CODE = ("math", "game", "app", "assets")
# The C library's functions whose last bits differ between glibc and the browser's libm.
LIBRARY_CALL = re.compile(r"\b(?:std::)?(?:sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|"
                          r"exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|"
                          r"tgamma|lgamma)f?\s*\(")


def held_per_frame(path):
    """What a script holds on each frame up to its last line's frame."""
    events = []
    for line in open(path):
        line = line.split("#", 1)[0].split()
        if line:
            events.append((int(line[0]), " ".join(line[1:])))
    held = []
    for (frame, what), (after, _) in zip(events, events[1:] + [(events[-1][0] + 1, None)]):
        held += [what] * (after - frame)
    return held


def stage_replays_are_prefixes(failures):
    whole = held_per_frame(os.path.join(REPLAYS, WHOLE))
    stages = sorted(n for n in os.listdir(REPLAYS) if n.startswith("stage"))
    for name in stages:
        part = held_per_frame(os.path.join(REPLAYS, name))
        if part != whole[:len(part)]:
            failures.append("%s is not a prefix of %s" % (name, WHOLE))
    return len(whole), len(stages)


def library_calls(failures):
    """Calls of the library's transcendental functions in the game's code, outside comments."""
    for folder in GAME_CODE:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(n for n in names if n.endswith((".cpp", ".h"))):
                path = os.path.join(base, name)
                for number, line in enumerate(open(path), 1):
                    code = line.split("//", 1)[0]
                    if LIBRARY_CALL.search(code):
                        failures.append("%s:%d calls the C library: %s (use math/FwTrig.h)" %
                                        (os.path.relpath(path, ROOT), number, line.strip()))


def runs_checked(native, page, data, stages, failures):
    """The page's kept runs are the desktop's, and the desktop verifies each."""
    names = sorted(os.listdir(page)) if os.path.isdir(page) else []
    if names != sorted(os.listdir(native)) or len(names) != stages:
        failures.append("kept runs: %s on the desktop, %s on the page" %
                        (sorted(os.listdir(native)), names))
    verified = same = 0
    for name in names:
        kept = os.path.join(native, name)
        if os.path.exists(kept) and open(os.path.join(page, name), "rb").read() == open(
                kept, "rb").read():
            same += 1
        else:
            failures.append("the page kept %s other than the desktop did" % name)
        verdict = subprocess.run([os.path.join(NATIVE, "breeze-rig"), "--data", data, "--verify",
                                  os.path.join(page, name)], capture_output=True, text=True)
        if verdict.returncode == 0 and json.loads(verdict.stdout)["result"] == "verified":
            verified += 1
        else:
            failures.append("the desktop does not verify the page's %s: %s" %
                            (name, verdict.stdout.strip() or verdict.stderr.strip()))
    print("web: %d runs kept on the page, %d the same bytes as the desktop's, %d verified there" %
          (len(names), same, verified))


def first_difference(a, b):
    """The keys whose text differs between two trace lines (nine digits each)."""
    x, y = json.loads(a), json.loads(b)
    keys = [k for k in sorted(set(x) | set(y)) if json.dumps(x.get(k)) != json.dumps(y.get(k))]
    return ", ".join("%s: %s on the desktop, %s on the page" %
                     (k, json.dumps(x.get(k)), json.dumps(y.get(k))) for k in keys[:4])


def main():
    failures = []
    library_calls(failures)
    frames, stages = stage_replays_are_prefixes(failures)
    work = tempfile.mkdtemp(prefix="breeze-web-trace-")
    native = os.path.join(work, "native.txt")
    script = os.path.join(REPLAYS, WHOLE)
    data = os.path.join(NATIVE, "test-data", "Data")
    subprocess.run([os.path.join(NATIVE, "breeze-rig"), "--headless", "--no-pacing",
                    "--renderer", "null", "--frames", str(frames), "--input", script,
                    "--trace", native, "--data", data, "--profile", os.path.join(work, "profile")],
                   check=True, stdout=subprocess.DEVNULL, cwd=work)
    page = os.path.join(work, "page")
    query = "script=/tests/replays/%s&frames=%d&trace=1&unpaced=1&renderer=null&profile=1" % (
        WHOLE, frames)
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "web", "run_page.py"),
                    "--out", page, "--query", query], check=True)

    a = open(native).read().splitlines()
    b = open(os.path.join(page, "trace.txt")).read().splitlines()
    if len(a) != frames or len(b) != frames:
        failures.append("%d frames played: %d traced on the desktop, %d on the page" %
                        (frames, len(a), len(b)))
    same = 0
    for x, y in zip(a, b):
        if x != y:
            failures.append("frame %d differs: %s" % (same, first_difference(x, y)))
            break
        same += 1
    print("web: %s (and %d stage replays in it): %d of %d frames traced the same, byte for byte"
          % (WHOLE, stages, same, frames))
    runs_checked(os.path.join(work, "profile", "runs"), os.path.join(page, "runs"), data,
                 stages, failures)
    print("web: traces kept in %s" % work)
    for failure in failures:
        print("web: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
