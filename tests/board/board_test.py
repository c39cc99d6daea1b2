#!/usr/bin/env python3
"""The world board's API against the real game, on SQLite and on PostgreSQL.

Every run the board ranks is re-played by the game, so the fixtures are real kept runs: the
stage-1 replay played with a profile keeps one, and the same run with its input moved later
by K frames is a run K frames slower (the rig stands still meanwhile).

  board_test.py --build DIR [--pg-host SOCKETDIR --pg-user USER --pg-bin DIR] [-k PATTERN]

Without --pg-host only the SQLite cases run.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

ARGS = None
TMP = None
RUN = None  # the stage-1 run as the game kept it
STAGES = []  # the game's --list-stages
ORIGIN = "http://game.example"


def game_env():
    return dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")


def keep_stage1_run():
    profile = os.path.join(TMP, "profile")
    subprocess.run([os.path.join(ARGS.build, "breeze-rig"), "--headless", "--no-pacing",
                    "--renderer", "null", "--frames", "600", "--input",
                    os.path.join(ARGS.source, "tests/replays/stage1.txt"), "--profile", profile,
                    "--data", ARGS.data], check=True, env=game_env(), stdout=subprocess.DEVNULL)
    runs = os.listdir(os.path.join(profile, "runs"))
    assert len(runs) == 1, runs
    with open(os.path.join(profile, "runs", runs[0])) as f:
        return f.read()


def frames_of(run):
    return int(re.search(r"^frames (\d+)$", run, re.M).group(1))


def slower(run, k):
    """The run with every input after frame 0 moved k frames later: k frames slower."""
    lines = []
    for line in run.splitlines():
        m = re.match(r"input (\d+) (.*)", line)
        if m and int(m.group(1)) > 0:
            line = "input %d %s" % (int(m.group(1)) + k, m.group(2))
        elif line.startswith("frames "):
            line = "frames %d" % (frames_of(run) + k)
        lines.append(line)
    # The poses the sender claims; the board keeps its own.
    lines += ["pose 0 0 0 0 0 0 0 0 0"] * k
    return "\n".join(lines) + "\n"


def edited(run, old, new):
    assert re.search(old, run, re.M), old
    return re.sub(old, new, run, count=1, flags=re.M)


class Board:
    """One breeze-board process."""

    def __init__(self, db, *extra, game=None):
        self.db, self.extra, self.game = db, list(extra), game
        self.start()

    def start(self):
        cmd = [os.path.join(ARGS.build, "breeze-board"), "--db", self.db, "--data", ARGS.data,
               "--listen", "127.0.0.1:0", "--allow-origin", ORIGIN,
               "--players-per-window", "1000", "--runs-per-window", "1000"] + self.extra
        if self.game:
            cmd += ["--game", self.game]
        self.log = open(os.path.join(TMP, "board-%d.log" % time.monotonic_ns()), "w")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on (http://\S+)/", line)
        if not m:
            self.proc.wait(10)
            raise RuntimeError("breeze-board did not start: %r (log %s)" % (line, self.log.name))
        self.url = m.group(1)

    def stop(self):
        """Stops it as a service manager would; it must end cleanly (unless it was killed)."""
        if self.proc.poll() is None:
            self.proc.terminate()
            assert self.proc.wait(20) == 0, "breeze-board ended badly: see " + self.log.name
        self.proc.stdout.close()
        self.log.close()

    def call(self, method, path, body=None, token=None, headers=None):
        """(status, headers, body as JSON or text)."""
        data = body.encode() if isinstance(body, str) else body
        req = urllib.request.Request(self.url + path, data=data, method=method)
        if token is not None:
            req.add_header("Authorization", "Bearer " + token)
        for k, v in (headers or {}).items():
            req.add_header(k, v)
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                status, head, raw = r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            status, head, raw = e.code, e.headers, e.read()
        text = raw.decode()
        kind = head.get("Content-Type", "")
        return status, head, json.loads(text) if kind.startswith("application/json") else text

    def player(self, name):
        status, _, body = self.call("POST", "/v1/players", json.dumps({"name": name}))
        assert status == 201, (status, body)
        return body["token"]

    def submit(self, token, run):
        return self.call("POST", "/v1/runs", run, token)

    def board(self, stage, query=""):
        status, _, body = self.call("GET", "/v1/stages/%s/board%s" % (stage, query))
        assert status == 200, (status, body)
        return [(e["rank"], e["name"], e["frames"]) for e in body["entries"]]


class Cases:
    """Each case runs on a database of its own; a store class says how to make one."""

    def new_db(self):
        raise NotImplementedError

    def setUp(self):
        self.boards = []

    def tearDown(self):
        for b in self.boards:
            b.stop()

    def start(self, *extra, db=None, game=None):
        b = Board(db or self.db, *extra, game=game)
        self.boards.append(b)
        return b

    def fresh(self, *extra, game=None):
        self.db = self.new_db()
        return self.start(*extra, game=game)

    def test_players_names_and_tokens(self):
        b = self.fresh()
        status, head, body = b.call("POST", "/v1/players", json.dumps({"name": "Ann Lee"}))
        self.assertEqual((status, body["name"]), (201, "Ann Lee"))
        self.assertRegex(body["token"], r"^[0-9a-f]{64}$")
        ann = body["token"]
        self.assertEqual(head.get("Cache-Control"), "no-store")
        self.assertNotEqual(b.player("Bo_b-2"), body["token"])
        bad = [
            ("ANN LEE", 409),  # taken, whatever the case
            ("ab", 422), ("a" * 17, 422), ("semi;colon", 422), ("Zoë", 422),
            (" Ann", 422), ("Ann ", 422), ("", 422),
        ]
        for name, want in bad:
            status, _, body = b.call("POST", "/v1/players", json.dumps({"name": name}))
            self.assertEqual(status, want, name)
            self.assertIn("error", body)
        for raw in ["not json", json.dumps({"name": 7}), json.dumps(["Ann"]), b'{"name": "\xff"}']:
            status, _, body = b.call("POST", "/v1/players", raw)
            self.assertEqual(status, 400, raw)
        # Only the token's hash is kept, and neither the name nor the token is logged.
        b.stop()
        with open(b.log.name) as f:
            log = f.read()
        self.assertNotIn("Ann", log)
        self.assertNotIn(ann, log)

    def test_runs_are_ranked_after_their_replay(self):
        b = self.fresh()
        ann, bob, cy = b.player("Ann"), b.player("Bob"), b.player("Cyd")
        stage, f = STAGES[0]["stage"], frames_of(RUN)
        status, _, first = b.submit(ann, RUN)
        self.assertEqual(status, 201, first)
        self.assertEqual((first["stage"], first["frames"], first["rank"]), (stage, f, 1))
        # The board keeps the run as the game played it, not the poses it was sent.
        status, _, body = b.submit(bob, slower(RUN, 10))
        self.assertEqual((status, body["frames"], body["rank"]), (201, f + 10, 2))
        status, head, kept = b.call("GET", "/v1/runs/%d" % body["id"])
        self.assertEqual(status, 200)
        self.assertTrue(head["Content-Type"].startswith("text/plain"))
        self.assertNotIn("pose 0 0 0 0 0 0 0 0 0", kept)
        self.assertEqual(kept.count("\npose "), f + 10)
        status, _, kept = b.call("GET", "/v1/runs/%d" % first["id"])
        self.assertEqual(kept, RUN)
        # A time no better than the player's own is answered, not kept.
        for run, rank in [(RUN, 2), (slower(RUN, 20), 3)]:
            status, _, body = b.submit(ann, run)
            self.assertEqual((status, body["stored"], body["rank"]), (200, False, rank))
        # Bob ties Ann: the earlier run ranks first.
        self.assertEqual(b.submit(bob, RUN)[2]["rank"], 2)
        # A run far larger than the library's usual bodies (comments are the game's to skip).
        padded = slower(RUN, 5) + ("# " + "-" * 78 + "\n") * 4000
        self.assertEqual(b.submit(cy, padded)[0], 201)
        self.assertEqual(b.board(stage), [(1, "Ann", f), (2, "Bob", f), (3, "Cyd", f + 5)])
        self.assertEqual(b.board(stage, "?limit=2"), [(1, "Ann", f), (2, "Bob", f)])
        self.assertEqual(b.board(stage, "?limit=1&around=cyd"), [(3, "Cyd", f + 5)])
        self.assertEqual(b.board(stage, "?limit=3&around=Bob")[0][0], 1)
        status, _, stages = b.call("GET", "/v1/stages")
        self.assertEqual([s["stage"] for s in stages], [s["stage"] for s in STAGES])
        self.assertEqual(stages[0]["best"], {"name": "Ann", "frames": f})
        self.assertEqual((stages[0]["number"], stages[0]["name"]),
                         (STAGES[0]["number"], STAGES[0]["name"]))
        self.assertIsNone(stages[1]["best"])
        for path, want in [("/v1/stages/0123456789abcdef/board", 404),
                           ("/v1/stages/%s/board?limit=0" % stage, 400),
                           ("/v1/stages/%s/board?limit=x" % stage, 400),
                           ("/v1/stages/%s/board?around=Nobody" % stage, 404),
                           ("/v1/runs/999999", 404), ("/v1/nothing", 404),
                           ("/v1/health", 200)]:
            status, _, body = b.call("GET", path)
            self.assertEqual(status, want, path)
            self.assertIn("ok" if want == 200 else "error", body, path)

    def test_runs_that_are_refused(self):
        b = self.fresh("--max-run-bytes", "1048576")
        dan = b.player("Dan")
        f = frames_of(RUN)
        cases = [
            # (what, body, token, status, words of the answer)
            ("a frame too early", edited(RUN, r"^frames \d+$", "frames %d" % (f - 1)), dan, 422,
             "touched the goal on frame %d, not %d" % (f, f - 1)),
            ("a frame too late",
             edited(RUN, r"^frames \d+$", "frames %d" % (f + 1)) + "pose 0 0 0 0 0 0 0 0 0\n",
             dan, 422, "not %d" % (f + 1)),
            ("an input changed", edited(RUN, r"^input 61 forward$", "input 61 back"), dan, 422,
             "goal"),
            ("an input removed", edited(RUN, r"^input 61 forward\n", ""), dan, 422, "goal"),
            ("another stage's id",
             edited(RUN, r"^stage \w+$", "stage " + STAGES[1]["stage"]), dan, 422, "goal"),
            ("a stage not on the board", edited(RUN, r"^stage \w+$", "stage 0123456789abcdef"),
             dan, 422, "no stage with id 0123456789abcdef on this board"),
            ("cut short", RUN[: len(RUN) // 2], dan, 422, "damaged"),
            ("not a run", "hello\n", dan, 422, "not a kept run"),
            ("a huge body", RUN + "#" * (1 << 20), dan, 413, "larger than"),
            ("no token", RUN, None, 401, "token"),
            ("a bad token", RUN, "0" * 64, 401, "token"),
        ]
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            answers = list(pool.map(lambda c: b.submit(c[2], c[1]), cases))
        for (what, _, _, status, words), (got, head, body) in zip(cases, answers):
            self.assertEqual(got, status, (what, body))
            self.assertIn(words, body["error"], what)
            if status == 401:
                self.assertEqual(head.get("WWW-Authenticate"), "Bearer")
        self.assertEqual(b.board(STAGES[0]["stage"]), [])
        self.assertEqual(b.board(STAGES[1]["stage"]), [])

    def test_submissions_are_counted_in_the_database(self):
        b = self.fresh("--runs-per-window", "2", "--players-per-window", "3")
        eve, fay = b.player("Eve"), b.player("Fay")
        for want in [422, 422, 429]:
            status, head, _ = b.submit(eve, "not a run\n")
            self.assertEqual(status, want)
        self.assertGreater(int(head["Retry-After"]), 0)
        # The address is spent too, whoever sends from it; and a restart forgets nothing.
        b.stop()
        b = self.start("--runs-per-window", "2", "--players-per-window", "3")
        self.assertEqual(b.submit(fay, "not a run\n")[0], 429)
        self.assertEqual(b.call("POST", "/v1/players", '{"name": "Gus"}')[0], 201)
        self.assertEqual(b.call("POST", "/v1/players", '{"name": "Hal"}')[0], 429)

    def test_cors_for_the_named_origin_only(self):
        b = self.fresh()
        status, head, _ = b.call("OPTIONS", "/v1/runs", headers={
            "Origin": ORIGIN, "Access-Control-Request-Method": "POST",
            "Access-Control-Request-Headers": "authorization, content-type"})
        self.assertEqual((status, head.get("Access-Control-Allow-Origin")), (204, ORIGIN))
        allowed = head.get("Access-Control-Allow-Headers", "").lower()
        self.assertIn("authorization", allowed)
        self.assertIn("content-type", allowed)
        self.assertIn("POST", head.get("Access-Control-Allow-Methods", ""))
        self.assertEqual(b.call("GET", "/v1/stages", headers={"Origin": ORIGIN})[1]
                         .get("Access-Control-Allow-Origin"), ORIGIN)
        for origin in ["http://elsewhere.example", None]:
            head = b.call("GET", "/v1/stages", headers={"Origin": origin} if origin else {})[1]
            self.assertIsNone(head.get("Access-Control-Allow-Origin"), origin)

    def test_nothing_acknowledged_is_lost_to_a_kill(self):
        b = self.fresh("--workers", "4", "--queue", "64")
        names = ["Load%02d" % i for i in range(16)]
        tokens = {n: b.player(n) for n in names}
        acked = {}

        def send(i):
            name = names[i]
            try:
                status, _, body = b.submit(tokens[name], slower(RUN, i))
            except OSError:  # cut off by the kill
                return
            if status == 201:
                acked[name] = (body["id"], body["frames"])

        threads = [threading.Thread(target=send, args=(i,)) for i in range(len(names))]
        for t in threads:
            t.start()
        deadline = time.monotonic() + 30
        while len(acked) < 3 and time.monotonic() < deadline:
            time.sleep(0.02)
        b.proc.kill()
        for t in threads:
            t.join()
        b.stop()
        self.assertGreaterEqual(len(acked), 3)
        self.assertLess(len(acked), len(names), "the kill came after the whole load")
        b = self.start()
        ranked = {name: frames for _, name, frames in b.board(STAGES[0]["stage"], "?limit=100")}
        for name, (run, frames) in acked.items():
            self.assertEqual(ranked.get(name), frames, name)
            self.assertEqual(b.call("GET", "/v1/runs/%d" % run)[0], 200)


class SqliteBoard(Cases, unittest.TestCase):
    count = 0

    def new_db(self):
        SqliteBoard.count += 1
        return "sqlite:" + os.path.join(TMP, "board-%d.db" % SqliteBoard.count)

    def test_verifying_is_bounded(self):
        # A game that takes its time, and one that never ends, both the real game beneath.
        slow = os.path.join(TMP, "slow-game")
        hung = os.path.join(TMP, "hung-game")
        game = os.path.abspath(os.path.join(ARGS.build, "breeze-rig"))
        for path, wait in [(slow, "sleep 2"), (hung, "sleep 600")]:
            with open(path, "w") as f:
                f.write('#!/bin/sh\ncase "$*" in *--verify*) %s;; esac\nexec %s "$@"\n'
                        % (wait, game))
            os.chmod(path, 0o755)
        b = self.fresh("--workers", "1", "--queue", "0", game=slow)
        ida, ivy = b.player("Ida"), b.player("Ivy")
        with concurrent.futures.ThreadPoolExecutor(1) as pool:
            first = pool.submit(b.submit, ida, RUN)
            time.sleep(0.7)
            status, head, body = b.submit(ivy, RUN)
            self.assertEqual(status, 503, body)
            self.assertGreaterEqual(int(head["Retry-After"]), 1)
            self.assertEqual(first.result()[0], 201)
        b = self.fresh("--verify-seconds", "1", game=hung)
        before = set(os.listdir(TMP))
        start = time.monotonic()
        status, _, body = b.submit(b.player("Jon"), RUN)
        self.assertEqual(status, 500, body)
        self.assertLess(time.monotonic() - start, 30)
        self.assertEqual(b.board(STAGES[0]["stage"]), [])
        # The temporary folder of each run goes with it.
        self.assertEqual(set(os.listdir(TMP)) - before, set())


    def test_a_newer_schema_is_left_alone(self):
        path = self.new_db()[len("sqlite:"):]
        with sqlite3.connect(path) as db:
            db.execute("CREATE TABLE schema_version (version INTEGER NOT NULL)")
            db.execute("INSERT INTO schema_version VALUES (99)")
        board = subprocess.run([os.path.join(ARGS.build, "breeze-board"), "--db", "sqlite:" + path,
                                "--data", ARGS.data, "--listen", "127.0.0.1:0"],
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(board.returncode, 1)
        self.assertIn("schema version 99", board.stderr)
        with sqlite3.connect(path) as db:
            self.assertEqual(db.execute("SELECT name FROM sqlite_master").fetchall(),
                             [("schema_version",)])


class PostgresBoard(Cases, unittest.TestCase):
    count = 0

    @classmethod
    def setUpClass(cls):
        if not ARGS.pg_host:
            raise unittest.SkipTest("no PostgreSQL (--pg-host)")

    def conninfo(self, db):
        return "host=%s user=%s dbname=%s" % (ARGS.pg_host, ARGS.pg_user, db)

    def new_db(self):
        PostgresBoard.count += 1
        name = "board%d" % PostgresBoard.count
        subprocess.run([os.path.join(ARGS.pg_bin, "createdb"), "-h", ARGS.pg_host, "-U",
                        ARGS.pg_user, name], check=True)
        return self.conninfo(name)

    def test_two_servers_serve_one_board(self):
        # Both start on the empty database at once: one migrates, the other waits for it.
        self.db = self.new_db()
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            a, b = pool.map(lambda _: self.start(), range(2))
        kim = a.player("Kim")
        self.assertEqual(b.call("POST", "/v1/players", '{"name": "KIM"}')[0], 409)
        status, _, body = b.submit(kim, RUN)
        self.assertEqual(status, 201, body)
        stage = STAGES[0]["stage"]
        self.assertEqual(a.board(stage), [(1, "Kim", frames_of(RUN))])
        self.assertEqual(a.call("GET", "/v1/runs/%d" % body["id"])[2], RUN)
        self.assertEqual(a.submit(kim, RUN)[2]["stored"], False)
        # One player's two runs sent to two servers at once: one best, the faster.
        lee = a.player("Lee")
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            answers = list(pool.map(lambda s: s[0].submit(lee, s[1]),
                                    [(a, slower(RUN, 3)), (b, slower(RUN, 4))]))
        self.assertIn(201, [s for s, _, _ in answers])
        ranked = {n: fr for _, n, fr in b.board(stage)}
        self.assertEqual(ranked["Lee"], frames_of(RUN) + 3)


def main():
    global ARGS, TMP, RUN, STAGES
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("--build", required=True)
    parser.add_argument("--data")
    parser.add_argument("--pg-host")
    parser.add_argument("--pg-user", default="board")
    parser.add_argument("--pg-bin", default="")
    ARGS, rest = parser.parse_known_args()
    ARGS.build = os.path.abspath(ARGS.build)
    ARGS.data = os.path.abspath(ARGS.data or os.path.join(ARGS.build, "test-data/Data"))
    TMP = tempfile.mkdtemp(prefix="board-test-")
    # The board's own temporary folders land here, to be seen removed.
    os.environ["TMPDIR"] = TMP
    try:
        RUN = keep_stage1_run()
        listed = subprocess.run([os.path.join(ARGS.build, "breeze-rig"), "--data", ARGS.data,
                                 "--list-stages"], check=True, capture_output=True, text=True,
                                env=game_env())
        STAGES = [json.loads(line) for line in listed.stdout.splitlines()]
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        ok = program.result.wasSuccessful()
    except BaseException:
        ok = False
        raise
    finally:
        # The boards' logs stay for a look when something failed.
        if ok:
            shutil.rmtree(TMP, ignore_errors=True)
        else:
            print("board tests: logs kept in " + TMP, file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
