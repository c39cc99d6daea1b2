#!/usr/bin/env python3
"""The game against a real world board on loopback: a clear is registered, sent, ranked and shown
to another player, whose stage select races and watches the world best's run; a slower player
races the run just above theirs; a clear made
offline waits in the outbox and goes at the next start; a board saying "later" keeps it there,
one that forgot the token has it forgotten, and a refused run is told and dropped.

  client_test.py --build DIR --source DIR --data DIR

Exits 77 (skipped) when DIR has no breeze-board.
"""
import argparse
import glob
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

ARGS = None
TMP = None


def game_env():
    return dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")


class Board:
    """One breeze-board on a port of its own, on a SQLite file in the test's folder."""

    def __init__(self, name, *extra):
        self.log = open(os.path.join(TMP, name + ".log"), "w")
        self.proc = subprocess.Popen(
            [os.path.join(ARGS.build, "breeze-board"), "--db",
             "sqlite:" + os.path.join(TMP, name + ".db"), "--data", ARGS.data, "--game",
             os.path.join(ARGS.build, "breeze-rig"), "--listen", "127.0.0.1:0"] + list(extra),
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        m = re.search(r"listening on (http://\S+)/", self.proc.stdout.readline())
        if not m:
            self.stop()
            raise RuntimeError("breeze-board did not start (log %s)" % self.log.name)
        self.url = m.group(1)

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=30) as r:
            return json.loads(r.read())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(20)
        self.proc.stdout.close()
        self.log.close()


class Busy:
    """A board that registers anyone and answers every run with run_status (503 with
    Retry-After unless told)."""
    TOKEN = "busy-board-token-0123456789"
    RETRY_AFTER = 30

    def __init__(self, run_status=503):
        asked = self.asked = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                self.rfile.read(int(self.headers.get("Content-Length", 0)))
                bearer = self.headers.get("Authorization", "")
                asked.append(("%s %s %s" % (self.command, self.path, bearer)).strip())
                if self.path == "/v1/players":
                    self.answer(201, {"name": "carol", "token": Busy.TOKEN})
                else:
                    self.answer(run_status, {"error": "busy"}, Busy.RETRY_AFTER)

            def do_GET(self):
                asked.append("GET " + self.path.split("?")[0])
                self.answer(503, {"error": "busy"}, Busy.RETRY_AFTER)

            def answer(self, status, body, retry_after=None):
                data = json.dumps(body).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                if retry_after:
                    self.send_header("Retry-After", str(retry_after))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def closed_url():
    """An address nothing listens on."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return "http://127.0.0.1:%d" % port


def profile(name, url, player):
    folder = os.path.join(TMP, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as f:
        f.write("board = on\nboard_url = %s\nboard_name = %s\n" % (url, player))
    return folder


def play(folder, script, frames, *extra):
    """Runs the game with the profile; (trace rows, what it printed)."""
    trace = os.path.join(TMP, "trace-%d.jsonl" % time.monotonic_ns())
    done = subprocess.run(
        [os.path.join(ARGS.build, "breeze-rig"), "--headless", "--no-pacing", "--renderer",
         "null", "--data", ARGS.data, "--frames", str(frames), "--input", script, "--profile",
         folder, "--trace", trace] + list(extra),
        env=game_env(), capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    with open(trace) as f:
        return [json.loads(line) for line in f], done.stdout + done.stderr


def stage1(folder):
    return play(folder, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 600)


def slower_stage1(folder, delay):
    """Stage 1 by the same route, every move from the first on made delay frames later."""
    script = os.path.join(TMP, "slower-%d.txt" % delay)
    lines, moved = [], False
    for line in read(os.path.join(ARGS.source, "tests/replays/stage1.txt")).splitlines():
        frame, _, keys = line.partition(" ")
        if frame.isdigit():
            moved = moved or keys != "none" and keys != "Space" and int(frame) > 2
            line = "%d %s" % (int(frame) + (delay if moved else 0), keys)
        lines.append(line)
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    return play(folder, script, 600 + delay)


def outbox(folder):
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, "outbox", "*")))


def read(path):
    with open(path) as f:
        return f.read()


def stage1_id():
    out = subprocess.run([os.path.join(ARGS.build, "breeze-rig"), "--list-stages", "--data",
                          ARGS.data], env=game_env(), capture_output=True, text=True, check=True)
    return json.loads(out.stdout.splitlines()[0])["stage"]


class BoardClient(unittest.TestCase):
    def test_a_clear_is_ranked_and_another_player_sees_the_world_best(self):
        board = Board("ranked")
        try:
            alice = profile("alice", board.url, "alice")
            rows, printed = stage1(alice)
            # Where alice stood at each frame of the stage, for the ghosts of her run.
            alice_at = {}
            for r in rows:
                if r["scene"] == "game" and r["time"] > 0:
                    alice_at.setdefault(r["time"], r["pos"])
            # Sent before the scripted run ended: nothing waits, and the board ranks it.
            self.assertEqual(outbox(alice), [])
            entries = board.get("/v1/stages/%s/board" % stage1_id())["entries"]
            self.assertEqual([(e["rank"], e["name"]) for e in entries], [(1, "alice")])
            frames = entries[0]["frames"]
            # The token is kept in the data folder and nowhere else.
            token = re.search(r"^token = (\S+)$", read(os.path.join(alice, "board.ini")), re.M)
            self.assertIsNotNone(token)
            for where in [printed, read(os.path.join(alice, "settings.ini"))] + \
                    [json.dumps(r) for r in rows]:
                self.assertNotIn(token.group(1), where)
            # The next start shows the standing from the cache before the board answers.
            rows, _ = play(alice, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3,
                           "--level", "1")
            self.assertEqual(rows[0]["board"],
                             {"rank": 1, "world_best": {"name": "alice", "frames": frames}})

            # Bob clears it as fast, but later: his stage select shows alice's best and his 2nd.
            bob = profile("bob", board.url, "bob")
            stage1(bob)
            script = os.path.join(TMP, "stage-select.txt")
            with open(script, "w") as f:
                f.write("0 none\n10 Space\n12 none\n20 S\n22 none\n30 Space\n32 none\n"
                        "40 W\n42 none\n")
            rows, _ = play(bob, script, 60)
            time_shown = "%d.%02d" % divmod(frames * 16 // 10, 100)
            self.assertEqual(rows[50]["menu"], {
                "name": "stages",
                "item": "1  First Steps, %s   #2   World %s alice" % (time_shown, time_shown)})

            # The world best's run came down with it: raced as a ghost (bob's own is off), and
            # watched to its goal like a kept run.
            with open(os.path.join(bob, "settings.ini"), "a") as f:
                f.write("ghost = off\n")
            to_stage = "0 none\n10 Space\n12 none\n20 S\n22 none\n30 Space\n32 none\n" \
                       "40 W\n42 none\n50 Space\n52 none\n60 S\n62 none\n66 S\n68 none\n"
            with open(script, "w") as f:
                f.write(to_stage + "72 Space\n74 none\n")
            rows, _ = play(bob, script, 200)
            self.assertEqual(rows[70]["menu"], {"name": "stage", "item": "Race the world best"})
            game = [r for r in rows if r["scene"] == "game"]
            self.assertTrue(game and all(r["ghost"] is not None for r in game))
            with open(script, "w") as f:
                f.write(to_stage + "70 S\n71 none\n72 Space\n74 none\n")
            rows, _ = play(bob, script, 700)
            self.assertEqual(rows[71]["menu"], {"name": "stage", "item": "Watch the world best"})
            goal = [r for r in rows if r["scene"] == "game" and r["goal"]]
            self.assertTrue(goal and goal[0]["time"] == frames, goal[:1])

            # Dave clears it slower (third): his stage select races the run just above his,
            # bob's, in place of his own ghost; alice, first, has none above her.
            dave = profile("dave", board.url, "dave")
            slower_stage1(dave, 6)
            entries = board.get("/v1/stages/%s/board" % stage1_id())["entries"]
            self.assertEqual([(e["rank"], e["name"], e["frames"]) for e in entries],
                             [(1, "alice", frames), (2, "bob", frames), (3, "dave", frames + 6)])
            with open(script, "w") as f:
                f.write(to_stage + "70 S\n71 none\n72 S\n73 none\n76 Space\n78 none\n")

            def race_the_run_above():
                rows, _ = play(dave, script, 300)
                self.assertEqual(rows[75]["menu"], {"name": "stage", "item": "Race the run above"})
                game = [r for r in rows if r["scene"] == "game" and 0 < r["time"] < frames]
                self.assertTrue(game)
                for r in game:
                    self.assertEqual(r["board"]["above"], {"name": "bob", "frames": frames})
                    self.assertIsNotNone(r["ghost"], r["time"])
                    for a, b in zip(r["ghost"], alice_at[r["time"]]):
                        self.assertAlmostEqual(a, b, places=4, msg=r["time"])

            race_the_run_above()
            rows, _ = play(alice, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3,
                           "--level", "1")
            self.assertNotIn("above", rows[0]["board"])
            # Offline, the run above kept in dave's profile is still raced.
            board.stop()
            race_the_run_above()
        finally:
            board.stop()

    def test_a_clear_made_offline_waits_and_goes_at_the_next_start(self):
        carol = profile("carol", closed_url(), "carol")
        started = time.monotonic()
        rows, printed = stage1(carol)
        # No board: the game plays on, keeps the clear, and the run waits in the outbox.
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual(len(outbox(carol)), 1)
        self.assertEqual(os.listdir(os.path.join(carol, "runs")), outbox(carol))
        self.assertTrue(all(r.get("board") is None for r in rows))

        # A board too busy to verify keeps it waiting too, and is asked again only when it
        # said to: the scripted run does not wait out its Retry-After.
        busy = Busy()
        try:
            profile("carol", busy.url, "carol")
            started = time.monotonic()
            play(carol, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3, "--level", "1")
            self.assertLess(time.monotonic() - started, Busy.RETRY_AFTER)
            self.assertEqual(len(outbox(carol)), 1)
            self.assertEqual(busy.asked, ["POST /v1/players", "POST /v1/runs Bearer " + Busy.TOKEN])
            self.assertEqual(os.stat(os.path.join(carol, "board.ini")).st_mode & 0o777, 0o600)
        finally:
            busy.stop()

        # A board that forgot the token: said once, the token forgotten, the run kept.
        busy = Busy(401)
        try:
            profile("carol", busy.url, "carol")
            _, printed = play(carol, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3,
                              "--level", "1")
            self.assertIn("World board did not know this player", printed)
            self.assertNotRegex(read(os.path.join(carol, "board.ini")), r"(?m)^token =")
            self.assertEqual(len(outbox(carol)), 1)
        finally:
            busy.stop()

        board = Board("offline")
        try:
            profile("carol", board.url, "carol")
            play(carol, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3, "--level", "1")
            self.assertEqual(outbox(carol), [])
            entries = board.get("/v1/stages/%s/board" % stage1_id())["entries"]
            self.assertEqual([e["name"] for e in entries], ["carol"])

            # A run the board's re-play refuses is told once and dropped.
            run = read(os.path.join(carol, "runs", os.listdir(os.path.join(carol, "runs"))[0]))
            frames = int(re.search(r"^frames (\d+)$", run, re.M).group(1))
            claimed = re.sub(r"^frames \d+$", "frames %d" % (frames - 5), run, flags=re.M)
            with open(os.path.join(carol, "outbox", "stage1-x-%d.txt" % (frames - 5)), "w") as f:
                f.write(claimed)
            _, printed = play(carol, os.path.join(ARGS.source, "tests/replays/stage1.txt"), 3,
                              "--level", "1")
            self.assertEqual(outbox(carol), [])
            self.assertIn("World board refused the run of stage 1: ", printed)
        finally:
            board.stop()


def main():
    global ARGS, TMP
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--data", required=True)
    ARGS, rest = parser.parse_known_args()
    if not os.access(os.path.join(ARGS.build, "breeze-board"), os.X_OK):
        print("no breeze-board in %s: skipped" % ARGS.build)
        return 77
    TMP = tempfile.mkdtemp(prefix="breeze-board-client-")
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
        return 0 if result.wasSuccessful() else 1
    finally:
        shutil.rmtree(TMP, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
