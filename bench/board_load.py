#!/usr/bin/env python3
"""Load on a world board: N run submissions from C clients at once, each a real run the game
re-plays. Prints the verified runs a second and the answer times (median, 95th percentile).

  bench/board_load.py --build DIR --db WHERE [--runs N] [--clients C] [--workers W]
                      [--seconds S]

It starts its own breeze-board on WHERE (sqlite:PATH or a PostgreSQL conninfo) with an empty
board; scripts/board-bench.sh runs it on SQLite and on a PostgreSQL cluster of its own.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def kept_run(build, source, data, folder):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    subprocess.run([os.path.join(build, "breeze-rig"), "--headless", "--no-pacing", "--renderer",
                    "null", "--frames", "600", "--input",
                    os.path.join(source, "tests/replays/stage1.txt"), "--profile", folder,
                    "--data", data], check=True, env=env, stdout=subprocess.DEVNULL)
    runs = os.path.join(folder, "runs")
    with open(os.path.join(runs, os.listdir(runs)[0])) as f:
        return f.read()


def slower(run, k):
    frames = int(re.search(r"^frames (\d+)$", run, re.M).group(1))
    out = []
    for line in run.splitlines():
        m = re.match(r"input (\d+) (.*)", line)
        if m and int(m.group(1)) > 0:
            line = "input %d %s" % (int(m.group(1)) + k, m.group(2))
        elif line.startswith("frames "):
            line = "frames %d" % (frames + k)
        out.append(line)
    return "\n".join(out + ["pose 0 0 0 0 0 0 0 0 0"] * k) + "\n"


def call(url, method, path, body, token=None):
    req = urllib.request.Request(url + path, data=body.encode(), method=method)
    if token:
        req.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(req, timeout=120) as r:
            return r.status, json.loads(r.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build")
    p.add_argument("--source", default=os.path.dirname(here))
    p.add_argument("--data")
    p.add_argument("--db", required=True)
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--clients", type=int, default=16)
    p.add_argument("--workers", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    p.add_argument("--seconds", type=float, default=300, help="stop sending after this long")
    a = p.parse_args()
    a.runs = max(1, min(a.runs, 5000))
    a.clients = max(1, min(a.clients, 256))
    a.build = os.path.abspath(a.build)
    data = os.path.abspath(a.data or os.path.join(a.build, "test-data/Data"))
    with tempfile.TemporaryDirectory(prefix="board-bench-") as tmp:
        run = kept_run(a.build, a.source, data, os.path.join(tmp, "profile"))
        # Every client's runs are verified: a slower one is answered too, just not kept.
        runs = [slower(run, i % 50) for i in range(a.runs)]
        board = subprocess.Popen(
            [os.path.join(a.build, "breeze-board"), "--db", a.db, "--data", data, "--listen",
             "127.0.0.1:0", "--workers", str(a.workers), "--queue", str(a.clients * 2),
             "--runs-per-window", str(a.runs * 2), "--players-per-window", str(a.clients * 2)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            url = re.search(r"(http://\S+)/", board.stdout.readline()).group(1)
            tokens = [call(url, "POST", "/v1/players", json.dumps({"name": "bench%03d" % c}))[1]
                      ["token"] for c in range(a.clients)]
            stop_at = time.monotonic() + a.seconds

            def client(c):
                times, statuses = [], []
                for i in range(c, a.runs, a.clients):
                    if time.monotonic() > stop_at:
                        break
                    start = time.monotonic()
                    status, _ = call(url, "POST", "/v1/runs", runs[i], tokens[c])
                    times.append(time.monotonic() - start)
                    statuses.append(status)
                return times, statuses

            start = time.monotonic()
            with concurrent.futures.ThreadPoolExecutor(a.clients) as pool:
                results = list(pool.map(client, range(a.clients)))
            wall = time.monotonic() - start
        finally:
            board.terminate()
            board.wait(30)
    times = sorted(t for r in results for t in r[0])
    statuses = [s for r in results for s in r[1]]
    verified = sum(1 for s in statuses if s in (200, 201))
    counts = {s: statuses.count(s) for s in sorted(set(statuses))}
    load = os.getloadavg()

    def pct(q):
        return times[min(len(times) - 1, int(q * len(times)))] if times else float("nan")

    print("board load on %s: %d runs from %d clients, %d verifying workers, %d cores"
          % (a.db.split(":")[0] if a.db.startswith("sqlite:") else "postgresql", len(statuses),
             a.clients, a.workers, os.cpu_count() or 0))
    print("  answers %s in %.1f s" % (counts, wall))
    print("  verified runs/s %.1f; answer time median %.0f ms, p95 %.0f ms, max %.0f ms"
          % (verified / wall, pct(0.5) * 1000, pct(0.95) * 1000, times[-1] * 1000))
    print("  machine load average %.1f %.1f %.1f" % load)
    return 0 if verified == len(statuses) else 1


if __name__ == "__main__":
    sys.exit(main())
