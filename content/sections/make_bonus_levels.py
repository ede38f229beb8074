#!/usr/bin/env python3
"""Writes the bonus levels: copies of some of the regular levels (content/levels/scenes) without their
hazards, that begin with a drop of small crushable props. Also writes the falling props and this
folder's manifest.

    python3 content/sections/make_bonus_levels.py

How a bonus level runs (see Level_Section_Starter in game/levels/level_section.h):
  - the level loads and is ready as usual (game screen, input on, play on);
  - on its first frame the starter on "Level_Sections" starts "Drop_Section": the props are placed,
    hidden, over the road just ahead of the giant, and the game screen's tap-to-start button shows;
  - a tap on it releases the props, which fall onto the road under physics; input is off for one
    second while they fall, then the section ends and the starter switches input on for the walk.
The section object is scaled down so that the drop's disc (radius 1.6, 2.4 to 2.8 high in its own
units) covers the road; the falling props scale themselves back up to their usual size.
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
import content_kit as kit  # noqa: E402
import level_recipes  # noqa: E402

LEVELS = HERE.parent / "levels"

SECTION_SCALE = 0.35
SECTION_Z = 2.4  # over the road ahead of the giant, where the camera sees the props fall among the first ones

# Name of the falling prop, the crushable it falls as.
FALLING = [("Drop_Hay_Bale", "Prop_Hay_Bale"), ("Drop_Townsfolk", "Prop_Townsfolk"), ("Drop_Car", "Prop_Car"),
           ("Drop_Phone_Booth", "Prop_Phone_Booth"), ("Drop_Taxi", "Prop_Taxi")]

# Which bonus levels there are, the regular level each is built on and how many props fall: the levels'
# file, content/levels/levels.json.


def falling_prop(name, crushable):
    # The body sits on its own object above the crushable, so the crushable's collider finds it again
    # each time the drop switches the prop off and on (a body on the collider's own object is not).
    s = round(1 / SECTION_SCALE, 4)
    return {"name": name, "scale": [s, s, s],
            "components": [{"type": "Rigidbody", "Mass": 1.0, "Use_Gravity": True, "Is_Kinematic": False}],
            "children": [{"name": crushable[len("Prop_"):], "prefab": crushable}]}


def without_hazards(level):
    def prune(node):
        node["children"] = [c for c in node.get("children", []) if not str(c.get("prefab", "")).startswith("Hazard_")]
        for c in node["children"]:
            prune(c)
    for root in level["objects"]:
        prune(root)
    return level


def bonus_level(base_file, count):
    level = without_hazards(kit.read(LEVELS / "scenes" / base_file))
    level["objects"].append({
        "name": "Drop_Section",
        "position": [0, 0, SECTION_Z],
        "scale": [SECTION_SCALE] * 3,
        "components": [{"type": "Drop_Small_Items", "Drop_Object_List": [n for n, _ in FALLING],
                        "Drop_Count": count, "Randomize_Rotation": True}],
    })
    level["objects"].append({"name": "Level_Sections",
                             "components": [{"type": "Level_Section_Starter", "Sections": ["Drop_Section"]}]})
    return level


def main():
    manifest = {"scenes": {}, "prefabs": {}}
    for name, crushable in FALLING:
        file = "prefabs/" + name.lower() + ".json"
        kit.write(HERE / file, falling_prop(name, crushable))
        manifest["prefabs"][name] = "sections/" + file
    try:
        recipes = level_recipes.load()
    except level_recipes.Recipe_Error as e:
        sys.exit(f"make_bonus_levels: {e}")
    for recipe in recipes:
        if "bonus_of" not in recipe:
            continue
        name = recipe["name"]
        file = "scenes/" + name.lower() + ".json"
        kit.write(HERE / file, bonus_level(level_recipes.scene_file(recipe["bonus_of"])[len("scenes/"):],
                                           recipe["drops"]))
        manifest["scenes"][name] = "sections/" + file
    kit.write(HERE / "manifest.json", manifest)


if __name__ == "__main__":
    main()
