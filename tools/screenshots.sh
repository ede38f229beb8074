#!/usr/bin/env bash
# Writes screenshots of what `make desktop` and `make play` show: the desktop window under Xvfb and the
# page in headless Chromium (before and just after a tap), and a contact sheet of the stages a player meets
# (tools/contact_sheet.sh; docs/contact_sheet.png is a copy).
#   tools/screenshots.sh [OUT_DIR]        (default build/screenshots)
# NATIVE_BUILD and WEB_BUILD name other build folders (default build/native and build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
native=${NATIVE_BUILD:-build/native}
web=${WEB_BUILD:-build/web}
args=${SCREENSHOT_ARGS:---sample}
mkdir -p "$out"
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$native/build.ninja" ]; then cmake --preset native >/dev/null; fi
cmake --build "$native" --target zorv
# shellcheck disable=SC2086
xvfb-run -a -s "-screen 0 1280x1024x24" "$native/apps/zorv/zorv" $args --screenshot "$out/desktop.png" --frame 90
"$native/apps/zorv/zorv" $args --offscreen "$out/offscreen.png" --frame 90

if [ ! -f "$web/build.ninja" ]; then cmake --preset web >/dev/null; fi
cmake --build "$web"
if [ ! -d tests/web/node_modules/playwright-core ]; then (cd tests/web && npm install --no-audit --no-fund --silent); fi
node tests/web/smoke_test.mjs "$web/site" --screenshot "$out/web.png" --tap-screenshot "$out/web_tap.png"
# The stages a player meets, at the phone's size, on one sheet.
bash tools/contact_sheet.sh "$native/apps/zorv-sim/zorv-sim" "$out"
echo "screenshots: $out/desktop.png $out/offscreen.png $out/web.png $out/web_tap.png $out/contact_sheet.png"
