#!/usr/bin/env python3
"""Every test the sanitizer run leaves out (the Makefile's SANITIZER_EXCLUDE) runs in the plain build's tests:
each alternative of the pattern names at least one of them, so a test renamed or left out by mistake shows.

usage: check_sanitizer_exclude.py MAKEFILE CTEST BUILD_DIR
"""
import re
import subprocess
import sys


def main():
    makefile, ctest, build = sys.argv[1:4]
    found = re.search(r"^SANITIZER_EXCLUDE := (.*)$", open(makefile).read(), re.M)
    if not found:
        print("sanitizer exclusions: no SANITIZER_EXCLUDE in " + makefile)
        return 1
    pattern = found.group(1).replace("$$", "$")
    listing = subprocess.run([ctest, "-N"], cwd=build, capture_output=True, text=True).stdout
    tests = re.findall(r"Test\s+#\d+: (\S+)", listing)
    missing = [alternative for alternative in pattern.split("|")
               if not any(re.search(alternative, name) for name in tests)]
    for alternative in missing:
        print(f"sanitizer exclusions: {alternative!r} names no test of the plain build, so it runs nowhere")
    if not missing:
        print(f"sanitizer exclusions: each of {len(pattern.split('|'))} names tests of the plain build")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
