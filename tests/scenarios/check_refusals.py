#!/usr/bin/env python3
"""Scripts and options that zorv-sim must refuse: each case exits with its status and says why, on
stderr and (for script lines) as the trace's "error" event, naming the line and the field. Malformed
lines are refused before the game starts; taps that would reach nothing are refused when they run.

usage: check_refusals.py ZORV_SIM TAPS_CONTENT_DIR
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

DEEP = '{"snapshot": ' + "[" * 1_000_000 + "]" * 1_000_000 + "}"

# (what, options, script, exit status, text the error holds)
CASES = [
    ("a key's down that is no boolean", [], '{"key": "Space", "down": 5}', 2, "line 1: key: down: expected true or false"),
    ("a tap's optional that is a text", [], '{"tap": "Nope", "optional": "yes"}', 2,
     "line 1: tap: optional: expected true or false"),
    ("an autoplay's optional that is a number", [], '{"autoplay": {"until": "end"}, "optional": 5}', 2,
     "line 1: autoplay: optional: expected true or false"),
    ("an autoplay timeout that is a text", [], '{"autoplay": {"until": "end", "timeout": "x"}}', 2,
     "line 1: autoplay: timeout: expected a number"),
    ("an until timeout that is a text", [], '{"until": {"playing": true}, "timeout": "5"}', 2,
     "line 1: until: timeout: expected a number"),
    ("an until condition of the wrong type", [], '{"until": {"playing": 1}}', 2,
     "line 1: until: playing: expected true or false"),
    ("a line nested a million deep", [], DEEP, 2, "line 1: nested deeper than"),
    ("frames past 2^31", [], '{"frames": 2147483648}', 2, "line 1: frames: 2147483648 is more than"),
    ("frames of a fraction", [], '{"frames": 1.5}', 2, "line 1: frames: expected a whole number"),
    ("a wait of 1e300 s", [], '{"wait": 1e300}', 2, "line 1: wait: 1e+300 s is longer than"),
    ("a negative hold", [], '{"hold": -1}', 2, "line 1: hold: must not be negative"),
    ("a press far outside any screen", [], '{"press": [1e300, 0]}', 2, "line 1: press: expected [X, Y]"),
    ("two commands on one line", [], '{"wait": 1, "tap": "Game_Screen/Shop_Button"}', 2,
     "line 1: more than one command: wait and tap"),
    ("a bad line after good ones", [], '{"wait": 1}\n\n{"frames": "x"}', 2, "line 3: frames: expected a whole number"),
    # A field no command reads, as a typing slip makes one, is refused rather than ignored.
    ("an until's timeout misspelt", [], '{"wait": 1}\n{"until": {"playing": true}, "timout": 5}', 2,
     "line 2: timout: unknown"),
    ("a tap's optional misspelt", [], '{"tap": "Nope", "optinal": true}', 2, "line 1: optinal: unknown"),
    ("an autoplay's skill misspelt", [], '{"autoplay": {"until": "end", "skil": "expert"}}', 2,
     "line 1: autoplay: skil: unknown"),
    ("a field on a command that takes none", [], '{"wait": 1, "note": "why"}', 2, "line 1: note: unknown"),
    ("frames a second of 1e-9", ["--fps", "1e-9"], '{"wait": 1}', 1, "--fps: expected"),
    ("frames a second that are no number", ["--fps", "nan"], '{"wait": 1}', 1, "--fps: expected"),
    ("a negative seed", ["--seed", "-1"], '{"wait": 1}', 1, "--seed: expected a whole number"),
    ("a remote delay that never ends", ["--remote-delay", "inf"], '{"wait": 1}', 1, "--remote-delay: expected"),
    ("a screen size with more after it", ["--screen", "1080x1920x3"], '{"wait": 1}', 1, "--screen: expected WxH"),
    # Taps on the fixture screen: the press must reach the named control.
    ("a tap on a control off the screen", ["{taps}"], '{"frames": 1}\n{"tap": "Offscreen_Button"}', 2,
     'line 2: tap: "Offscreen_Button": off screen'),
    ("a tap on a covered control", ["{taps}"], '{"frames": 1}\n{"tap": "Covered_Button"}', 2,
     'line 2: tap: "Covered_Button": covered by UI/Cover'),
    ("a tap on an item scrolled out of its list", ["{taps}"], '{"frames": 1}\n{"tap": "List/Item_2"}', 2,
     'line 2: tap: "List/Item_2": outside its scroll view'),
]

# Taps that reach their control (and one that may skip it) run to the end.
ACCEPTED = [
    ("a tap on a button", '{"frames": 1}\n{"tap": "UI/Open_Button"}', ["UI/Open_Button"]),
    ("a tap on a button's label", '{"frames": 1}\n{"tap": "Open_Button/Label"}', ["Open_Button/Label"]),
    ("a tap on an item in view", '{"frames": 1}\n{"tap": "List/Item_1"}', ["List/Item_1"]),
    ("an optional tap on a covered control", '{"frames": 1}\n{"tap": "Covered_Button", "optional": true}', []),
]


def run(sim, options, script, workdir):
    path = Path(workdir) / "script.jsonl"
    path.write_text(script + "\n")
    trace = Path(workdir) / "trace.jsonl"
    trace.unlink(missing_ok=True)
    try:
        result = subprocess.run([sim, *options, "--trace", str(trace), str(path)], capture_output=True, text=True,
                                timeout=60)
    except subprocess.TimeoutExpired:
        result = subprocess.CompletedProcess([], "no end within 60 s", "", "no end within 60 s")
    events = []
    for line in trace.read_text(errors="replace").splitlines() if trace.exists() else []:
        try:
            events.append(json.loads(line))
        except ValueError:
            events.append({"event": "unreadable", "text": line[:80]})
    return result, events


def main():
    sim, taps = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        for what, options, script, status, text in CASES:
            on_fixture = "{taps}" in options
            options = [o for o in options if o != "{taps}"] + (["--content", taps] if on_fixture else [])
            result, events = run(sim, options, script, workdir)
            errors = [e["text"] for e in events if e["event"] == "error"]
            if result.returncode != status:
                failures.append(f"{what}: exit status {result.returncode}, expected {status}; {result.stderr[-300:]}")
            elif text not in result.stderr:
                failures.append(f"{what}: stderr does not say {text!r}: {result.stderr[-300:]}")
            elif status == 2 and not any(text in e for e in errors):
                failures.append(f"{what}: no error event says {text!r}: {errors}")
            elif status == 2 and not on_fixture and any(e["event"] == "scene" for e in events):
                failures.append(f"{what}: the game started before the script was refused")
        for what, script, taps_seen in ACCEPTED:
            result, events = run(sim, ["--content", taps], script, workdir)
            seen = [e["path"] for e in events if e["event"] == "tap"]
            if result.returncode != 0 or seen != taps_seen:
                failures.append(f"{what}: exit status {result.returncode}, taps {seen}; {result.stderr[-300:]}")
    for f in failures:
        print("refusals: " + f)
    print(f"refusals: {len(CASES) + len(ACCEPTED) - len(failures)} of {len(CASES) + len(ACCEPTED)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
