#!/usr/bin/env python3
"""A player's keys, mouse and pad reach the game in the browser.

Drives headless Chromium over its DevTools pipe with real input events (the page sees them as
a player's): Space on the title starts stage 1, W rolls the rig forward, a click takes the
pointer and moving the mouse turns the camera, Escape gives the pointer back and pauses, a
click on Resume goes on; sound starts
with the first key. A stand-in pad then plays as a pad does on the desktop. The page runs
paced, as a player gets it. Progress is read from the trace the game writes as it plays.
"""
import json
import os
import subprocess
import sys
import tempfile
import shutil
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_page  # noqa: E402


class DevTools:
    """The DevTools protocol over --remote-debugging-pipe (fds 3 and 4, NUL-separated)."""

    def __init__(self, url, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(
            # As a player's browser: sound waits for a gesture.
            ["chromium", *[f for f in run_page.CHROMIUM_FLAGS if not f.startswith("--autoplay")],
             "--remote-debugging-pipe",
             "--user-data-dir=" + profile, url],
            # The copies on 3 and 4 must survive: no fd closing after preexec_fn.
            close_fds=False, preexec_fn=fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.pending = b""
        self.session = None

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser, 65536)
                if not chunk:
                    raise RuntimeError("the browser went away")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


LAST_RECORD = """(() => {
  try {
    const lines = FS.readFile('/trace.txt', {encoding: 'utf8'}).trim().split('\\n');
    return lines[lines.length - 1];
  } catch (e) { return null; }
})()"""

# A browser shows a page its pads through navigator.getGamepads(); this one answers with a
# standard-mapped pad the test moves.
FAKE_PAD = """
window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard',
                  timestamp: 0, axes: [0, 0, 0, 0],
                  buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
navigator.getGamepads = () => [window.testPad];
"""


class GamePage:
    """The page in a browser of its own, read through the trace the game writes as it plays."""

    def __init__(self, url, failures, label, before_load=None):
        self.failures = failures
        self.label = label
        self.profile = tempfile.mkdtemp(prefix="breeze-chromium-")
        self.browser = DevTools("about:blank", self.profile)
        targets = self.browser.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.browser.session = self.browser.call(
            "Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
            session=False)["sessionId"]
        if before_load:
            self.browser.call("Page.enable")  # or the script never reaches the page
            self.browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
        self.browser.call("Page.navigate", {"url": url})

    def record(self):
        line = self.browser.evaluate(LAST_RECORD)
        return json.loads(line) if line else {}

    def wait_for(self, what, test, timeout=90):
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            r = self.record()
            if r and test(r):
                return r
            time.sleep(0.1)
        self.failures.append("%s%s: not within %d s (last: %s)" %
                             (self.label, what, timeout, json.dumps(self.record())[:300]))
        return None

    def close(self):
        self.browser.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def play_with_pad(url, failures):
    page = GamePage(url, failures, "pad: ", FAKE_PAD)

    def pad(expression):
        page.browser.evaluate("window.testPad.timestamp = performance.now(); " + expression)

    try:
        if not page.wait_for("the title", lambda r: r.get("scene") == "title" and r["frame"] > 10):
            return
        pad("window.testPad.buttons[0] = {pressed: true, value: 1};")
        time.sleep(0.3)
        pad("window.testPad.buttons[0] = {pressed: false, value: 0};")
        started = page.wait_for("the south button starts stage 1",
                                lambda r: r.get("scene") == "game" and r.get("controllable"))
        if not started:
            return
        print("pad: south button on the title: stage 1 from frame %d" % started["frame"])
        z0 = started["pos"][2]
        pad("window.testPad.axes[1] = -1;")
        moved = page.wait_for("the left stick rolls the rig", lambda r: r["pos"][2] > z0 + 1.0)
        pad("window.testPad.axes[1] = 0;")
        if moved:
            print("pad: left stick up: z %.2f -> %.2f" % (z0, moved["pos"][2]))
        yaw0 = page.record().get("cam_yaw", 0)
        pad("window.testPad.axes[2] = 1;")
        turned = page.wait_for("the right stick turns the camera",
                               lambda r: r.get("cam_yaw", yaw0) > yaw0 + 5)
        pad("window.testPad.axes[2] = 0;")
        if turned:
            print("pad: right stick right: camera yaw %.1f -> %.1f" % (yaw0, turned["cam_yaw"]))
    finally:
        page.close()


def main():
    results = []
    server = run_page.serve(os.path.join(run_page.ROOT, "build-web"), results)
    url = "http://127.0.0.1:%d/index.html?trace=1" % server.server_address[1]
    failures = []
    page = GamePage(url, failures, "")
    browser, record, wait_for = page.browser, page.record, page.wait_for

    def key(kind, code, key_name, vk):
        browser.call("Input.dispatchKeyEvent", {"type": kind, "code": code, "key": key_name,
                                                "windowsVirtualKeyCode": vk})

    def mouse(kind, x, y, button="none"):
        browser.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                                  "clickCount": 1 if button != "none" else 0})

    try:
        title = wait_for("the title", lambda r: r.get("scene") == "title" and r["frame"] > 10)
        audio = "(typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx.state : null"
        if title:
            before = browser.evaluate(audio)
            key("keyDown", "Space", " ", 32)
            time.sleep(0.2)
            key("keyUp", "Space", " ", 32)
            started = wait_for("Space starts stage 1",
                               lambda r: r.get("scene") == "game" and r.get("controllable"))
            after = browser.evaluate(audio)
            print("input: sound before the first key: %s, after it: %s" % (before, after))
            if before != "suspended" or after != "running":
                failures.append("sound did not wait for the first key")
            if started:
                print("input: Space on the title: stage 1 from frame %d" % started["frame"])
                z0 = started["pos"][2]
                key("keyDown", "KeyW", "w", 87)
                moved = wait_for("W rolls the rig forward", lambda r: r["pos"][2] > z0 + 1.0)
                key("keyUp", "KeyW", "w", 87)
                if moved:
                    print("input: W held: z %.2f -> %.2f by frame %d" %
                          (z0, moved["pos"][2], moved["frame"]))
                mouse("mouseMoved", 640, 360)
                mouse("mousePressed", 640, 360, "left")
                mouse("mouseReleased", 640, 360, "left")
                time.sleep(0.5)
                locked = browser.evaluate("document.pointerLockElement === Module.canvas")
                print("input: a click on the canvas takes the pointer: %s" % locked)
                if not locked:
                    failures.append("a click did not take the pointer")
                yaw0 = record().get("cam_yaw")
                for step in range(1, 21):
                    mouse("mouseMoved", 640 + step * 10, 360)
                    time.sleep(0.02)
                turned = wait_for("the mouse turns the camera",
                                  lambda r: abs(r.get("cam_yaw", yaw0) - yaw0) > 1e-3, 30)
                if turned:
                    print("input: mouse moved right: camera yaw %.3f -> %.3f" %
                          (yaw0, turned["cam_yaw"]))
                key("keyDown", "Escape", "Escape", 27)
                key("keyUp", "Escape", "Escape", 27)
                time.sleep(0.5)
                released = browser.evaluate("document.pointerLockElement === null")
                print("input: Escape gives the pointer back: %s" % released)
                if not released:
                    failures.append("Escape did not give the pointer back")
                still = record()
                if still.get("scene") != "game":
                    failures.append("Escape ended the game in the browser")
                print("input: Escape pauses the stage: %s" % still.get("paused"))
                if still.get("paused") is not True:
                    failures.append("Escape did not pause the stage")
                else:
                    # The pause menu's first row, Resume, under the pointer and clicked.
                    box = json.loads(browser.evaluate(
                        "JSON.stringify(Module.canvas.getBoundingClientRect())"))
                    x = box["left"] + box["width"] * 640 / 1280
                    y = box["top"] + box["height"] * 273 / 720
                    mouse("mouseMoved", x, y)
                    mouse("mousePressed", x, y, "left")
                    mouse("mouseReleased", x, y, "left")
                    resumed = wait_for("a click on Resume goes on",
                                       lambda r: r.get("paused") is False)
                    if resumed:
                        print("input: a click on Resume: playing again from frame %d" %
                              resumed["frame"])
    finally:
        page.close()
    try:
        play_with_pad(url, failures)
    finally:
        server.shutdown()
    for failure in failures:
        print("input: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
