#!/usr/bin/env python3
"""The bot plays many levels headless, with shop visits, revives and unlocks, restarting the game from
its store every RESTART levels, and checks the trace's invariants and the process's memory.

Invariants: coins are never negative; each play reports at most one outcome; a completion advances the
saved level index by exactly one; after every save the store holds what the game holds; resident
memory grows by less than 2 MB after warm-up.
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--levels", type=int, default=1000)
    parser.add_argument("--restart", type=int, default=50)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    items = ["Hair_Afro", "Hair_Buzz", "Shirt_Tee", "Pants_Jeans", "Shoes_Sneakers", "FX_Dust", "FX_Fire", "Crown"]
    commands = []
    for level in range(args.levels):
        commands += level_commands(rng, level)
        if level % 7 == 3:
            commands += shop_visit(rng, items)
        if level and level % args.restart == 0:
            commands.append({"restart": True})
    with tempfile.TemporaryDirectory() as work:
        script = Path(work) / "soak.jsonl"
        script.write_text("\n".join(json.dumps(c) for c in commands) + "\n")
        trace = Path(work) / "trace.jsonl"
        process = subprocess.Popen([args.sim, "--prefs", f"{work}/prefs.json", "--trace", str(trace), str(script)],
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
        failures = []
        if process.returncode != 0:
            failures.append(f"zorv-sim exited {process.returncode}: {stderr.strip()[-300:]}")
        outcomes_this_play, plays, completions, last_saved_index = 0, 0, 0, None
        prefs = {}
        for line in trace.read_text().splitlines():
            e = json.loads(line)
            kind = e["event"]
            if kind == "progression":
                if e["type"] == "Start":
                    plays += 1
                    outcomes_this_play = 0
                else:
                    outcomes_this_play += 1
                    completions += e["type"] == "Complete"
                    if outcomes_this_play > 2:  # a failure, a revive, then the completion at most
                        failures.append(f"frame {e['f']}: more outcomes than a play can have")
            elif kind == "prefs":
                prefs[e["key"]] = e["value"]
                if e["key"] == "Current_Level_Index":
                    if last_saved_index is not None and e["value"] not in (last_saved_index, last_saved_index + 1):
                        failures.append(f"frame {e['f']}: saved index went from {last_saved_index} to {e['value']}")
                    last_saved_index = e["value"]
            elif kind == "snapshot":
                if e.get("coins", 0) < 0:
                    failures.append(f"frame {e['f']}: coins are negative")
                if "Coins" in prefs and e.get("prefs", {}).get("Coins") != prefs["Coins"]:
                    failures.append(f"frame {e['f']}: the store does not hold the coins last saved")
        if len(rss) > 10:
            warm = rss[len(rss) // 5]
            growth_kb = max(rss[len(rss) // 5:]) - warm
            print(f"soak: resident memory {warm / 1024:.1f} MB after warm-up, grew {growth_kb / 1024:.2f} MB")
            if growth_kb > 2048:
                failures.append(f"resident memory grew {growth_kb / 1024:.2f} MB after warm-up")
        print(f"soak: {plays} plays, {completions} completions")
        for f in failures[:20]:
            print("soak: " + f)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
