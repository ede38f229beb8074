#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds on a scratch corpus seeded from the kept one; on a crash it
# prints the end of the fuzzer's log (with the input that crashed) and fails.
set -uo pipefail
target=$1 corpus=$2 seconds=$3
name=$(basename "$target")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$scratch.log"' EXIT
if ! "$target" -max_total_time="$seconds" -max_len=65536 -artifact_prefix="$scratch/" "$scratch" "$corpus" \
        >"$scratch.log" 2>&1; then
    echo "fuzz: $name FAILED"
    tail -n 40 "$scratch.log"
    mkdir -p build/fuzz-crashes && cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* build/fuzz-crashes/ 2>/dev/null
    exit 255  # makes xargs stop starting targets
fi
echo "fuzz: $name for $seconds s: $(tail -n 1 "$scratch.log")"
