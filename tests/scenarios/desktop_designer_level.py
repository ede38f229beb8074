#!/usr/bin/env python3
"""The desktop game's designer flag: `zorv --level Level_07` plays that level on a store in memory, so the
player's saved game is neither read nor written, even when the game is stopped (it saves on the way out);
a level the content lacks is refused with the file that lists the levels.

Runs the game in a virtual X display with its data folder in a fresh directory that holds a saved game.
Exit 77 (skipped) where xvfb-run is not installed.
"""
import json
import os
import signal
import sys
import tempfile
from pathlib import Path

import desktop_game

SAVED = {"Save_Data_Version": 3, "Coins": 777, "Current_Level_Index": 4}


def play(zorv, level, data):
    """Starts the game with the flag, waits until the game has read its store and loaded a level, stops it
    as a closed window does; returns its exit code and what it said."""
    game = desktop_game.start(zorv, ["--level", level], data)
    pid = None
    try:
        pid, said, _ = desktop_game.read_until(game, lambda line: line.startswith("Level_Finish_Configurator"))
        if pid is not None and game.poll() is None:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:  # it ended by itself (a level refused)
                pass
        rest = game.communicate(timeout=60)[1]
        return game.returncode, said + rest.splitlines()
    finally:
        desktop_game.end(game, pid)


def main():
    if not desktop_game.have_xvfb():
        return desktop_game.SKIP
    failures = []
    for level, code, told in (("Level_07", 0, "zorv: Level_07 alone, on a store in memory"),
                              ("Level_99", 2, "zorv: --level Level_99: the content has no scene of that name")):
        with tempfile.TemporaryDirectory() as data:
            store = Path(data) / "zorv" / "prefs.json"
            store.parent.mkdir()
            store.write_text(json.dumps(SAVED))
            before = store.read_bytes()
            exit_code, said = play(sys.argv[1], level, data)
            if exit_code != code:
                failures.append(f"{level}: exit {exit_code}, not {code}: {' / '.join(said[-5:])}")
            if not any(line.startswith(told) for line in said):
                failures.append(f"{level}: never said \"{told}\": {' / '.join(said[-5:])}")
            if code == 0 and "Game data invalid!" not in said:
                failures.append(f"{level}: the player's save was read: {' / '.join(said[-8:])}")
            if store.read_bytes() != before or sorted(os.listdir(store.parent)) != ["prefs.json"]:
                failures.append(f"{level}: the player's save was written: {store.read_text()}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
