#!/usr/bin/env python3
"""Plays the browser build in headless Chromium and collects what the page reports.

Serves build-web/ (and the repository's tests/ under /tests/) on 127.0.0.1, opens the page
with the given query, waits for the page to POST its results to /result, and writes them to
OUT: trace.txt, stats.csv, shot-FRAME.png, runs/ (the best runs kept), log.txt and result.json
(timings, failure).
"""
import argparse
import base64
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
    # A page in a hidden window still gets its animation frames.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows", "--window-size=1280,720",
    # The page's console (WebGL's complaints among it) goes to the log.
    "--enable-logging=stderr", "--v=0",
]


def serve(web_dir, results, served=None, faults=None):
    """Serves web_dir. served, a list, gets (path, bytes sent) for each file sent; faults maps a
    path to what goes wrong with it: {"fail": N} answers 503 to the next N requests,
    {"rate": B} sends B bytes a second, {"body": bytes} sends that instead of the file."""
    faults = faults if faults is not None else {}

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript"}

        def translate_path(self, path):
            clean = path.split("?", 1)[0]
            if clean.startswith("/tests/"):
                return os.path.join(ROOT, clean.lstrip("/"))
            return super().translate_path(path)

        def do_GET(self):
            clean = self.path.split("?", 1)[0]
            fault = faults.get(clean, {})
            if fault.get("fail", 0) > 0:
                fault["fail"] -= 1
                self.send_error(503)
                return
            if "body" in fault:
                self.send_response(200)
                self.send_header("Content-Length", str(len(fault["body"])))
                self.end_headers()
                self.wfile.write(fault["body"])
                if served is not None:
                    served.append((clean, len(fault["body"])))
                return
            super().do_GET()

        def end_headers(self):
            # Every request reaches the server, so what a visit fetches can be counted.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def copyfile(self, source, outputfile):
            clean = self.path.split("?", 1)[0]
            rate = faults.get(clean, {}).get("rate")
            sent = 0
            while True:
                chunk = source.read(16384)
                if not chunk:
                    break
                outputfile.write(chunk)
                sent += len(chunk)
                if rate:
                    outputfile.flush()
                    time.sleep(len(chunk) / rate)
            if served is not None:
                served.append((clean, sent))

        def do_POST(self):
            if self.path != "/result":
                self.send_error(404)
                return
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            results.append(json.loads(body))
            self.send_response(204)
            self.end_headers()

        def log_message(self, *args):
            pass

    handler = lambda *a, **k: Handler(*a, directory=web_dir, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--query", default="", help="the page's query, e.g. frames=600&trace=1")
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()

    results = []
    server = serve(args.web, results)
    url = "http://127.0.0.1:%d/index.html?report=1&%s" % (server.server_address[1], args.query)
    profile = tempfile.mkdtemp(prefix="breeze-chromium-")
    started = time.monotonic()
    browser = subprocess.Popen(
        ["chromium", *CHROMIUM_FLAGS, "--user-data-dir=" + profile, url],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        while not results and time.monotonic() - started < args.timeout:
            if browser.poll() is not None:
                break
            time.sleep(0.2)
    finally:
        browser.terminate()
        try:
            _, errors = browser.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()
            _, errors = browser.communicate()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "chromium.log"), "wb") as f:
        f.write(errors)
    if not results:
        sys.stderr.write("the page reported nothing within %.0f s\n" % args.timeout)
        sys.stderr.write(errors.decode(errors="replace")[-3000:])
        return 1
    result = results[0]
    for name, key in (("trace.txt", "trace"), ("stats.csv", "stats")):
        if result.get(key) is not None:
            with open(os.path.join(args.out, name), "w") as f:
                f.write(result[key])
    for name, text in (result.get("runs") or {}).items():
        os.makedirs(os.path.join(args.out, "runs"), exist_ok=True)
        with open(os.path.join(args.out, "runs", os.path.basename(name)), "w") as f:
            f.write(text)
    for frame, data in (result.get("shots") or {}).items():
        if data:
            with open(os.path.join(args.out, "shot-%s.png" % frame), "wb") as f:
                f.write(base64.b64decode(data))
    with open(os.path.join(args.out, "log.txt"), "w") as f:
        f.write("\n".join(result.get("log") or []) + "\n")
    summary = {k: result.get(k) for k in ("failure", "timing", "memoryBytes", "userAgent")}
    summary["wallSeconds"] = time.monotonic() - started
    with open(os.path.join(args.out, "result.json"), "w") as f:
        json.dump(summary, f, indent=1)
    if result.get("failure"):
        sys.stderr.write("the page failed: %s\n" % result["failure"])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
