#!/usr/bin/env python3
"""The desktop game saves when SIGTERM or SIGINT stops it, as when its window is closed.

Runs the game in a virtual X display with its data folder in a fresh directory holding a player's store
(coins, level, an item owned, unlock counts, the sound switched off), waits for the saved game to have
been read, sends the signal, and checks the store file holds exactly what the save at close writes: the
same coins, level, counts and item, every item of the list, the counts in the game's own compact form
(the store began with them spaced, so an unsaved file cannot pass), and no key lost or added.
Exit 77 (skipped) where xvfb-run is not installed.

With the save at close taken out on purpose it printed:
  after SIGTERM the store is not what the save wrote: Shop_Screen_v02_Data '{"Unlock_Counts": [1, 0, 2]}', not as a
  save writes [1,0,2]; Shop_Data holds 1 items, Crown 4: not every item with Crown owned
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

import desktop_game


PLAYER = {"Save_Data_Version": 3, "Coins": 652, "Current_Level_Index": 2,
          "Shop_Data": json.dumps({"Shop_Items": [{"Item_Name": "Crown", "Item_State": 4}]}),
          "Shop_Screen_v02_Data": '{"Unlock_Counts": [1, 0, 2]}', "Sound_And_Vibration": 0}


def differences(saved):
    """How the store after the signal differs from what the save at close writes from PLAYER."""
    out = []
    for key in ("Save_Data_Version", "Coins", "Current_Level_Index", "Sound_And_Vibration"):
        if saved.get(key) != PLAYER[key]:
            out.append(f"{key} {saved.get(key)}, {PLAYER[key]} expected")
    if saved.get("Shop_Screen_v02_Data") != '{"Unlock_Counts":[1,0,2]}':
        out.append(f"Shop_Screen_v02_Data {saved.get('Shop_Screen_v02_Data')!r}, not as a save writes [1,0,2]")
    try:
        items = {i["Item_Name"]: i["Item_State"] for i in json.loads(saved.get("Shop_Data", ""))["Shop_Items"]}
    except (ValueError, KeyError, TypeError):
        items = {}
    if items.get("Crown") != 4 or len(items) < 10:
        out.append(f"Shop_Data holds {len(items)} items, Crown {items.get('Crown')}: not every item with Crown owned")
    if set(saved) != set(PLAYER):
        out.append(f"keys {sorted(set(saved) ^ set(PLAYER))} lost or added")
    return out


def run(zorv, signum):
    with tempfile.TemporaryDirectory() as data:
        (Path(data) / "zorv").mkdir()
        (Path(data) / "zorv" / "prefs.json").write_text(json.dumps(PLAYER, indent=2))
        game = desktop_game.start(zorv, [], data)
        pid = None
        try:
            pid, said, read = desktop_game.read_until(
                game, lambda line: line.strip() in ("Game data invalid!", "Game Data Loaded!"))
            if not read:
                return f"the game ended before reading its save (exit {game.wait()}): {' / '.join(said[-5:])}"
            if pid is None:
                return "the game's process id was not told"
            os.kill(pid, signum)
            try:
                game.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                game.kill()
                return f"{signal.Signals(signum).name} did not stop the game"
            store = Path(data) / "zorv" / "prefs.json"
            if not store.exists():
                return f"after {signal.Signals(signum).name} (exit {game.returncode}) nothing was saved"
            saved = json.loads(store.read_text())
            if not any(line == "Game Data Loaded!" for line in said):
                return f"the player's store was not loaded: {' / '.join(said[-5:])}"
            wrong = differences(saved)
            if wrong:
                return f"after {signal.Signals(signum).name} the store is not what the save wrote: {'; '.join(wrong)}"
            if game.returncode != 0:
                return f"after {signal.Signals(signum).name} the game exited {game.returncode}"
            return None
        finally:
            desktop_game.end(game, pid)


def main():
    if not desktop_game.have_xvfb():
        return desktop_game.SKIP
    failures = [f for f in (run(sys.argv[1], s) for s in (signal.SIGTERM, signal.SIGINT)) if f]
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
