#!/usr/bin/env python3
"""The page's download: its size, its loading bar, its failure and its second visit.

A first visit in a new browser profile downloads everything (the html and the gzipped js, wasm
and data), counted byte by byte as the server sends it, while the data arrives slowly enough to
photograph the loading bar. A second visit in the same profile starts from the page's own
database without fetching the js, the wasm or the data; a new build (another version in
game.files.json) replaces what was kept. A data file the server refuses shows what failed and a
button to try again, which then starts the game. Screenshots go to the results folder.
"""
import base64
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_page  # noqa: E402
from input_test import GamePage  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB = os.path.join(ROOT, "build-web")
# The whole first download as served, in bytes.
DOWNLOAD_LIMIT = 4_000_000
PACKED = ("/game.data.gz", "/game.js.gz", "/game.wasm.gz")

LOAD_STATE = "JSON.stringify({load: window.breezeLoad || null, timing: window.breezeTiming || null})"
KEPT_VERSION = """new Promise(done => {
  const r = indexedDB.open('breeze-rig-files');
  r.onsuccess = () => {
    const get = r.result.transaction('files').objectStore('files').get('game');
    get.onsuccess = () => { done(get.result ? get.result.version : null); r.result.close(); };
    get.onerror = () => done('unreadable');
  };
  r.onerror = () => done('no database');
})"""


class Visit:
    """One browser profile; each visit is a navigation in it."""

    def __init__(self, server, failures):
        self.base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        self.failures = failures
        self.page = GamePage("about:blank", failures, "load: ")

    def go(self, label):
        self.label = label
        self.page.browser.call("Page.navigate", {"url": self.base + "?frames=100000"})
        time.sleep(0.3)

    def state(self):
        try:
            return json.loads(self.page.browser.evaluate(LOAD_STATE) or "{}")
        except (RuntimeError, ValueError):
            return {}

    def wait(self, what, test, timeout=120):
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            s = self.state()
            if s.get("load") and test(s):
                return s
            time.sleep(0.05)
        self.failures.append("%s: %s not within %d s (%s)" %
                             (self.label, what, timeout, json.dumps(self.state())[:300]))
        return None

    def title(self):
        return self.wait("the title", lambda s: (s.get("timing") or {}).get("firstFrame"))

    def screenshot(self, path):
        shot = self.page.browser.call("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print("load: screenshot %s" % path)

    def click(self, selector):
        box = json.loads(self.page.browser.evaluate(
            "JSON.stringify(document.querySelector(%s).getBoundingClientRect())" %
            json.dumps(selector)))
        x, y = box["x"] + box["width"] / 2, box["y"] + box["height"] / 2
        for kind in ("mousePressed", "mouseReleased"):
            self.page.browser.call("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def kept_version(self):
        result = self.page.browser.call("Runtime.evaluate", {
            "expression": KEPT_VERSION, "awaitPromise": True, "returnByValue": True})
        return result.get("result", {}).get("value")

    def close(self):
        self.page.close()


def fetched(served):
    return sorted({path for path, _ in served if path in PACKED})


def first_and_second_visit(server, served, faults, out, failures):
    manifest = json.load(open(os.path.join(WEB, "game.files.json")))
    visit = Visit(server, failures)
    try:
        # First visit: the data trickles in so the bar can be seen part-way.
        faults["/game.data.gz"] = {"rate": 600_000}
        del served[:]
        visit.go("first visit")
        part = visit.wait("the bar part-way", lambda s: s["load"]["total"] and
                          0.3 < s["load"]["loaded"] / s["load"]["total"] < 0.8)
        if part:
            visit.screenshot(os.path.join(out, "loading-bar.png"))
            text = visit.page.browser.evaluate(
                "document.querySelector('#loading .bytes').textContent")
            print("load: the bar said %r" % text)
            if "MB /" not in (text or ""):
                failures.append("the bar shows no bytes loaded and total: %r" % text)
        first = visit.title()
        faults.pop("/game.data.gz")
        total = sum(size for _, size in served)
        print("load: first visit downloaded %d bytes: %s" % (total, ", ".join(
            "%s %d" % (path, size) for path, size in sorted(set(served)))))
        if total > DOWNLOAD_LIMIT:
            failures.append("the first visit downloaded %d bytes, over %d" % (total, DOWNLOAD_LIMIT))
        if fetched(served) != sorted(PACKED):
            failures.append("the first visit fetched %s" % fetched(served))
        if first and first["load"].get("fromCache"):
            failures.append("a new profile's first visit claims its files came from the cache")

        # Second visit, same profile: nothing big is fetched.
        del served[:]
        visit.go("second visit")
        second = visit.title()
        if second:
            print("load: second visit reached the title %.0f ms after navigation "
                  "(files ready at %.0f ms), fetching %s" %
                  (second["timing"]["firstFrame"], second["timing"].get("filesReady", -1),
                   sorted({path for path, _ in served})))
            if fetched(served) or not second["load"].get("fromCache"):
                failures.append("the second visit fetched %s" % fetched(served))

        # A new build: another version replaces the kept files.
        newer = dict(manifest, version="0" * 16)
        faults["/game.files.json"] = {"body": json.dumps(newer).encode()}
        del served[:]
        visit.go("visit after a new build")
        third = visit.title()
        kept = visit.kept_version()
        print("load: after a new build the page fetched %s and keeps version %s" %
              (fetched(served), kept))
        if third and (fetched(served) != sorted(PACKED) or kept != newer["version"]):
            failures.append("a new build was not fetched and kept (fetched %s, kept %s)" %
                            (fetched(served), kept))
        faults.pop("/game.files.json")
    finally:
        visit.close()


def failed_load(server, served, faults, out, failures):
    visit = Visit(server, failures)
    try:
        faults["/game.data.gz"] = {"fail": 1}
        visit.go("failed load")
        failed = visit.wait("the failure", lambda s: s["load"]["state"] == "failed")
        if failed:
            visit.screenshot(os.path.join(out, "failed-load.png"))
            why = failed["load"].get("failure", "")
            shown = visit.page.browser.evaluate(
                "document.querySelector('#loading').innerText")
            print("load: a refused data file showed %r" % shown)
            if ("Could not load" not in shown or "game.data.gz: 503" not in shown or
                    "Try again" not in shown):
                failures.append("the failure did not say what failed and offer a retry: %r" % why)
            visit.click("#loading button")
            if visit.title():
                print("load: the retry started the game")
        faults.pop("/game.data.gz", None)
    finally:
        visit.close()


def main():
    out = tempfile.mkdtemp(prefix="breeze-load-test-")
    failures, served, faults = [], [], {}
    server = run_page.serve(WEB, [], served, faults)
    try:
        first_and_second_visit(server, served, faults, out, failures)
        failed_load(server, served, faults, out, failures)
    finally:
        server.shutdown()
    print("load: results kept in %s" % out)
    for failure in failures:
        print("load: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
