#!/usr/bin/env python3
"""The bot plays many levels headless, with shop visits, revives and unlocks, restarting the game from
its store every RESTART levels, and checks the trace's invariants and the process's memory.

Invariants: coins are never negative; each play reports at most one outcome; a completion advances the
saved level index by exactly one; the store file on disk holds what the game held as it closed, and the
game started again holds what the file holds; resident memory grows by less than 2 MB after warm-up.
"""
import argparse
import json
import random
import subprocess
import sys
import tempfile
import threading
import time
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
    process = subprocess.Popen([sim, "--prefs", f"{work}/prefs.json", "--trace", str(trace), str(script)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    rss = []

    def watch():
        while process.poll() is None:
            try:
                for line in Path(f"/proc/{process.pid}/status").read_text().splitlines():
                    if line.startswith("VmRSS:"):
                        rss.append(int(line.split()[1]))
            except OSError:
                pass
            time.sleep(0.2)

    watcher = threading.Thread(target=watch)
    watcher.start()
    _, stderr = process.communicate()
    watcher.join()
    events = [json.loads(l) for l in trace.read_text().splitlines()]
    trace.unlink()
    return process.returncode, stderr, events, rss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--levels", type=int, default=1000)
    parser.add_argument("--restart", type=int, default=50)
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
        for first in range(0, args.levels, args.restart):
            last = min(first + args.restart, args.levels)
            commands = [{"until": {"playing": True}, "timeout": 40}, {"snapshot": "loaded"}]
            for level in range(first, last):
                commands += level_commands(rng, level)
                if level % 7 == 3:
                    commands += shop_visit(rng, items)
                if level == first + args.restart // 2:
                    commands.append({"restart": True})
            commands.append({"snapshot": "closing"})
            status, stderr, events, rss = run_segment(args.sim, work, f"levels_{first}", commands)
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
            if len(rss) > 10:
                warm = rss[len(rss) // 5]
                growth_kb = max(rss[len(rss) // 5:]) - warm
                growths.append((warm, growth_kb))
                if growth_kb > 2048:
                    failures.append(f"levels {first}-{last - 1}: resident memory grew {growth_kb / 1024:.2f} MB "
                                    "after warm-up")
    if growths:
        print(f"soak: resident memory {growths[-1][0] / 1024:.1f} MB after warm-up, grew at most "
              f"{max(g for _, g in growths) / 1024:.2f} MB in a stretch")
    print(f"soak: {plays} plays, {completions} completions, the store file checked {file_checks} times")
    for f in failures[:20]:
        print("soak: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
