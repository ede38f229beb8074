#!/usr/bin/env python3
"""Runs every content generator, in the order their outputs feed each other (`make content`), and tells
what it regenerated and what changed (content_report.py).

    python3 tools/make_content.py            regenerate content/ in place
    python3 tools/make_content.py --build build/native
                                             and then run the content checks on that build's binaries
    python3 tools/make_content.py --check    regenerate a copy and report any file that would change,
                                             and any JSON file under content/ that no generator writes
                                             and that is not authored by hand (a stale leftover)
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import content_report

ROOT = Path(__file__).resolve().parent.parent

# Each reads what the ones before it wrote: the bonus levels copy the levels, the unlock lists name
# items of the shop lists, the levels hook the wardrobe into the giant.
GENERATORS = [
    ("tools/generate_levels.py", "levels, props, hazards, the giant"),
    ("content/sections/make_bonus_levels.py", "bonus levels"),
    ("content/shop/make_shop_lists.py", "shop lists"),
    ("content/shop/make_shop_screens.py", "shop screens"),
    ("content/unlocks/make_unlock_lists.py", "unlock lists"),
    ("content/unlocks/make_unlock_screen.py", "unlock screen"),
    ("content/ui/ui_canvas_layout.py", "screens"),
    ("content/ui/make_play_effects.py", "play effects"),
    ("content/sample/make_sample.py", "the renderer's sample"),
]

# Written by people; game.json is partly generated (its level lists and its Achievement_Control instance).
HAND_AUTHORED = [
    "content/manifest.json",
    "content/sounds.json",
    "content/game/manifest.json",
    "content/game/game.json",
    "content/game/test_levels/test_level_finish.json",
    "content/game/test_levels/test_level_hazard.json",
    "content/levels/levels.json",
    "content/sample/sounds.json",
    "content/ui/manifest.json",
    "content/unlocks/manifest.json",
]


def run(root, written_log=None):
    """Runs every generator; a generator that fails stops the run, its own words (the file, the key and what
    to do) shown."""
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    if written_log:
        env["ZORV_CONTENT_WRITTEN"] = str(written_log)
    for generator, _ in GENERATORS:
        done = subprocess.run([sys.executable, str(root / generator)], cwd=root, env=env, text=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if done.returncode != 0:
            print(f"make content: {generator} stopped:", file=sys.stderr)
            print(done.stderr.rstrip() or done.stdout.rstrip(), file=sys.stderr)
            return False
    return True


def check():
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = Path(scratch)
        for folder in ("content", "tools"):
            shutil.copytree(ROOT / folder, copy / folder, ignore=shutil.ignore_patterns("__pycache__"))
        log = copy / "written.txt"
        if not run(copy, log):
            return False
        written = {Path(line).resolve().relative_to(copy.resolve()).as_posix() for line in log.read_text().split()}
        for path in sorted(written):
            original = ROOT / path
            if not original.exists():
                problems.append(f"{path}: written by a generator but not in the tree")
            elif not filecmp.cmp(original, copy / path, shallow=False):
                problems.append(f"{path}: differs from what its generator writes")
        for path in sorted(p.relative_to(ROOT).as_posix() for p in (ROOT / "content").rglob("*.json")):
            if path not in written and path not in HAND_AUTHORED:
                problems.append(f"{path}: no generator writes it and it is not listed as authored by hand")
    for line in problems:
        print("make content:", line)
    if problems:
        print("make content: run `make content` and commit the result (or list a hand-made file in "
              "tools/make_content.py)")
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--build", help="a native build folder: run the content checks on its binaries")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    if args.check:
        sys.exit(0 if check() else 1)
    before = content_report.snapshot(ROOT)
    print("make content: regenerating " + ", ".join(what for _, what in GENERATORS))
    if not run(ROOT):
        sys.exit(1)
    content_report.tell(ROOT, before)
    if args.build:
        sys.exit(0 if content_report.run_checks(Path(args.build), args.jobs) else 1)


if __name__ == "__main__":
    main()
