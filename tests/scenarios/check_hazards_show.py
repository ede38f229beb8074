#!/usr/bin/env python3
"""Every kind of hazard reads from every game camera while there is still time to step around it.

For each camera and each hazard prefab, the first level of the default list that uses that camera and holds
that hazard is played at a phone's size (390 x 844, one pixel a point) with the giant standing two steps
short of the hazard, as a player sees it when deciding where the next steps go. The same frame is rendered
again with that one hazard drawn as nothing (its colliders and everything else kept, so the play is the same);
the hazard must change enough of the picture. A dark disc on a dark road, hidden behind the giant's legs,
fails here.

    check_hazards_show.py ZORV_SIM CONTENT_DIR [--keep DIR] [--all]    (ImageMagick's compare counts the pixels)
"""
import json
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from check_worn_items_show import default_levels, hardly_shows, report, shoot

# Pixels a hazard must change (of 329 160), above what every hazard drawn flat on the road used to change: a
# dark mine hidden behind the giant's legs changed 5 from the camera high on the right and 330 to 470 from the
# others, a banana peel 210 to 340, a spike plate 690 to 1030, an oil slick 860 to 1220.
MIN_PIXELS = 1250
STEP = 0.7  # a casual player's step: the lab's landings lie 0.5 to 1.0 apart
UNSEEN = "_Unseen"

SCRIPT = [
    {"until": {"playing": True}, "timeout": 10},
    {"wait": 0.5},
    {"screenshot": "{png}"},
]


def walk(o):
    yield o
    for child in o.get("children", []):
        yield from walk(child)


def scene_objects(data):
    for root in data.get("objects", data.get("children", [])):
        yield from walk(root)


def cases(content):
    """(camera, hazard prefab, level index, level scene, instance name, z) for each camera and hazard kind."""
    manifest = json.loads((content / "levels" / "manifest.json").read_text())
    levels = default_levels(content)
    hazards = sorted(n for n in manifest["prefabs"] if n.startswith("Hazard_"))
    found = {}
    for index, scene in enumerate(levels):
        data = json.loads((content / manifest["scenes"][scene]).read_text())
        camera = next(c.get("Level_Camera", "Cam_00") for o in scene_objects(data) for c in o.get("components", [])
                      if c["type"] == "Level_Control")
        for o in scene_objects(data):
            if o.get("prefab") in hazards:
                found.setdefault((camera, o["prefab"]), (index, scene, o["name"], o["position"][2]))
    return hazards, {key: found.get(key) for key in ((cam, h) for cam in ("Cam_00", "Cam_01", "Cam_02")
                                                      for h in hazards)}


def unseen(prefab):
    """The prefab with nothing drawn: every mesh renderer gone, colliders and the rest kept."""
    for o in walk(prefab):
        o["components"] = [c for c in o.get("components", []) if not c["type"].endswith("Mesh_Renderer")]
    return prefab


def prepare(content, work, name, scene, instance, z, hidden):
    """A copy of the content with the giant two steps short of the hazard and, if hidden, the hazard undrawn."""
    copy = work / name
    shutil.copytree(content, copy)
    manifest_path = copy / "levels" / "manifest.json"
    manifest = json.loads(manifest_path.read_text())
    scene_path = copy / manifest["scenes"][scene]
    data = json.loads(scene_path.read_text())
    for o in scene_objects(data):
        if o.get("prefab") == "Giant":
            o["position"] = [0, 0, round(z - 2 * STEP, 3)]
        if o.get("name") == instance and hidden:
            prefab = o["prefab"]
            stripped = unseen(json.loads((copy / manifest["prefabs"][prefab]).read_text()))
            relative = f"levels/prefabs/{prefab.lower()}{UNSEEN.lower()}.json"
            (copy / relative).write_text(json.dumps(stripped))
            manifest["prefabs"][prefab + UNSEEN] = relative
            o["prefab"] = prefab + UNSEEN
    scene_path.write_text(json.dumps(data))
    manifest_path.write_text(json.dumps(manifest))
    return copy


def main():
    sim, content = sys.argv[1], Path(sys.argv[2]).resolve()
    keep = Path(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
    hazards, table = cases(content)
    failures = [f"no level of the default list shows {h} from {cam}" for (cam, h), case in table.items() if not case]
    with tempfile.TemporaryDirectory() as scratch:
        work = keep or Path(scratch)
        work.mkdir(parents=True, exist_ok=True)
        jobs = [(f"{cam}_{h}_{'hidden' if hidden else 'shown'}", case, hidden)
                for (cam, h), case in table.items() if case for hidden in (False, True)]

        def job(j):
            name, (index, scene, instance, z), hidden = j
            copy = prepare(content, Path(scratch), name, scene, instance, z, hidden)
            return shoot(sim, copy, work, name, {"Save_Data_Version": 3, "Coins": 0, "Current_Level_Index": index},
                         SCRIPT)

        with ThreadPoolExecutor(3) as pool:
            pngs = dict(zip((j[0] for j in jobs), pool.map(job, jobs)))
        failures += hardly_shows([(f"{h} from {cam} ({case[1]} {case[2]})", pngs[f"{cam}_{h}_shown"],
                                   pngs[f"{cam}_{h}_hidden"]) for (cam, h), case in table.items() if case], MIN_PIXELS)
    return report(failures, f"{len(hazards)} hazards from 3 cameras")


if __name__ == "__main__":
    sys.exit(main())
