#!/usr/bin/env python3
"""The level and economy lab: plays every level of every list with every finish set at each skill of the
player model (zorv-sim's autoplay with "skill" and "seed"), N plays each, on JOBS processes, and writes
build/lab/index.html (a page that opens from the file system, inline SVG) and build/lab/lab.json (the same
figures, for tools, tests and a later run's --base).

    python3 tools/lab/lab.py --sim build/native/apps/zorv-sim/zorv-sim [--plays N] [--jobs J]
                             [--lists 0,1,2] [--finishes 0,1,2] [--events FILE_OR_FOLDER] [--base lab.json]
                             [--watch-rate casual=0.3,...] [--out build/lab]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import lab_events  # noqa: E402
import lab_figures as figures  # noqa: E402
import lab_page  # noqa: E402

SKILLS = ["novice", "casual", "expert"]


def play_script(skill, seed):
    return "\n".join(json.dumps(c) for c in [
        {"until": {"playing": True}, "timeout": 20},
        {"snapshot": "start"},
        # A bonus level begins with a drop of props that a tap releases.
        {"frames": 2},
        {"tap": "Game_Screen/Tap_To_Start_Button", "optional": True},
        {"wait": 1.2},
        {"autoplay": {"until": "end", "timeout": 120, "skill": skill, "seed": seed}},
        {"wait": 4},
        {"tap": "Level_Completed_Screen/No_Thanks_Button", "optional": True},
        {"wait": 1},
        {"snapshot": "end"},
    ]) + "\n"


def play(sim, content, job):
    """One play: the level at job's index of its list, its finish set, a skill and a seed."""
    with tempfile.TemporaryDirectory() as tmp:
        prefs = Path(tmp) / "prefs.json"
        remote = Path(tmp) / "remote.json"
        prefs.write_text(json.dumps({"Save_Data_Version": 3, "Coins": 0, "Current_Level_Index": job["index"]}))
        remote.write_text(json.dumps({"level_list": job["list"], "level_finish": job["finish"]}))
        cmd = [sim, "--prefs", str(prefs), "--remote", str(remote), "--seed", str(job["seed"])]
        if content:
            cmd += ["--content", content]
        out = subprocess.run(cmd, input=play_script(job["skill"], job["seed"]), capture_output=True, text=True,
                             timeout=600)
    result = dict(job, outcome="error", seconds=0, coins=0, level_coins=0, failed_on="", path=[], fail_at=None)
    start = None
    for line in out.stdout.splitlines():
        try:
            e = json.loads(line)
        except ValueError:
            continue
        if e.get("event") == "snapshot" and e.get("label") == "start":
            start = e
            result["scene"] = e.get("scene")
        elif e.get("event") == "autoplay":
            result.update(outcome=e["outcome"], seconds=e["seconds"], failed_on=e["failed_on"], path=e["path"])
            if e["outcome"] == "failed" and e["path"]:
                result["fail_at"] = e["path"][-1][1]
        elif e.get("event") == "snapshot" and e.get("label") == "end":
            result["coins"] = e.get("coins", 0) - (start or {}).get("coins", 0) if result["outcome"] == "completed" else 0
    return result


def jobs_for(content, lists, finishes, skills, plays):
    """Every level of the lists with every finish set at each skill, `plays` seeds each (the same seeds on
    every run, a seed of its own for each play, level and finish set)."""
    return [{"list": li, "index": i, "level": name, "finish": f, "skill": s, "seed": 10000 * p + 100 * f + i + 1}
            for li in lists for i, name in enumerate(content.level_lists[li])
            for f in finishes for s in skills for p in range(plays)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", default="build/native/apps/zorv-sim/zorv-sim")
    ap.add_argument("--content", default="")
    ap.add_argument("--plays", type=int, default=4, help="plays per level, finish set and skill")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--lists", default="", help="list indices, comma separated (default: every list)")
    ap.add_argument("--finishes", default="", help="finish types, comma separated (default: every set)")
    ap.add_argument("--events", default="", help="analytics lines, a file or a folder of .jsonl files: the real "
                    "players' figures")
    ap.add_argument("--base", default="", help="a saved lab.json to compare this run with")
    ap.add_argument("--watch-rate", default="", help="the model's video watch rate per skill, e.g. casual=0.3")
    ap.add_argument("--out", default="build/lab")
    args = ap.parse_args()

    content = figures.Content(Path(args.content) if args.content else figures.CONTENT)
    try:
        watch = {k: float(v) for k, v in (kv.split("=", 1) for kv in args.watch_rate.split(",") if kv)}
    except ValueError:
        ap.error("--watch-rate: skill=rate pairs, comma separated, e.g. casual=0.3")
    if set(watch) - set(SKILLS) or any(not 0 <= v <= 1 for v in watch.values()):
        ap.error("--watch-rate: skills are %s, rates from 0 to 1" % ", ".join(SKILLS))
    base = None
    if args.base:
        try:
            base = json.loads(Path(args.base).read_text())
        except (OSError, ValueError) as e:
            ap.error("--base %s: %s" % (args.base, e))
    events = None
    if args.events:
        video_items = {str(i): {x["name"] for x in items if x["video"]} for i, items in enumerate(content.shop_lists)}
        try:
            events = lab_events.figures(args.events, content.level_lists, video_items)
        except FileNotFoundError as e:
            ap.error("--events: %s" % e)
    lists = [int(x) for x in args.lists.split(",")] if args.lists else list(range(len(content.level_lists)))
    finishes = [int(x) for x in args.finishes.split(",")] if args.finishes else list(range(content.finish_sets))
    jobs = jobs_for(content, lists, finishes, SKILLS, args.plays)
    results = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(play, args.sim, args.content, j) for j in jobs]
        for n, fut in enumerate(as_completed(futures), 1):
            results.append(fut.result())
            done = int(40 * n / len(jobs))
            sys.stderr.write("\rlab: [%s%s] %d/%d plays" % ("#" * done, "." * (40 - done), n, len(jobs)))
            sys.stderr.flush()
    sys.stderr.write("\n")
    report = figures.build(content, results, lists, finishes, events, watch)
    if base is not None:
        report["baseline"] = dict(figures.compare(report, base), path=args.base)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / "lab.json").write_text(json.dumps(report, indent=1, sort_keys=True))
    (out / "index.html").write_text(lab_page.page(content, report))
    errors = sum(1 for r in results if r["outcome"] in ("error", "timeout"))
    print("lab: %d plays (%d without an end) -> %s" % (len(results), errors, out / "index.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
