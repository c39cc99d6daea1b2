#!/usr/bin/env bash
# Builds the browser version and checks it in headless Chromium: against the desktop build
# (which scripts/build.sh must have built into build/, or BREEZE_NATIVE_BUILD), the whole
# game's trace the same bit for bit, with a player's keys and mouse, and its download (size,
# loading bar, failure, second visit), and its world board against a real breeze-board.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh chromium
bash scripts/web.sh
python3 tests/web/web_test.py
python3 tests/web/trace_test.py
python3 tests/web/input_test.py
python3 tests/web/load_test.py
python3 tests/web/board_test.py
