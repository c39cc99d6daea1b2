#!/usr/bin/env bash
# Builds the browser version and checks it in headless Chromium: against the desktop build
# (which scripts/build.sh must have built into build/), and with a player's keys and mouse.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-test: chromium is missing; run as root or install it" >&2
    exit 1
  fi
  echo "web-test: installing chromium"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi
bash scripts/web.sh
python3 tests/web/web_test.py
python3 tests/web/input_test.py
