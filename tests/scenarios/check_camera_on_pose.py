#!/usr/bin/env python3
"""The camera stands on the pose it copies, crushes or not, and only a failure's short shake moves it.

Level 1 is walked straight ahead in a steady rhythm (its props pay up to 60 coins a crush, and its mine drops
the giant) with a snapshot every other frame until the level has failed and a second has passed. In play the
camera must stand exactly on its pose; from the failure on it may stand off the pose only within its shake's
radius and for the shake's length, and after the fall the rig, and with it the view, holds its place.

    check_camera_on_pose.py ZORV_SIM
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

SHAKE_SECONDS = 0.2
SHAKE_RADIUS = 0.05
FPS = 60
EVERY = 2  # frames between snapshots
HOLD, GAP = 0.5, 0.3
STEPS = 40


def script():
    lines = [{"until": {"playing": True}, "timeout": 10}]
    for _ in range(STEPS):
        lines.append({"press": [540, 1250]})
        lines += [{"frames": EVERY}, {"snapshot": "held"}] * round(HOLD * FPS / EVERY)
        lines.append({"release": [540, 1250]})
        lines += [{"frames": EVERY}, {"snapshot": "gap"}] * round(GAP * FPS / EVERY)
    lines += [{"frames": EVERY}, {"snapshot": "after"}] * round(1.0 * FPS / EVERY)
    return lines


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def main():
    sim = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = Path(tmp) / "walk.jsonl"
        path.write_text("\n".join(json.dumps(l) for l in script()) + "\n")
        trace = Path(tmp) / "trace.jsonl"
        result = subprocess.run([sim, "--seed", "1", "--trace", str(trace), str(path)], capture_output=True,
                                text=True, timeout=600)
        if result.returncode != 0:
            print(f"zorv-sim failed ({result.returncode}): {result.stderr[-400:]}")
            return 1
        events = [json.loads(l) for l in trace.read_text().splitlines()]

    failed_at = next((e["t"] for e in events if e.get("event") == "progression" and e.get("type") == "Fail"), None)
    crushes = [e for e in events if e.get("event") == "haptic" and e.get("pattern") == "medium"]
    big = [e for e in events if e.get("event") == "sound" and e.get("name") == "Crush_Coin"]
    if failed_at is None or len(crushes) < 3 or not big:
        print(f"the walk did not crush and fall as planned: {len(crushes)} crushes ({len(big)} big), "
              f"failure at {failed_at}")
        return 1
    problems = []
    held_rig = None
    for e in events:
        if e.get("event") != "snapshot" or "pose" not in e.get("camera", {}):
            continue
        camera, pose = e["camera"], e["camera"]["pose"]
        off = distance(camera["position"], pose["position"])
        turned = max(abs((a - b + 180) % 360 - 180) for a, b in zip(camera["rotation"], pose["rotation"]))
        shaking = failed_at is not None and failed_at <= e["t"] < failed_at + SHAKE_SECONDS + 1.5 / FPS
        allowed = SHAKE_RADIUS + 1e-4 if shaking else 1e-4
        if off > allowed or turned > 1e-3:
            problems.append(f"t {e['t']}: the camera stands {off:.4f} off its pose (turned {turned:.4f})")
        if failed_at is not None and e["t"] > failed_at + 0.1 and e["player"].get("ragdoll"):
            if held_rig is None:
                held_rig = e["rig"]
            elif distance(held_rig, e["rig"]) > 1e-5:
                problems.append(f"t {e['t']}: the rig moved after the fall, {held_rig} to {e['rig']}")
    if problems:
        print(f"{len(problems)} snapshots off the pose; the first ones:")
        for p in problems[:10]:
            print("  " + p)
        return 1
    print(f"the camera stayed on its pose through {len(crushes)} crushes and the failure at {failed_at}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
