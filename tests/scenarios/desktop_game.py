"""The desktop game in a virtual X display, for the tests that start it as a player would and stop it with a signal.

xvfb-run finds a free display; the shell it starts tells its process id (the line "pid N") and becomes the game,
so the signal reaches the game itself.
"""
import os
import shutil
import signal
import subprocess
import time

SKIP = 77


def have_xvfb():
    if shutil.which("xvfb-run"):
        return True
    print("no Xvfb: skipped")
    return False


def start(zorv, args, data):
    """The game started with `args` and its data folder in `data`; what it says comes on its stderr."""
    env = dict(os.environ, XDG_DATA_HOME=data, ALSOFT_DRIVERS="null")
    return subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c",
                             'echo "pid $$" >&2; exec "$0" "$@"', zorv, *args],
                            env=env, stderr=subprocess.PIPE, text=True)


def read_until(game, stop, seconds=120):
    """Reads what the game says until a line for which stop(line) holds, `seconds` have passed or the game has
    ended: (the game's process id, or None if it was not told; the lines read; False if the game ended first)."""
    pid, said = None, []
    deadline = time.monotonic() + seconds
    for line in game.stderr:
        said.append(line.strip())
        if pid is None and line.startswith("pid "):
            pid = int(line.split()[1])
        if stop(line) or time.monotonic() > deadline:
            return pid, said, True
    return pid, said, False


def end(game, pid):
    """Kills the game and its display if they still run."""
    if pid is not None and game.poll() is None:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if game.poll() is None:
        game.kill()
        game.wait()
