#!/usr/bin/env python3
"""The browser build plays the same game as the desktop build.

Plays stage 1's recorded route from the title in both: headless on the desktop build, and in
headless Chromium on the page, drawn with WebGL. The traces must be the same byte for byte
(drawing changes nothing the game does; trace_test.py holds the whole game to that), and the
screenshots of the title and of stage 1 must show the same picture (software renderers differ a
little at edges). A player's settings outlive the page: they are kept in the page's own storage.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_page  # noqa: E402
from input_test import GamePage  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The desktop build whose Data/ the page packs (as scripts/web.sh picks it).
NATIVE = os.path.join(ROOT, os.environ.get("BREEZE_NATIVE_BUILD", "build"))
SCRIPT = "tests/replays/stage1.txt"
FRAMES = 620
SHOTS = {"title": 0, "stage 1": 200, "stage 1 goal": 500}
# Per picture: mean difference per channel (0-255), and the share of pixels off by more than
# 48 in some channel.
MEAN_LIMIT = 3.0
OFF_LIMIT = 0.02


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: what both builds write."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (path, depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def compare_pictures(a_path, b_path):
    wa, ha, ca, a = read_png(a_path)
    wb, hb, cb, b = read_png(b_path)
    if (wa, ha) != (wb, hb):
        return None, None, "sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb)
    total, off = 0, 0
    for ra, rb in zip(a, b):
        for x in range(wa):
            d = [abs(ra[x * ca + k] - rb[x * cb + k]) for k in range(3)]
            total += sum(d)
            off += max(d) > 48
    return total / (wa * ha * 3), off / (wa * ha), None


def scene_changes(trace):
    changes, last = [], None
    for record in trace:
        if record["scene"] != last:
            changes.append((record["frame"], record["scene"]))
            last = record["scene"]
    return changes


def report_real_time(work):
    """Stage 1 played in real time, the scale following the browser's speed: how many pictures
    a second it drew and whether it kept the game's speed (reported, not judged: the machine
    is shared)."""
    page = os.path.join(work, "paced")
    query = "script=/%s&frames=%d&trace=1&stats=1" % (SCRIPT, FRAMES)
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "web", "run_page.py"),
                    "--out", page, "--query", query], check=True)
    trace = [json.loads(line) for line in open(os.path.join(page, "trace.txt"))]
    rows = [row.split(",") for row in open(os.path.join(page, "stats.csv")) if row[0].isdigit()]
    rows = [r for r in rows if trace[int(r[0])]["scene"] == "game"]
    if not rows:
        return
    wall = sum(float(r[4]) for r in rows)
    drawn = [r for r in rows if r[10] == "1"]
    scales = sorted(float(r[11]) for r in drawn)
    print("web: stage 1 in real time: %.1f pictures a second, %.1f %% longer than 16 ms a frame, "
          "median scale %.2f" % (len(drawn) * 1000 / wall, (wall / (len(rows) * 16) - 1) * 100,
                                 scales[len(scales) // 2] if scales else 0))


# Where a page visit keeps its settings: emscripten's HOME is /home/web_user.
SETTINGS_KEY = "breeze-rig:/home/web_user/.config/breeze-rig/settings.ini"

# After the run, through the game's own two calls: every byte value survives a copy into the
# page's storage and back into a folder that is gone, a file that is gone loses its copy, and
# storage that is full or refused costs the game nothing.
STORAGE_ROUND_TRIP = """(() => {
  const call = (name, path) => Module.ccall(name, null, ['string'], [path]);
  const path = '/kept/deep/file.ini', key = 'breeze-rig:' + path, out = {};
  FS.mkdirTree('/kept/deep');
  FS.writeFile(path, Uint8Array.from({length: 256}, (_, i) => i));
  call('BreezePersistUserFile', path);
  out.keptLength = (localStorage.getItem(key) || '').length;
  FS.unlink(path); FS.rmdir('/kept/deep'); FS.rmdir('/kept');
  call('BreezeRestoreUserFile', path);
  const back = FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : [];
  out.restoredExactly = back.length === 256 && back.every((b, i) => b === i);
  FS.unlink(path);
  call('BreezePersistUserFile', path);
  out.forgotten = localStorage.getItem(key) === null;
  const refusals = {
    full: () => { Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError'); }; },
    refused: () => Object.defineProperty(window, 'localStorage', {configurable: true,
      get: () => { throw new DOMException('refused', 'SecurityError'); }}),
  };
  for (const [name, refuse] of Object.entries(refusals)) {
    refuse();
    try {
      FS.writeFile(path, 'x');
      call('BreezePersistUserFile', path);
      call('BreezeRestoreUserFile', path);
      out[name] = 'carried on';
    } catch (e) { out[name] = String(e); }
  }
  return JSON.stringify(out);
})()"""


# Page visits with settings in the page's storage (render_scale = 50): a player's visit reads
# them, its world drawn at 50 % from the first picture (the scale left to the machine starts
# at 100 %); a scripted one keeps to the defaults and leaves the file where it is.
STORAGE_VISITS = [
    ("a player's visit", "stats=1&frames=60", True),
    ("a scripted visit", "script=/%s&stats=1&frames=20" % SCRIPT, False),
]


def visit_with_settings(server, query, failures, label):
    """Plays the page with the settings in its storage. Gives the page once its run has ended
    (the caller closes it) and the scales its pictures were drawn at, or None."""
    url = "http://127.0.0.1:%d/index.html?%s" % (server.server_address[1], query)
    seed = "localStorage.setItem(%s, %s);" % (json.dumps(SETTINGS_KEY),
                                             json.dumps("render_scale = 50\n"))
    page = GamePage(url, failures, label, seed)
    result, start = None, time.monotonic()
    while not result and time.monotonic() - start < 120:
        time.sleep(0.2)
        result = json.loads(page.browser.evaluate(
            "JSON.stringify(window.breezeResult ? {failure: breezeResult.failure, "
            "stats: breezeResult.stats} : null)") or "null")
    if not result or result["failure"] or not result["stats"]:
        failures.append("%sthe run did not end well: %s" % (label, json.dumps(result)))
        page.close()
        return None, []
    lines = [line.split(",") for line in result["stats"].splitlines()]
    drawn, scale = lines[0].index("drawn"), lines[0].index("scale")
    return page, [float(r[scale]) for r in lines[1:] if r[0].isdigit() and r[drawn] == "1"]


def check_page_storage(failures):
    results = []
    server = run_page.serve(os.path.join(ROOT, "build-web"), results)
    try:
        for name, query, reads in STORAGE_VISITS:
            page, scales = visit_with_settings(server, query, failures, "storage: %s: " % name)
            if not page:
                continue
            try:
                there = page.browser.evaluate(
                    "FS.analyzePath(%s).exists" % json.dumps(SETTINGS_KEY.split(":", 1)[1]))
                print("web: %s with settings kept: the world drawn at %s, settings file %s" %
                      (name, sorted(set(scales)), "restored" if there else "absent"))
                if (set(scales) == {0.5}) != reads or bool(there) != reads or not scales:
                    failures.append("storage: %s %s the kept settings (scales %s, file %s)" %
                                    (name, "ignored" if reads else "read", sorted(set(scales)),
                                     there))
                if not reads:
                    continue
                trip = json.loads(page.browser.evaluate(STORAGE_ROUND_TRIP))
                print("web: a file through the page's storage: %s" % json.dumps(trip))
                expected = {"keptLength": 256, "restoredExactly": True, "forgotten": True,
                            "full": "carried on", "refused": "carried on"}
                for key, want in expected.items():
                    if trip.get(key) != want:
                        failures.append("storage: %s is %s, not %s" % (key, trip.get(key), want))
            finally:
                page.close()
    finally:
        server.shutdown()


def main():
    work = tempfile.mkdtemp(prefix="breeze-web-test-")
    native = os.path.join(work, "native")
    page = os.path.join(work, "page")
    os.makedirs(native)
    shots = []
    for frame in SHOTS.values():
        shots += ["--screenshot", "%d:%s/shot-%d.png" % (frame, native, frame)]
    subprocess.run([os.path.join(NATIVE, "breeze-rig"), "--headless", "--no-pacing",
                    "--frames", str(FRAMES), "--input", os.path.join(ROOT, SCRIPT),
                    "--trace", os.path.join(native, "trace.txt"),
                    "--data", os.path.join(NATIVE, "test-data", "Data"), *shots],
                   check=True, stdout=subprocess.DEVNULL, cwd=work)
    query = "script=/%s&frames=%d&trace=1&unpaced=1&stats=1&shot=%s" % (
        SCRIPT, FRAMES, ",".join(str(f) for f in SHOTS.values()))
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "web", "run_page.py"),
                    "--out", page, "--query", query], check=True)

    failures = []
    lines_a = open(os.path.join(native, "trace.txt")).read().splitlines()
    lines_b = open(os.path.join(page, "trace.txt")).read().splitlines()
    a, b = [json.loads(line) for line in lines_a], [json.loads(line) for line in lines_b]
    if len(b) != len(a):
        failures.append("the page traced %d frames, the desktop %d" % (len(b), len(a)))
    if scene_changes(a) != scene_changes(b):
        failures.append("scene changes differ: desktop %s, page %s" %
                        (scene_changes(a), scene_changes(b)))
    same = next((i for i, (x, y) in enumerate(zip(lines_a, lines_b)) if x != y),
                min(len(a), len(b)))
    if same < min(len(a), len(b)):
        keys = [k for k in a[same] if json.dumps(a[same][k]) != json.dumps(b[same].get(k))]
        failures.append("frame %d: %s" % (same, ", ".join(
            "%s is %s on the desktop, %s on the page" %
            (k, json.dumps(a[same][k]), json.dumps(b[same].get(k))) for k in keys[:4])))
    print("web: trace of %d frames, scene changes %s, the first %d the same byte for byte" %
          (len(b), scene_changes(b), same))
    for name, frame in SHOTS.items():
        mean, off, error = compare_pictures(os.path.join(native, "shot-%d.png" % frame),
                                            os.path.join(page, "shot-%d.png" % frame))
        if error:
            failures.append("%s picture: %s" % (name, error))
            continue
        print("web: %s picture (frame %d): mean difference %.2f, %.2f%% of pixels off" %
              (name, frame, mean, off * 100))
        if mean > MEAN_LIMIT or off > OFF_LIMIT:
            failures.append("%s picture differs: mean %.2f, %.2f%% off" % (name, mean, off * 100))
    result = json.load(open(os.path.join(page, "result.json")))
    print("web: page timings (ms from navigation) %s" % json.dumps(result["timing"]))
    in_stage = [float(row.split(",")[4]) for row in open(os.path.join(page, "stats.csv"))
                if row[0].isdigit() and b[int(row.split(",")[0])]["scene"] == "game"]
    if in_stage:
        in_stage.sort()
        print("web: stage 1 in the browser: median frame %.1f ms, 95th percentile %.1f ms" %
              (in_stage[len(in_stage) // 2], in_stage[int(len(in_stage) * 0.95)]))
    check_page_storage(failures)
    report_real_time(work)
    print("web: results kept in %s" % work)
    for failure in failures:
        print("web: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
