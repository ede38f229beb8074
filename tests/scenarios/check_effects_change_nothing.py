#!/usr/bin/env python3
"""What play draws around a fall and a change of level changes nothing of the game: the trace is the same
with the effects as without them.

The game is played twice through the same moments, once with the shipped content and once with a copy whose
game scene has no play effects (the landing marker, a blast, a slip's skid and flying copy) and whose canvas
has no overlays (the wipe between levels, a blast's screen flash, the game screen's widgets sliding away):
a mine's fall and a continue, a slip and a revive, a finish and the change of level, with presses and taps
made while the effects are drawn and a snapshot every few frames. Every line of the two traces must agree.

    check_effects_change_nothing.py ZORV_SIM CONTENT_DIR
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

# Drawn only, outside every level and screen: what the copy leaves out.
EFFECTS = {"Play_Effects"}  # under the game scene
OVERLAYS = {"Play_Overlays", "Game_Screen_Exit"}  # on the canvas
EVERY = 3  # frames between snapshots
CENTRE = [540, 1250]


def watch(seconds):
    return [{"frames": EVERY}, {"snapshot": "watch"}] * round(seconds * 60 / EVERY)


def fall_and_continue():
    return ([{"until": {"playing": True}, "timeout": 10}, {"autoplay": {"until": "fail", "timeout": 120}}]
            + watch(0.1)
            + [{"press": CENTRE}, {"frames": 2}, {"release": CENTRE}]  # a thumb still on the glass
            + watch(1.5)
            + [{"tap": "Level_Failed_Screen/No_Thanks_Button"}]
            + watch(1.0)
            + [{"until": {"playing": True}, "timeout": 10}, {"snapshot": "again"}])


def slip_and_revive():
    return ([{"until": {"playing": True}, "timeout": 10}, {"autoplay": {"until": "fail", "timeout": 120}}]
            + watch(1.5)
            + [{"tap": "Level_Failed_Screen/Revive_Button"}, {"until": {"playing": True}, "timeout": 10}]
            + watch(0.5)
            + [{"press": CENTRE}, {"frames": 20}, {"release": CENTRE}]
            + watch(0.5))


def finish_and_next_level():
    lines = [{"until": {"playing": True}, "timeout": 10}, {"autoplay": {"until": "complete", "timeout": 120}},
             {"until": {"screen": "Level_Completed_Screen"}, "timeout": 5}, {"wait": 4}, {"snapshot": "completed"},
             {"tap": "Level_Completed_Screen/No_Thanks_Button"}]
    # Through the change of level, a press now and then, as an impatient thumb does under the wipe.
    for _ in range(8):
        lines += watch(0.15) + [{"press": CENTRE}, {"frames": 3}, {"release": CENTRE}]
    return lines + watch(1.0) + [{"until": {"playing": True}, "timeout": 10}, {"snapshot": "next level"}]


RUNS = [("fall", fall_and_continue(), 0), ("slip", slip_and_revive(), 1), ("finish", finish_and_next_level(), 0)]


def drop(objects, names):
    kept = []
    for o in objects:
        if o.get("name") in names:
            continue
        if "children" in o:
            o["children"] = drop(o["children"], names)
        kept.append(o)
    return kept


def content_without_effects(shipped, into):
    """A copy of the content (links to the shipped files) without the effects and the overlays."""
    for path in shipped.rglob("*"):
        target = into / path.relative_to(shipped)
        if path.is_dir():
            target.mkdir(parents=True, exist_ok=True)
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.symlink_to(path.resolve())
    for name, names in (("game/game.json", EFFECTS), ("ui/ui_canvas.json", OVERLAYS)):
        data = json.loads((shipped / name).read_text())
        before = json.dumps(data)
        if "objects" in data:
            data["objects"] = drop(data["objects"], names)
        else:
            data = drop([data], names)[0]
        if json.dumps(data) == before:
            sys.exit(f"check_effects_change_nothing: nothing of {sorted(names)} found in {name}")
        (into / name).unlink()
        (into / name).write_text(json.dumps(data))


def run(sim, content, name, lines, level, work):
    script, trace, prefs = work / f"{name}.jsonl", work / f"{name}.{content.name}.trace", work / f"{name}.prefs"
    script.write_text("".join(json.dumps(line) + "\n" for line in lines))
    prefs.write_text(json.dumps({"Save_Data_Version": 3, "Coins": 140, "Current_Level_Index": level}))
    subprocess.run([sim, "--content", str(content), "--seed", "3", "--ads", "success", "--prefs", str(prefs),
                    "--trace", str(trace), str(script)], check=False, capture_output=True)
    # The store file is written as the run goes: each run starts from the same saved game.
    return trace.read_text().splitlines()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sim, shipped = sys.argv[1], Path(sys.argv[2]).resolve()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        bare = work / "bare"
        content_without_effects(shipped, bare)
        for name, lines, level in RUNS:
            with_effects = run(sim, shipped, name, lines, level, work)
            without = run(sim, bare, name, lines, level, work)
            snapshots = sum('"event":"snapshot"' in line.replace(" ", "") for line in with_effects)
            errors = [line for line in with_effects if '"event": "error"' in line or '"event":"error"' in line]
            if errors or snapshots < 40:
                print(f"{name}: the run did not get through ({snapshots} snapshots): {errors[:1]}")
                failures += 1
                continue
            for i, (a, b) in enumerate(zip(with_effects, without)):
                if a != b:
                    print(f"{name}: line {i + 1} differs\n  with the effects:    {a[:600]}\n"
                          f"  without the effects: {b[:600]}")
                    failures += 1
                    break
            else:
                if len(with_effects) != len(without):
                    print(f"{name}: {len(with_effects)} lines with the effects, {len(without)} without")
                    failures += 1
                else:
                    print(f"{name}: {len(with_effects)} trace lines, {snapshots} snapshots, the same")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
