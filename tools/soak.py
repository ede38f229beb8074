#!/usr/bin/env python3
"""The bot plays many levels headless, with shop visits, revives and unlocks, restarting the game from
its store every RESTART levels (0: never, one process plays them all), and checks the trace's invariants
and the process's memory.

Invariants: coins are never negative; each play reports at most one outcome; a completion advances the
saved level index by exactly one; the store file on disk holds what the game held as it closed, and the
game started again holds what the file holds. Memory: after every level the game reports its own heap in
use and resident size (zorv-sim --memory), so there is one sample a level on any machine; after warm-up
(a fifth of a process's levels, at least the first 40: the first pass through the level lists fills the
caches of what levels share) the heap grows by less than 2 MB and by less than 20 KB a level (the
least-squares slope over at least 8 levels).

The sound game's heap, 1,000 levels in one process: 13.6 MB after warm-up, grew 0.46 MB, 0.4 KB a level.
What it printed with the fault it guards put in on purpose (200 KB allocated and never freed at each
level load), 64 levels in one process, then 1,000:
    soak: levels 0-63: the heap grew 184.3 KB a level after warm-up (3.86 MB in 24 levels)
    soak: levels 0-999: the heap grew 200.4 KB a level after warm-up (155.99 MB in 800 levels)
The 0.2 s poll of the resident size it replaced took fewer than 10 samples in a 50-level stretch here
(a level plays in about 25 ms of wall time), so it checked nothing and passed with the leak.
"""
import argparse
import json
import random
import subprocess
import sys
import tempfile
from pathlib import Path


def level_commands(rng, level):
    cmds = [{"until": {"playing": True}, "timeout": 40},
            {"autoplay": {"until": "end", "timeout": 180}},
            {"wait": 1},
            {"snapshot": f"end {level}"},
            # After a failure: revive through the video, then play on to the end.
            {"tap": "Level_Failed_Screen/Revive_Button", "optional": True},
            {"wait": 1},
            {"autoplay": {"until": "end", "timeout": 180}, "optional": True},
            {"wait": 4},
            {"tap": "Level_Failed_Screen/No_Thanks_Button", "optional": True},
            {"tap": "Level_Completed_Screen/No_Thanks_Button", "optional": True},
            {"wait": 3},
            {"tap": "Achievement_Show_Screen/Claim_Button", "optional": True},
            {"tap": "Achievement_Show_Screen/Watch_Ad_Button", "optional": True},
            {"wait": 2},
            {"tap": "Achievement_Show_Screen/Skip_Button", "optional": True},
            {"tap": "Achievement_Show_Screen/Claim_Button", "optional": True}]
    return cmds


def shop_visit(rng, items):
    cmds = [{"until": {"playing": True}, "timeout": 40}, {"tap": "Game_Screen/Shop_Button", "optional": True},
            {"wait": 0.5}]
    for item in rng.sample(items, min(3, len(items))):
        cmds.append({"tap": f"{item}_Button", "optional": True})
        cmds.append({"wait": 0.3})
    cmds += [{"tap": "Close_Button", "optional": True}, {"wait": 0.5}, {"snapshot": "after shop"}]
    return cmds


def store_state(path):
    """What the store file on disk holds, in the snapshot's terms."""
    store = json.loads(Path(path).read_text())
    shop = json.loads(store.get("Shop_Data") or "{}")
    counts = json.loads(store.get("Shop_Screen_v02_Data") or "{}")
    return {"coins": store.get("Coins"), "level_index": store.get("Current_Level_Index"),
            "items": {i["Item_Name"]: i["Item_State"] for i in shop.get("Shop_Items", [])},
            "unlock_counts": counts.get("Unlock_Counts")}


def differences(stored, snapshot):
    out = []
    for key in ("coins", "level_index", "unlock_counts"):
        if stored[key] != snapshot.get(key):
            out.append(f"{key} {stored[key]} on disk, {snapshot.get(key)} in the game")
    items = snapshot.get("items", {})
    for name, state in stored["items"].items():
        if items.get(name) != state:
            out.append(f"item {name} {state} on disk, {items.get(name)} in the game")
    return out


def run_segment(sim, work, name, commands):
    script = Path(work) / f"{name}.jsonl"
    script.write_text("\n".join(json.dumps(c) for c in commands) + "\n")
    trace = Path(work) / f"{name}.trace.jsonl"
    process = subprocess.run([sim, "--memory", "--prefs", f"{work}/prefs.json", "--trace", str(trace), str(script)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    events = [json.loads(l) for l in trace.read_text().splitlines()]
    trace.unlink()
    return process.returncode, process.stderr, events


def level_memory(events):
    """The heap in use (KB) after each level, between restarts in the process: a list of runs of samples."""
    runs, samples, after_level = [], [], False
    for e in events:
        if e["event"] == "snapshot":
            after_level = str(e.get("label", "")).startswith("end ")
            if e.get("label") == "restarted":
                runs.append(samples)
                samples = []
        elif e["event"] == "memory" and after_level and "heap_kb" in e:
            samples.append(e["heap_kb"])
    return runs + [samples]


def slope(samples):
    """Least-squares growth a sample."""
    n = len(samples)
    mean_x, mean_y = (n - 1) / 2, sum(samples) / n
    spread = sum((x - mean_x) ** 2 for x in range(n))
    return sum((x - mean_x) * (y - mean_y) for x, y in enumerate(samples)) / spread


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--levels", type=int, default=1000)
    parser.add_argument("--restart", type=int, default=50, help="levels a process plays (0: all of them)")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    items = ["Hair_Afro", "Hair_Buzz", "Shirt_Tee", "Pants_Jeans", "Shoes_Sneakers", "FX_Dust", "FX_Fire", "Crown"]
    failures = []
    outcomes_this_play, plays, completions, last_saved_index = 0, 0, 0, None
    growths, file_checks = [], 0
    with tempfile.TemporaryDirectory() as work:
        # Every RESTART levels the game closes (its process ends) and starts again from the file on disk,
        # which must hold what the game held; halfway through each stretch it restarts in the same process.
        stretch = args.restart or args.levels
        for first in range(0, args.levels, stretch):
            last = min(first + stretch, args.levels)
            commands = [{"until": {"playing": True}, "timeout": 40}, {"snapshot": "loaded"}]
            for level in range(first, last):
                commands += level_commands(rng, level)
                if level % 7 == 3:
                    commands += shop_visit(rng, items)
                if args.restart and level == first + args.restart // 2:
                    commands += [{"restart": True}, {"snapshot": "restarted"}]
            commands.append({"snapshot": "closing"})
            status, stderr, events = run_segment(args.sim, work, f"levels_{first}", commands)
            if status != 0:
                failures.append(f"levels {first}-{last - 1}: zorv-sim exited {status}: {stderr.strip()[-300:]}")
                break
            snapshots = [e for e in events if e["event"] == "snapshot"]
            stored = store_state(f"{work}/prefs.json")
            for what, snapshot in (("as the game closed", snapshots[-1]), ("as it loaded", snapshots[0])):
                # The first stretch starts from no store at all.
                if what == "as it loaded" and first == 0:
                    continue
                against = stored if what == "as the game closed" else before
                for d in differences(against, snapshot):
                    failures.append(f"levels {first}-{last - 1}, {what}: {d}")
            before = stored
            file_checks += 1
            for e in events:
                kind = e["event"]
                if kind == "progression":
                    if e["type"] == "Start":
                        plays += 1
                        outcomes_this_play = 0
                    else:
                        outcomes_this_play += 1
                        completions += e["type"] == "Complete"
                        if outcomes_this_play > 2:  # a failure, a revive, then the completion at most
                            failures.append(f"levels from {first}, frame {e['f']}: more outcomes than a play can have")
                elif kind == "prefs" and e["key"] == "Current_Level_Index":
                    if last_saved_index is not None and e["value"] not in (last_saved_index, last_saved_index + 1):
                        failures.append(f"levels from {first}, frame {e['f']}: saved index went from "
                                        f"{last_saved_index} to {e['value']}")
                    last_saved_index = e["value"]
                elif kind == "snapshot" and e.get("coins", 0) < 0:
                    failures.append(f"levels from {first}, frame {e['f']}: coins are negative")
            for samples in level_memory(events):
                # The first pass through the level lists fills the caches of what levels share.
                after = samples[max(40, len(samples) // 5):]
                if len(after) < 8:
                    continue
                growth_kb, per_level = max(after) - after[0], slope(after)
                growths.append((after[0], growth_kb, per_level))
                if growth_kb > 2048 or per_level > 20:
                    failures.append(f"levels {first}-{last - 1}: the heap grew {per_level:.1f} KB a level after "
                                    f"warm-up ({growth_kb / 1024:.2f} MB in {len(after)} levels)")
    if growths:
        print(f"soak: heap {growths[-1][0] / 1024:.1f} MB after warm-up, grew {max(g for _, g, _ in growths) / 1024:.2f} MB, "
              f"{max(p for _, _, p in growths):.1f} KB a level at most in a process")
    elif args.restart == 0:
        failures.append("the process played too few levels for its memory to be checked (48 at least)")
    else:
        print("soak: memory is checked in a process that plays 48 levels or more (--restart 0)")
    print(f"soak: {plays} plays, {completions} completions, the store file checked {file_checks} times")
    for f in failures[:20]:
        print("soak: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
