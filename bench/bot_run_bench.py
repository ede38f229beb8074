#!/usr/bin/env python3
"""The bot plays the default list's levels in one zorv-sim run, through each level's end, the level
complete (or failed) screen and whatever screen follows, as a player tapping on would; the figure is the
game time of the run over its wall time (times real time), the median of RUNS runs.

    bench/bot_run_bench.py build/native/apps/zorv-sim/zorv-sim [--runs N] [--levels N]
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BUDGET = 1000  # times real time
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tools"))
import level_recipes  # noqa: E402


def level_commands():
    return [{"until": {"playing": True}, "timeout": 40},
            {"autoplay": {"until": "end", "timeout": 180}},
            {"wait": 4},
            {"tap": "Level_Failed_Screen/No_Thanks_Button", "optional": True},
            {"tap": "Level_Completed_Screen/No_Thanks_Button", "optional": True},
            {"wait": 3},
            {"tap": "Achievement_Show_Screen/Claim_Button", "optional": True},
            {"wait": 2},
            {"tap": "Achievement_Show_Screen/Skip_Button", "optional": True}]


def run(sim, levels, work):
    script = Path(work) / "run.jsonl"
    commands = [c for _ in range(levels) for c in level_commands()]
    script.write_text("\n".join(json.dumps(c) for c in commands) + "\n")
    trace = Path(work) / "trace.jsonl"
    start = time.perf_counter()
    done = subprocess.run([sim, "--trace", str(trace), str(script)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"zorv-sim exited {done.returncode}: {done.stderr.strip()[-300:]}")
    events = [json.loads(line) for line in trace.read_text().splitlines()]
    game = max(e.get("t", 0) for e in events)
    ends = sum(1 for e in events if e.get("event") == "progression" and e.get("type") in ("Complete", "Fail"))
    completed = sum(1 for e in events if e.get("event") == "progression" and e.get("type") == "Complete")
    return wall, game, ends, completed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--levels", type=int, default=len(level_recipes.lists(level_recipes.load())[1]))
    args = parser.parse_args()
    ratios = []
    with tempfile.TemporaryDirectory() as work:
        for i in range(args.runs):
            wall, game, ends, completed = run(args.sim, args.levels, work)
            if ends < args.levels:
                sys.exit(f"run {i + 1}: only {ends} of {args.levels} levels ended")
            ratios.append(game / wall)
            print(f"run {i + 1}: {game:.0f} s of game in {wall:.2f} s, {game / wall:.0f}x real time "
                  f"({completed} of {ends} levels completed)")
    median = statistics.median(ratios)
    print(f"bot, {args.levels} levels with the menus: median {median:.0f}x real time "
          f"(budget > {BUDGET}x) {'ok' if median > BUDGET else 'OVER BUDGET'}")


if __name__ == "__main__":
    main()
