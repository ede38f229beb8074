#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the web build need. Does nothing when all are there.
set -euo pipefail
packages=(
    build-essential cmake ninja-build clang libclang-rt-14-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libglfw3-dev libopenal-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev libstb-dev
    fonts-dejavu-core xvfb xauth imagemagick chromium
    emscripten binaryen zopfli node-acorn terser python3 clang-format
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (a newer one); only a machine without it gets Debian's.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The browser tests' playwright-core and the page's Lighthouse (make bench) come from npm, exactly as their
# committed package-lock.json names them: `npm ci` installs from the lock and never writes it (npm install
# would rewrite it in every work tree). Again only when the lock is newer than what was installed.
for dir in tests/web bench/web; do
    [ -f "$dir/package-lock.json" ] || continue
    if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --silent)
    fi
done
