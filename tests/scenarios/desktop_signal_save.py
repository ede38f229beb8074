#!/usr/bin/env python3
"""The desktop game saves when SIGTERM or SIGINT stops it, as when its window is closed.

Runs the game in a virtual X display with its data folder in a fresh directory, waits for the saved game
to have been read, sends the signal, and checks the store file holds the saved game.
Exit 77 (skipped) where xvfb-run is not installed.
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


def run(zorv, signum):
    with tempfile.TemporaryDirectory() as data:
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
            if saved.get("Save_Data_Version") != 3 or "Current_Level_Index" not in saved:
                return f"after {signal.Signals(signum).name} the store holds {saved}"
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
