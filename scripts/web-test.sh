#!/usr/bin/env bash
# Builds the browser version and checks it in headless Chromium: against the desktop build
# (which scripts/build.sh must have built into build/), and with a player's keys and mouse.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh chromium
bash scripts/web.sh
python3 tests/web/web_test.py
python3 tests/web/input_test.py
