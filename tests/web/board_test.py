#!/usr/bin/env python3
"""The page plays against a real world board: a breeze-board on loopback that lets the page's
origin call it, verifying with the desktop build on the data the page packs.

The page's storage holds settings turning the board on. A scripted visit clears stage 1: the
name is registered and the run sent through the browser's fetch before the visit ends, and the
board, re-playing it on the desktop binary, ranks it first with the frames the page kept. A
second visit in the same browser shows the rank from what the first kept in the page's
storage. The token is kept in the page's storage (board.ini) and nowhere else: not in a trace,
the console or the board's log.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_page  # noqa: E402
from input_test import GamePage  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = os.path.join(ROOT, os.environ.get("BREEZE_NATIVE_BUILD", "build"))
DATA = os.path.join(NATIVE, "test-data", "Data")
NAME = "pagey"
QUERY = "script=/tests/replays/stage1.txt&trace=1&unpaced=1&renderer=null&profile=1&frames="

# Before the game starts: the board's settings in the page's storage where a profile=1 visit
# reads them, and every line the page's console is given, kept for the test to read.
BEFORE_LOAD = """
localStorage.setItem('breeze-rig:/profile/settings.ini', %s);
window.consoleSeen = [];
for (const kind of ['log', 'info', 'warn', 'error', 'debug']) {
  const original = console[kind].bind(console);
  console[kind] = (...args) => { window.consoleSeen.push(args.map(String).join(' '));
                                 original(...args); };
}
"""

RESULT = ("JSON.stringify(window.breezeResult ? {failure: breezeResult.failure, trace: "
          "breezeResult.trace, runs: breezeResult.runs, log: breezeResult.log, "
          "console: window.consoleSeen} : null)")


def visit(page, server, query, failures, label):
    """Navigates the page to a scripted visit and gives what it reported once it ended."""
    page.browser.evaluate("window.breezeResult = null")
    page.browser.call("Page.navigate", {"url": "http://127.0.0.1:%d/index.html?%s%s" % (
        server.server_address[1], QUERY, query)})
    started = time.monotonic()
    while time.monotonic() - started < 120:
        time.sleep(0.2)
        result = json.loads(page.browser.evaluate(RESULT) or "null")
        if result:
            if result["failure"]:
                failures.append("%sthe page failed: %s" % (label, result["failure"]))
            return result, time.monotonic() - started
    failures.append("%sthe visit did not end within 120 s" % label)
    return None, 0


def main():
    failures = []
    work = tempfile.mkdtemp(prefix="breeze-web-board-")
    results = []
    server = run_page.serve(os.path.join(ROOT, "build-web"), results)
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    board_log = open(os.path.join(work, "board.log"), "w")
    board = subprocess.Popen(
        [os.path.join(NATIVE, "breeze-board"), "--db", "sqlite:" + os.path.join(work, "board.db"),
         "--data", DATA, "--game", os.path.join(NATIVE, "breeze-rig"), "--listen",
         "127.0.0.1:0", "--allow-origin", origin],
        stdout=subprocess.PIPE, stderr=board_log, text=True)
    page = None
    try:
        m = re.search(r"listening on (http://\S+)/", board.stdout.readline())
        if not m:
            print("web: FAIL: breeze-board did not start (log %s)" % board_log.name)
            return 1
        url = m.group(1)
        settings = "board = on\nboard_url = %s\nboard_name = %s\n" % (url, NAME)
        page = GamePage("about:blank", failures, "board: ", BEFORE_LOAD % json.dumps(settings))
        stage = json.loads(subprocess.run(
            [os.path.join(NATIVE, "breeze-rig"), "--list-stages", "--data", DATA],
            capture_output=True, text=True, check=True).stdout.splitlines()[0])["stage"]

        first, seconds = visit(page, server, "600", failures, "board: stage 1: ")
        if not first:
            return 1
        runs = first["runs"] or {}
        kept = [int(re.search(r"^frames (\d+)$", text, re.M).group(1)) for text in runs.values()]
        with urllib.request.urlopen("%s/v1/stages/%s/board" % (url, stage), timeout=30) as r:
            entries = json.loads(r.read())["entries"]
        ranked = [(e["rank"], e["name"], e["frames"]) for e in entries]
        print("web: stage 1 on the page against the board (%.1f s): kept %s frames, the board "
              "ranks %s" % (seconds, kept, ranked))
        if len(kept) != 1 or ranked != [(1, NAME, kept[0])]:
            failures.append("the board ranks %s for the page's kept run of %s frames" %
                            (ranked, kept))
        storage = json.loads(page.browser.evaluate(
            "JSON.stringify(Object.fromEntries(Object.keys(localStorage)"
            ".map(k => [k, localStorage.getItem(k)])))"))
        waiting = [k for k in storage if "/outbox/" in k]
        if waiting:
            failures.append("runs wait in the page's outbox after the visit: %s" % waiting)
        token = re.search(r"^token = (\S+)$", storage.get("breeze-rig:/profile/board.ini", ""),
                          re.M)
        if not token:
            failures.append("no token kept in the page's board.ini")

        second, _ = visit(page, server, "3&level=1", failures, "board: second visit: ")
        if not second:
            return 1
        rows = [json.loads(line) for line in (second["trace"] or "").splitlines()]
        want = {"rank": 1, "world_best": {"name": NAME, "frames": kept[0] if kept else None}}
        shown = rows[0].get("board") if rows else None
        print("web: the next visit's title traces board %s" % json.dumps(shown))
        if shown != want:
            failures.append("the next visit traces board %s, not %s" % (shown, want))

        if token:
            board_log.flush()
            where = {"the trace": first["trace"] or "", "the next trace": second["trace"] or "",
                     "the console": "\n".join((first["console"] or []) + (second["console"] or [])
                                              + first["log"] + second["log"]),
                     "the board's log": open(board_log.name).read(),
                     "the page's storage but board.ini": json.dumps(
                         {k: v for k, v in storage.items() if not k.endswith("/board.ini")})}
            for name, text in where.items():
                if token.group(1) in text:
                    failures.append("the token shows in %s" % name)
    finally:
        if page:
            page.close()
        server.shutdown()
        board.terminate()
        board.wait(20)
        board_log.close()
    print("web: board test kept in %s" % work)
    for failure in failures:
        print("web: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
