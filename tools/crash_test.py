#!/usr/bin/env python3
"""Kills the headless game in the middle of its saves, cuts its power, and fails its writes, and checks the
store each time.

A small library preloaded into the game (tools/store_faults.c) counts the file operations of every save
(open the temporary, write, sync, close, rename onto the store, sync the folder). One run without faults
records them and, after each rename, the store as it then is on disk. Then the same run on a copy of the
starting store has its power cut just before each of those operations in turn (what was not yet synced is
lost: a file's unsynced data, a rename whose folder was not synced), and RUNS more times it is killed just
before a random one of them, or its power is cut there, or that operation fails (EIO or ENOSPC).

After a kill the store must hold exactly what the renames before the kill put there (the starting store
before the first). After a power cut between two saves it must hold exactly what the last of them wrote;
during a save, what the save before wrote, or once its rename is done, what it writes. After a failed
operation the game plays on: one warning (none for a failed sync of the folder: the new file is whole), no
temporary left, and the store ends as the run without faults ended it (the next save writes what the
failed one could not). Every stored state is also checked against a model of the script: version 3, the
level index counting the completed levels one by one, coins never falling, item states 0 to 5, unlock
counts from 0.

What it printed with the faults it guards put in on purpose (a kill alone passes with both):
  the file's fsync dropped from the store's commit:
    crash test: run 5: powercut before operation 6 (open): the store does not load: Expecting value: line 1
    column 1 (char 0)
  the folder's fsync dropped:
    crash test: run 5: powercut before operation 6 (open): the store holds {"Coins": 250, "Current_Level_Index": 0,
    ...}, the saves before the cut wrote {"Coins": 1060, "Current_Level_Index": 1, ...}
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

LEVELS = 3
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
       '{"until": {"playing": true}, "timeout": 30}'] * LEVELS) + "\n"

START = {"Save_Data_Version": 3, "Coins": 250, "Current_Level_Index": 0, "Shop_Data": "", "Shop_Screen_v02_Data": ""}


def check_model(states):
    """Why the stored states do not follow the script (LEVELS levels completed, nothing spent): [] when they do."""
    problems, index, coins = [], 0, START["Coins"]
    for n, state in enumerate(states):
        where = f"stored state {n}"
        if state.get("Save_Data_Version") != 3:
            problems.append(f"{where}: Save_Data_Version {state.get('Save_Data_Version')}")
        if state.get("Current_Level_Index") not in (index, index + 1):
            problems.append(f"{where}: level index {state.get('Current_Level_Index')} after {index}")
        index = state.get("Current_Level_Index", index)
        if not isinstance(state.get("Coins"), int) or state["Coins"] < coins:
            problems.append(f"{where}: coins {state.get('Coins')} after {coins}")
        coins = state.get("Coins", coins)
        shop = json.loads(state.get("Shop_Data") or '{"Shop_Items": []}')
        if any(not 0 <= i["Item_State"] <= 5 for i in shop["Shop_Items"]):
            problems.append(f"{where}: an item state outside 0 to 5")
        counts = json.loads(state.get("Shop_Screen_v02_Data") or '{"Unlock_Counts": [0, 0, 0]}')["Unlock_Counts"]
        if any(c < 0 for c in counts):
            problems.append(f"{where}: unlock counts {counts}")
    if index != LEVELS:
        problems.append(f"the last stored level index is {index}, the script completes {LEVELS} levels")
    return problems


def build_faults(workdir):
    library = Path(workdir) / "store_faults.so"
    source = Path(__file__).with_name("store_faults.c")
    subprocess.run([os.environ.get("CC", "cc"), "-shared", "-fPIC", "-O1", "-o", str(library), str(source), "-ldl"],
                   check=True)
    return library


def run(sim, library, workdir, extra_env):
    prefs = Path(workdir) / "run.json"
    prefs.write_text(json.dumps(START))
    env = dict(os.environ, LD_PRELOAD=str(library), ZORV_FAULT_STORE=str(prefs), **extra_env)
    # The sanitizers' runtime wants to come first; the preloaded library only passes calls on.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    trace = Path(workdir) / "trace.jsonl"
    result = subprocess.run([sim, "--prefs", str(prefs), "--trace", str(trace), str(Path(workdir) / "script.jsonl")],
                            capture_output=True, text=True, timeout=600, env=env)
    return result, prefs, trace


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--runs", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    sim = str(Path(args.sim).resolve())
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as workdir:
        library = build_faults(workdir)
        (Path(workdir) / "script.jsonl").write_text(SCRIPT)
        log = Path(workdir) / "operations.log"
        result, _, _ = run(sim, library, workdir, {"ZORV_FAULT_LOG": str(log)})
        if result.returncode != 0:
            print(f"crash test: the run without faults exited {result.returncode}: {result.stderr[-300:]}")
            return 1
        operations, states = [], [dict(START)]
        for line in log.read_text().splitlines():
            if line.startswith("= "):
                states.append(json.loads(line[2:]))
            else:
                operations.append(line.split(maxsplit=1)[1])
        problems = check_model(states[1:])
        if len(states) < 2 or problems:
            print(f"crash test: the run without faults stored {len(states) - 1} states: {problems or 'nothing'}")
            return 1
        print(f"crash test: {len(states) - 1} saves, {len(operations)} file operations; a power cut before each, "
              f"and {args.runs} runs")
        kinds = ["kill", "eio", "powercut", "kill", "enospc"]
        plan = [(at, "powercut") for at in range(1, len(operations) + 1)]
        plan += [(rng.randint(1, len(operations)), kinds[number % len(kinds)]) for number in range(args.runs)]
        for number, (at, mode) in enumerate(plan):
            result, prefs, trace = run(sim, library, workdir, {"ZORV_FAULT_AT": str(at), "ZORV_FAULT_MODE": mode})
            what = f"run {number}: {mode} before operation {at} ({operations[at - 1]})"
            try:
                stored = json.loads(prefs.read_text())
            except (OSError, ValueError) as error:
                print(f"crash test: {what}: the store does not load: {error}")
                return 1
            left = sorted(p.name for p in Path(workdir).glob("run.json.tmp-*"))
            for p in Path(workdir).glob("run.json.tmp-*"):
                p.unlink()
            before = operations[:at - 1]
            renamed = before.count("rename")
            if mode == "kill":
                want = states[renamed]
                if stored != want:
                    print(f"crash test: {what}: the store holds {stored}, the saves before the kill wrote {want}")
                    return 1
                continue
            if mode == "powercut":
                # Between saves only the last one's store will do; once a save has renamed, the one before too.
                opened = max((i for i, op in enumerate(before) if op == "open"), default=-1)
                mid_rename = operations[at - 1] != "open" and "rename" in before[opened + 1:]
                wants = [states[renamed]] + ([states[renamed - 1]] if mid_rename else [])
                if stored not in wants:
                    print(f"crash test: {what}: the store holds {json.dumps(stored)[:160]}, "
                          f"the saves before the cut wrote {json.dumps(wants[0])[:160]}")
                    return 1
                continue
            warnings = [json.loads(l)["text"] for l in trace.read_text().splitlines() if '"warning"' in l]
            failed = [w for w in warnings if w.startswith("prefs: cannot save")]
            told = 0 if operations[at - 1] == "folder sync" else 1
            if result.returncode != 0 or stored != states[-1] or left or len(failed) != told:
                print(f"crash test: {what}: exit {result.returncode}, temporaries left {left}, "
                      f"warnings {failed}, the store ends as {'the run without faults' if stored == states[-1] else stored}")
                return 1
    print(f"crash test: {len(plan)} runs, the store was whole and as saved every time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
