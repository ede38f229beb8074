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
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path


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
        # xvfb-run finds a free display; the shell tells its process id and becomes the game.
        env = dict(os.environ, XDG_DATA_HOME=data, ALSOFT_DRIVERS="null")
        game = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c",
                                 'echo "pid $$" >&2; exec "$0"', zorv], env=env, stderr=subprocess.PIPE, text=True)
        try:
            pid = None
            deadline = time.monotonic() + 120
            said = []
            for line in game.stderr:
                said.append(line.strip())
                if pid is None and line.startswith("pid "):
                    pid = int(line.split()[1])
                if line.strip() in ("Game data invalid!", "Game Data Loaded!"):
                    break
                if time.monotonic() > deadline:
                    break
            else:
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
            if pid is not None and game.poll() is None:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            if game.poll() is None:
                game.kill()
                game.wait()


def main():
    if not shutil.which("xvfb-run"):
        print("no Xvfb: skipped")
        return 77
    failures = [f for f in (run(sys.argv[1], s) for s in (signal.SIGTERM, signal.SIGINT)) if f]
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
