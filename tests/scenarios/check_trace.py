#!/usr/bin/env python3
"""Runs one scenario through zorv-sim and checks its trace.

A scenario is NAME.jsonl (the script; a first line "# args: ..." gives zorv-sim options) with
NAME.expect.jsonl beside it: each line a JSON object that must match, in this order, some later event
of the trace (a match: every field given is equal; nested objects match the same way, lists item by item and whole).
A line {"absent": {...}} says no event of the whole trace matches. A line {"count": {...}, "is": N, "before": {...}}
says exactly N events match between the last matched line and the first later event matching "before" (the end of
the trace without it); it matches no event itself. {"exit": N} sets the expected exit
status (default 0). With --twice the scenario runs two times and the traces must be identical.
"""
import json
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def matches(expected, actual):
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(k in actual and matches(v, actual[k]) for k, v in expected.items())
    if isinstance(expected, list):
        return isinstance(actual, list) and len(expected) == len(actual) and all(map(matches, expected, actual))
    if isinstance(expected, float) or isinstance(actual, float):
        try:
            return abs(float(expected) - float(actual)) < 1e-4
        except (TypeError, ValueError):
            return False
    return expected == actual


def run(sim, script, args):
    with tempfile.TemporaryDirectory() as workdir:
        # {dir} is the script's folder (prefs and remote files beside it), {tmp} a fresh folder per run, and
        # {copy:NAME} a fresh copy of the file NAME beside the script (a store the run may write).
        def place(arg):
            for name in re.findall(r"\{copy:([^}]+)\}", arg):
                shutil.copyfile(script.parent / name, Path(workdir) / name)
                arg = arg.replace("{copy:" + name + "}", str(Path(workdir) / name))
            return arg.replace("{dir}", str(script.parent)).replace("{tmp}", workdir)

        args = [place(a) for a in args]
        trace = Path(workdir) / "trace.jsonl"
        result = subprocess.run([sim, *args, "--trace", str(trace), str(script)], capture_output=True, text=True,
                                timeout=600, cwd=workdir)
        lines = trace.read_text().splitlines() if trace.exists() else []
        return result.returncode, lines, result.stderr


def main():
    sim, script = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2]).resolve()
    twice = "--twice" in sys.argv[3:]
    first = script.read_text().splitlines()[0] if script.read_text() else ""
    args = shlex.split(first[len("# args:"):]) if first.startswith("# args:") else []
    expect_file = script.with_name(script.name.replace(".jsonl", ".expect.jsonl"))
    expectations = [json.loads(l) for l in expect_file.read_text().splitlines() if l.strip()] if expect_file.exists() else []
    want_exit = 0
    for e in expectations:
        if "exit" in e:
            want_exit = e["exit"]

    status, lines, stderr = run(sim, script, args)
    if twice:
        status2, lines2, _ = run(sim, script, args)
        if lines != lines2:
            for i, (a, b) in enumerate(zip(lines, lines2)):
                if a != b:
                    print(f"{script.name}: runs differ at trace line {i + 1}:\n  {a}\n  {b}")
                    return 1
            print(f"{script.name}: runs differ in length ({len(lines)} and {len(lines2)} lines)")
            return 1
    events = [json.loads(l) for l in lines]
    failures = []
    if status != want_exit:
        failures.append(f"exit status {status}, expected {want_exit}; stderr: {stderr.strip()[-400:]}")
    at = 0
    for e in expectations:
        if "exit" in e:
            continue
        if "count" in e:
            end = next((i for i in range(at, len(events)) if "before" in e and matches(e["before"], events[i])),
                       len(events))
            n = sum(1 for x in events[at:end] if matches(e["count"], x))
            if n != e["is"]:
                failures.append(f"{n} events matching {json.dumps(e['count'])} after trace line {at}, expected {e['is']}")
            continue
        if "absent" in e:
            hit = next((x for x in events if matches(e["absent"], x)), None)
            if hit is not None:
                failures.append(f"unexpected event {json.dumps(hit)}")
            continue
        found = next((i for i in range(at, len(events)) if matches(e, events[i])), None)
        if found is None:
            failures.append(f"no event matching {json.dumps(e)} after trace line {at}")
            break
        at = found + 1
    if failures:
        print(f"{script.name}: FAILED")
        for f in failures:
            print("  " + f)
        tail = "\n    ".join(lines[max(0, at - 5):at + 15])
        print(f"  trace near there:\n    {tail}")
        return 1
    print(f"{script.name}: {len(expectations)} expectations met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
