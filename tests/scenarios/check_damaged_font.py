#!/usr/bin/env python3
"""A damaged font in the content folder the game is given: the game says so once, naming the file, plays
on, and draws its labels with the build's own copy, so the game screen looks exactly as with the font
intact. Two kinds of damage: the file cut short, and its table directory overwritten.

With the stand-in taken out on purpose (the build's own copy never tried) it printed:
  font, the file cut short: the game screen differs from the intact font's in 111514 bytes of 116254
  font, the table directory overwritten: the game screen differs from the intact font's in 111514 bytes of 116254

usage: check_damaged_font.py ZORV_SIM CONTENT_DIR   (ZORV_CONTENT, the build's own content, left as set)
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

FONT = "fonts/DejaVuSans-Bold.ttf"
SCRIPT = [{"until": {"playing": True}, "timeout": 40}, {"wait": 1}, {"screenshot": "{png}"}]


def damaged(font, how):
    if how == "the file cut short":
        return font[:len(font) // 3]
    # The directory after the 12-byte header: 16 bytes a table.
    tables = int.from_bytes(font[4:6], "big")
    return font[:12] + bytes([0xA5]) * (16 * tables) + font[12 + 16 * tables:]


def content_with(content, work, font_bytes):
    """A content folder that is `content` but for its font."""
    folder = work / "content"
    folder.mkdir()
    for entry in content.iterdir():
        if entry.name != "fonts":
            (folder / entry.name).symlink_to(entry.resolve())
    (folder / "fonts").mkdir()
    for font in (content / "fonts").iterdir():
        if font.name != Path(FONT).name:
            (folder / "fonts" / font.name).symlink_to(font.resolve())
    (folder / FONT).write_bytes(font_bytes)
    return folder


def shoot(sim, content, work):
    png = work / "game.png"
    script = work / "script.jsonl"
    script.write_text("\n".join(json.dumps(c).replace("{png}", str(png)) for c in SCRIPT) + "\n")
    trace = work / "trace.jsonl"
    result = subprocess.run([sim, "--content", str(content), "--screen", "390x844", "--trace", str(trace),
                             str(script)], capture_output=True, text=True, timeout=300)
    events = [json.loads(l) for l in trace.read_text().splitlines()] if trace.exists() else []
    warnings = [e.get("text", "") for e in events if e.get("event") == "log" and e.get("level") == "warning"]
    return result, png.read_bytes() if png.exists() else b"", warnings


def main():
    sim, content = sys.argv[1], Path(sys.argv[2]).resolve()
    os.environ.setdefault("ZORV_CONTENT", str(content))
    font = (content / FONT).read_bytes()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        intact_work = Path(scratch) / "intact"
        intact_work.mkdir()
        result, intact, _ = shoot(sim, content, intact_work)
        if result.returncode != 0 or not intact:
            print(f"font: the game with its own font did not run: {result.stderr.strip()[-300:]}")
            return 1
        for how in ("the file cut short", "the table directory overwritten"):
            work = Path(scratch) / how.replace(" ", "_")
            work.mkdir()
            result, shot, warnings = shoot(sim, content_with(content, work, damaged(font, how)), work)
            told = [w for w in warnings if FONT in w and str(work / "content") in w]
            if result.returncode != 0:
                failures.append(f"{how}: zorv-sim exited {result.returncode}: {result.stderr.strip()[-300:]}")
                continue
            if len(told) != 1 or "damaged" not in told[0] and "not a TrueType font" not in told[0]:
                failures.append(f"{how}: {len(told)} warnings name the damaged font: {warnings[:3]}")
            if shot != intact:
                differing = sum(a != b for a, b in zip(shot, intact)) + abs(len(shot) - len(intact))
                failures.append(f"{how}: the game screen differs from the intact font's in {differing} bytes "
                                f"of {len(intact)}")
    for f in failures:
        print("font, " + f)
    if not failures:
        print("font: a damaged font is named once and the build's own draws the same screen")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
