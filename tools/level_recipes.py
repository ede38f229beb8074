"""The levels of the game, read from content/levels/levels.json: which levels there are, in which order each
level list plays them, and each level's recipe (its seed, its difficulty, the pools it draws from, what a
designer pinned in it). The level generator, the bonus levels, make content, the tests and the benchmarks
read the levels from here and nowhere else.

    {"pools": {"Small": ["Prop_Car", ...], ...},        named lists of prefabs a level draws from
     "defaults": {"small": "Small", ...},                the pool of each role, unless a level names another
     "levels": [{"name": "Level_07", ...}, ...]}         one line a level, in the order the lists play them

A level's line:
    name          the scene's name; its file is scenes/<name in lower case>.json
    lists         the level lists (0, 1, 2: Game_Control's Level_Lists) that play it, in the file's order
    difficulty    0..1 ("6/19" or 0.3): longer walks, more hazards, tighter gaps
    seed          its own generator: nothing another level does changes it
    jackpot_seed  the generator that picks its jackpot
    theme         Town, Farm, Beach or Snow
    camera        the level's camera pose (Cam_00, Cam_01, Cam_02)
    lesson        optional: the first level's single hazard, with bare road around it
    small, medium, big, wear, jackpots, hazards
                  optional: the pool of that role, when not the default's
    pins          optional: objects at chosen places, kept by every regeneration; the generator lays
                  nothing of its own over them. Each {"prefab": ..., "z": ...} and optionally "x" (scenery
                  off the road), "rotation" (about y), "name", "coins" (a pinned prop's own pay)
    bonus_of, drops   a bonus level: the hazards of that level taken out, `drops` small props falling at
                  its start (content/sections/make_bonus_levels.py)
"""
import json
from pathlib import Path

FILE = Path(__file__).resolve().parent.parent / "content" / "levels" / "levels.json"
SHOWN = "content/levels/levels.json"
ROLES = ("small", "medium", "big", "wear", "jackpots", "hazards")
THEMES = ("Town", "Farm", "Beach", "Snow")
CAMERAS = ("Cam_00", "Cam_01", "Cam_02")
LIST_COUNT = 3


class Recipe_Error(Exception):
    """A fault in the levels' file: where, and what to do about it."""


def scene_file(name):
    return f"scenes/{name.lower()}.json"


def difficulty_of(value, where):
    if isinstance(value, str) and "/" in value:
        top, bottom = value.split("/", 1)
        try:
            return int(top) / int(bottom)
        except (ValueError, ZeroDivisionError):
            pass
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    raise Recipe_Error(f"{where}: \"difficulty\" is {json.dumps(value)}: write a number from 0 to 1, "
                       "or a fraction such as \"6/19\"")


def load(path=FILE, prefabs=None):
    """The levels' file, checked: every fault names the file, the level and the key. `prefabs`, when given,
    are the names a pool or a pin may use."""
    path = Path(path)
    shown = SHOWN if path == FILE else str(path)
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError) as e:
        raise Recipe_Error(f"{shown}: cannot be read ({e})")
    pools = data.get("pools", {})
    defaults = data.get("defaults", {})
    for role in ROLES:
        if defaults.get(role) not in pools:
            raise Recipe_Error(f"{shown}: defaults.{role}: names no pool of \"pools\" ({sorted(pools)})")
    if prefabs is not None:
        for pool, names in pools.items():
            for name in names:
                if name not in prefabs:
                    raise Recipe_Error(f"{shown}: pools.{pool}: {name} is no prop or hazard: add it with "
                                       "add_prop(...) in tools/generate_levels.py, or take it out of the pool")
    levels, seen = [], set()
    for index, line in enumerate(data.get("levels", [])):
        name = line.get("name")
        where = f"{shown}: levels[{index}]" + (f" ({name})" if name else "")
        if not isinstance(name, str) or not name:
            raise Recipe_Error(f"{where}: \"name\" is missing: give the level's scene a name such as \"Level_21\"")
        if name in seen:
            raise Recipe_Error(f"{where}: \"name\": {name} is named twice; give the new level a name of its own")
        seen.add(name)
        lists = line.get("lists", [])
        if not lists or any(not isinstance(i, int) or not 0 <= i < LIST_COUNT for i in lists):
            raise Recipe_Error(f"{where}: \"lists\" is {json.dumps(lists)}: name the level lists that play it, "
                               f"from 0 to {LIST_COUNT - 1}")
        recipe = dict(line)
        if "bonus_of" in line and (not isinstance(line.get("drops"), int) or line["drops"] < 1):
            raise Recipe_Error(f"{where}: \"drops\" is missing: say how many small props fall at its start")
        if "bonus_of" not in line:
            for key in ("seed", "jackpot_seed"):
                if not isinstance(line.get(key), int):
                    raise Recipe_Error(f"{where}: \"{key}\" is missing: give it a whole number no other level uses")
            recipe["difficulty"] = difficulty_of(line.get("difficulty"), where)
            if not 0 <= recipe["difficulty"] <= 1:
                raise Recipe_Error(f"{where}: \"difficulty\" is {recipe['difficulty']:g}: keep it from 0 to 1")
            if line.get("theme") not in THEMES:
                raise Recipe_Error(f"{where}: \"theme\" is {json.dumps(line.get('theme'))}: one of {', '.join(THEMES)}")
            if line.get("camera") not in CAMERAS:
                raise Recipe_Error(f"{where}: \"camera\" is {json.dumps(line.get('camera'))}: "
                                   f"one of {', '.join(CAMERAS)}")
            for role in ROLES:
                pool = line.get(role, defaults[role])
                if pool not in pools:
                    raise Recipe_Error(f"{where}: \"{role}\": {pool} is no pool of \"pools\" ({sorted(pools)})")
                recipe[role] = list(pools[pool])
            for p, pin in enumerate(line.get("pins", [])):
                if not isinstance(pin, dict) or not isinstance(pin.get("prefab"), str) or \
                        not isinstance(pin.get("z"), (int, float)):
                    raise Recipe_Error(f"{where}: pins[{p}]: write {{\"prefab\": \"Prop_House\", \"z\": 6.5}} "
                                       "(and \"x\", \"rotation\", \"name\", \"coins\" if need be)")
                if prefabs is not None and pin["prefab"] not in prefabs:
                    raise Recipe_Error(f"{where}: pins[{p}].prefab: {pin['prefab']} is no prefab of the levels")
        levels.append(recipe)
    names = {r["name"] for r in levels}
    for recipe in levels:
        base = recipe.get("bonus_of")
        if base is not None and (base not in names or "bonus_of" in next(r for r in levels if r["name"] == base)):
            raise Recipe_Error(f"{shown}: {recipe['name']}: \"bonus_of\": {base} is no regular level of the file")
    return levels


def lists(levels):
    """The level lists the game plays, in the file's order."""
    out = [[] for _ in range(LIST_COUNT)]
    for recipe in levels:
        for i in recipe["lists"]:
            out[i].append(recipe["name"])
    return out


def regular(levels):
    return [r for r in levels if "bonus_of" not in r]

