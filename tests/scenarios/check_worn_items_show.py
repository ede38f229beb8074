#!/usr/bin/env python3
"""Every wearable of the default shop list shows on the giant in play, from every game camera.

For each camera a level that uses it is played at a phone's size (390 x 844, one pixel a point) with a step
under way, once with nothing worn and once with each item in use (all others owned); the item must change
enough of the picture. A piece hidden under a sleeve, a tattoo on the face the camera never sees, or a
trail too small to read fails here.

    check_worn_items_show.py ZORV_SIM CONTENT_DIR [--keep DIR] [--all]    (ImageMagick's compare counts the pixels)
"""
import json
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

WIDTH, HEIGHT = 390, 844
# Pixels an item must change (of 329 160), about a fingertip's area at this size. A tattoo on the face, seen
# from behind, changes none; a trail of particles the size of a toe, a few dozen.
MIN_PIXELS = 250
SHOP_LIST = "shop/shop_list_1.json"  # the list the remote default selects
LEVEL_LIST = "Game_Control/Level_List_1"

SCRIPT = [
    {"until": {"playing": True}, "timeout": 10},
    {"wait": 0.3},
    {"press": [WIDTH // 2, HEIGHT * 2 // 3]},
    {"wait": 0.6},
    {"screenshot": "{png}"},
]


def shop_items(content):
    items = []

    def walk(o):
        for c in o.get("components", []):
            if c["type"] == "Shop_Item":
                items.append((o["name"], c.get("Toggle_Groups", [])))
        for child in o.get("children", []):
            walk(child)

    walk(json.loads((content / SHOP_LIST).read_text()))
    return items


def find(objects, path):
    """The object at `path` ("Parent/Child") among `objects` and their children, or None."""
    name, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == name:
            return find(o.get("children", []), rest) if rest else o
    return None


def default_levels(content):
    """The scenes of the default level list, in order."""
    game = json.loads((content / "game" / "game.json").read_text())
    lst = find(game.get("objects", game.get("children", [])), LEVEL_LIST)
    return next(c["Levels"] for c in lst["components"] if c["type"] == "Level_List")


def levels_by_camera(content):
    """The first index of the default level list whose scene uses each camera."""
    manifest = json.loads((content / "levels" / "manifest.json").read_text())["scenes"]
    cameras = {}
    for index, scene in enumerate(default_levels(content)):
        data = json.loads((content / manifest[scene]).read_text())
        for root in data.get("objects", data.get("children", [])):
            for c in root.get("components", []):
                if c["type"] == "Level_Control":
                    cameras.setdefault(c.get("Level_Camera", "Cam_00"), index)
    return cameras


def render(sim, content, work, name, level_index, worn, names):
    store = {"Save_Data_Version": 3, "Coins": 0, "Current_Level_Index": level_index,
             "Shop_Data": json.dumps({"Shop_Items": [{"Item_Name": n, "Item_State": 5 if n == worn else 4}
                                                     for n in names]}, separators=(",", ":"))}
    return shoot(sim, content, work, name, store, SCRIPT)


def shoot(sim, content, work, name, store, commands):
    """Plays commands at a phone's size from the saved game store; returns the screenshot they take."""
    prefs, script, png = work / f"{name}.prefs.json", work / f"{name}.jsonl", work / f"{name}.png"
    prefs.write_text(json.dumps(store))
    script.write_text("\n".join(json.dumps(c).replace("{png}", str(png)) for c in commands) + "\n")
    result = subprocess.run([sim, "--content", str(content), "--prefs", str(prefs), "--screen", f"{WIDTH}x{HEIGHT}",
                             "--seed", "3", "--trace", str(work / f"{name}.trace"), str(script)],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0 or not png.exists():
        raise SystemExit(f"{name}: zorv-sim failed: {result.stderr.strip()[-400:]}")
    return png


def changed_pixels(a, b):
    # compare prints the count on stderr and exits 1 when the pictures differ.
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "6%", str(a), str(b), "null:"],
                            capture_output=True, text=True)
    if result.returncode > 1:
        raise SystemExit(f"compare {a} {b}: {result.stderr.strip()}")
    return int(float(result.stderr.split()[0]))


def hardly_shows(pictures, least):
    """A failure line for each (what, picture with it, picture without it) whose two pictures differ in fewer than
    `least` pixels. With --all every count is printed."""
    failures = []
    for what, shown, without in pictures:
        count = changed_pixels(shown, without)
        if "--all" in sys.argv:
            print(f"{what}: {count}")
        if count < least:
            failures.append(f"{what}: {count} pixels change, fewer than {least}")
    return failures


def report(failures, checked):
    """Prints the failures and how many of what was checked hardly show; the exit code."""
    for f in failures:
        print(f)
    print(f"{checked}: {len(failures)} hardly show")
    return 1 if failures else 0


def main():
    sim, content = sys.argv[1], Path(sys.argv[2]).resolve()
    keep = Path(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
    items = shop_items(content)
    names = [n for n, _ in items]
    cameras = levels_by_camera(content)
    if len(cameras) < 3:
        print(f"the default level list uses only the cameras {sorted(cameras)}")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        work = keep or Path(scratch)
        work.mkdir(parents=True, exist_ok=True)
        jobs = [(cam, index, worn) for cam, index in sorted(cameras.items()) for worn in [None] + names]
        with ThreadPoolExecutor(3) as pool:
            pngs = list(pool.map(lambda j: render(sim, content, work, f"{j[0]}_{j[2] or 'bare'}", j[1], j[2], names),
                                 jobs))
        shots = {(cam, worn): png for (cam, _, worn), png in zip(jobs, pngs)}
        failures = hardly_shows([(f"{name} ({', '.join(groups)}) from {cam}", shots[(cam, name)], shots[(cam, None)])
                                 for cam in sorted(cameras) for name, groups in items], MIN_PIXELS)
    return report(failures, f"{len(items)} items from {len(cameras)} cameras")


if __name__ == "__main__":
    sys.exit(main())
