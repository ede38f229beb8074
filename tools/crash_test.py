#!/usr/bin/env python3
"""Kills the headless game at random moments while it plays and saves, and checks the store each time.

One run without a kill records every state the store commits (zorv-sim runs the same every time for a
script and seed). Then, RUNS times, the same run on a copy of the starting store is killed with SIGKILL
at a random moment; afterwards the store must load and equal the starting state or one of the
committed states: never a mix of two saves, never nothing.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SCRIPT = "\n".join(
    ['{"until": {"playing": true}, "timeout": 10}']
    + ['{"autoplay": {"until": "complete", "timeout": 120}}',
       '{"wait": 4}',
       '{"tap": "Level_Completed_Screen/No_Thanks_Button"}',
       '{"wait": 3}',
       # Whatever the unlock screen offers: claim it, or watch the video, or skip.
       '{"tap": "Achievement_Show_Screen/Claim_Button", "optional": true}',
       '{"tap": "Achievement_Show_Screen/Watch_Ad_Button", "optional": true}',
       '{"wait": 2}',
       '{"tap": "Achievement_Show_Screen/Skip_Button", "optional": true}',
       '{"wait": 2}',
       '{"tap": "Achievement_Show_Screen/Claim_Button", "optional": true}',
       '{"until": {"playing": true}, "timeout": 30}'] * 5) + "\n"

START = {"Save_Data_Version": 3, "Coins": 250, "Current_Level_Index": 0, "Shop_Data": "", "Shop_Screen_v02_Data": ""}


def committed_states(sim, workdir):
    prefs = Path(workdir) / "prefs.json"
    prefs.write_text(json.dumps(START))
    script = Path(workdir) / "script.jsonl"
    script.write_text(SCRIPT)
    trace = Path(workdir) / "trace.jsonl"
    begin = time.monotonic()
    subprocess.run([sim, "--prefs", str(prefs), "--trace", str(trace), str(script)], capture_output=True, timeout=600)
    duration = time.monotonic() - begin
    state, states = dict(START), [dict(START)]
    for line in trace.read_text().splitlines():
        event = json.loads(line)
        if event["event"] == "prefs":
            if event["value"] is None:
                state.pop(event["key"], None)
            else:
                state[event["key"]] = event["value"]
        elif event["event"] == "prefs_commit" and event.get("written", True):
            states.append(dict(state))
    return states, duration


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--runs", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    sim = str(Path(args.sim).resolve())
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as workdir:
        states, duration = committed_states(sim, workdir)
        if len(states) < 2:
            print(f"crash test: the dry run committed only {len(states) - 1} saves; nothing to test")
            return 1
        print(f"crash test: {len(states) - 1} saves in a run of {duration:.2f} s; {args.runs} kills")
        script = Path(workdir) / "script.jsonl"
        for run in range(args.runs):
            prefs = Path(workdir) / f"run.json"
            prefs.write_text(json.dumps(START))
            process = subprocess.Popen([sim, "--prefs", str(prefs), "--trace", os.devnull, str(script)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, duration * 1.1))
            process.send_signal(signal.SIGKILL)
            process.wait()
            try:
                stored = json.loads(prefs.read_text())
            except (OSError, ValueError) as error:
                print(f"crash test: run {run}: the store does not load: {error}")
                return 1
            if stored not in states:
                print(f"crash test: run {run}: the store holds a state no save wrote: {stored}")
                return 1
            for left in Path(workdir).glob("run.json.tmp-*"):
                left.unlink()
    print(f"crash test: {args.runs} kills, the store was whole every time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
