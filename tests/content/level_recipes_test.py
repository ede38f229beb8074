#!/usr/bin/env python3
"""The levels stay as tuned: each is made from its own line of content/levels/levels.json, so a new prop type,
a new level, a pool or one level's recipe changes only the levels that use them, and what a designer pinned
survives every regeneration. Each case regenerates a scratch copy of content/ and tools/ and compares it with
the committed levels.

    python3 tests/content/level_recipes_test.py
"""
import filecmp
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENES = Path("content/levels/scenes")
BONUS_SCENES = Path("content/sections/scenes")
# A prop type as a designer adds one, put in beside the others.
NEW_PROP = '''add_prop("Prop_Kiosk", 7, "Squash_Wood", (0.2, 0.2, 0.2),
         [part("Booth", "Box", [0.2, 0.16, 0.2], "#2a9d8f", 0.08)], ["#2a9d8f", "#ffffff"])
'''
PROPS_END = "\n# Hazards: "


class Scratch:
    """A copy of the tree's content and tools to edit and regenerate."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()  # removed with the case's last reference
        self.root = Path(self.dir.name)
        for folder in ("content", "tools"):
            shutil.copytree(ROOT / folder, self.root / folder, ignore=shutil.ignore_patterns("__pycache__"))
        self.levels_file = self.root / "content/levels/levels.json"
        self.levels = json.loads(self.levels_file.read_text())

    def new_name(self):
        """A level name the file does not use yet (a designer may have added level 21 already)."""
        taken = {line["name"] for line in self.levels["levels"]}
        return next(f"Level_{n:02d}" for n in range(21, 100) if f"Level_{n:02d}" not in taken)

    def line(self, name):
        return next(line for line in self.levels["levels"] if line["name"] == name)

    def add_prop_type(self):
        generator = self.root / "tools/generate_levels.py"
        text = generator.read_text()
        assert PROPS_END in text, "the generator's props no longer end before its hazards"
        generator.write_text(text.replace(PROPS_END, "\n" + NEW_PROP + PROPS_END, 1))

    def run(self, *script):
        self.levels_file.write_text(json.dumps(self.levels, indent=1))
        return subprocess.run([sys.executable, *script], cwd=self.root, capture_output=True, text=True)

    def regenerate(self):
        for script in ("tools/generate_levels.py", "content/sections/make_bonus_levels.py"):
            done = self.run(script)
            if done.returncode != 0:
                raise AssertionError(f"{script}: {done.stderr}")

    def changed(self):
        """The shipped scenes whose file is no longer the committed one."""
        out = []
        for folder in (SCENES, BONUS_SCENES):
            for committed in sorted((ROOT / folder).glob("*.json")):
                if not filecmp.cmp(committed, self.root / folder / committed.name, shallow=False):
                    out.append(committed.stem)
        return out

    def scene(self, name):
        return json.loads((self.root / SCENES / f"{name.lower()}.json").read_text())

    def level_lists(self):
        game = json.loads((self.root / "content/game/game.json").read_text())
        control = next(o for o in game["objects"] if o["name"] == "Game_Control")
        return [c["components"][0]["Levels"] for c in control["children"] if c["name"].startswith("Level_List_")]


def crushables(scene):
    root = next(o for o in scene["objects"] if o["name"] == "Level_Control")
    return next(c for c in root["children"] if c["name"] == "Crushables")["children"]


class Levels_Stay_As_Tuned(unittest.TestCase):
    def test_edits_change_only_the_levels_that_use_them(self):
        def new_prop_and_level(s):
            s.add_prop_type()
            s.levels["pools"]["Small_Market"] = ["Prop_Kiosk", "Prop_Car"]
            s.levels["levels"].append({"name": s.new_name(), "lists": [1], "difficulty": 0.5, "seed": 91021,
                                       "jackpot_seed": 97021, "theme": "Town", "camera": "Cam_00",
                                       "small": "Small_Market"})

        def gentle_pool_grows(s):
            s.levels["pools"]["Gentle_Hazards"] += ["Hazard_Oil_Slick", "Hazard_Spike_Trap"]

        def one_seed(s):
            s.line("Level_09")["seed"] = 5009

        cases = [
            ("a new prop type", lambda s: s.add_prop_type(), set()),
            ("a new prop type and a new level that uses it", new_prop_and_level, set()),
            # Levels 1 to 4 draw their hazards from the gentle pool; the first bonus level is level 4's copy.
            ("hazards added to the gentle pool", gentle_pool_grows,
             {"level_01", "level_02", "level_03", "level_04", "bonus_level_01"}),
            ("another seed for level 9", one_seed, {"level_09", "bonus_level_02"}),
        ]
        for what, edit, users in cases:
            with self.subTest(what):
                s = Scratch()
                edit(s)
                s.regenerate()
                changed = set(s.changed())
                self.assertLessEqual(changed, users, "levels that do not use what changed")
                self.assertEqual(bool(changed), bool(users), "the levels that use it changed")

    def test_a_new_level_is_one_line_and_joins_the_lists_it_names(self):
        s = Scratch()
        before = s.level_lists()
        name = s.new_name()
        s.levels["levels"].append(dict(s.line("Level_20"), name=name, lists=[0, 1], seed=91021, jackpot_seed=97021))
        s.regenerate()
        self.assertEqual(s.changed(), [])
        self.assertTrue((s.root / SCENES / f"{name.lower()}.json").exists())
        manifest = json.loads((s.root / "content/levels/manifest.json").read_text())
        self.assertEqual(manifest["scenes"][name], f"levels/scenes/{name.lower()}.json")
        self.assertEqual(s.level_lists(), [before[0] + [name], before[1] + [name], before[2]])


class Pinned_Places(unittest.TestCase):
    PINS = [{"prefab": "Prop_House", "z": 6.0, "rotation": 180, "name": "Mayors_House", "coins": 12},
            {"prefab": "Hazard_Spike_Trap", "z": 9.0},
            {"prefab": "Scenery_Palm_1", "x": -1.6, "z": 7.5}]

    def test_pins_are_kept_by_every_regeneration_and_the_generator_keeps_clear_of_them(self):
        s = Scratch()
        s.line("Level_07")["pins"] = self.PINS
        s.regenerate()
        self.assertEqual(s.changed(), ["level_07"])
        scene = s.scene("Level_07")
        objects = {o["name"]: o for o in crushables(scene)}
        house, spikes = objects["Mayors_House"], objects["Spike_Trap_Pinned_1"]
        self.assertEqual(house["position"], [0, 0, 6.0])
        self.assertEqual(house["rotation"], [0, 180, 0])
        self.assertEqual(house["components"], [{"type": "Crush_Object", "Coins": 12}])
        self.assertEqual(spikes["position"], [0, 0, 9.0])
        palm = next(o for o in scene["objects"] if o.get("prefab") == "Scenery_Palm_1")
        self.assertEqual(palm["position"][::2], [-1.6, 7.5])
        rows = next(o for o in scene["objects"] if o["name"] == "Scenery")["components"][0]
        self.assertEqual(rows["Keep_Clear"], [{"X": -1.6, "Z": 7.5, "Reach": 0.3}])
        # Nothing generated stands over a pin: props keep a little room, hazards a foot's room.
        for o in crushables(scene):
            if o["name"] in ("Mayors_House", "Spike_Trap_Pinned_1") or o["name"].startswith("Jackpot_"):
                continue
            z = o["position"][2]
            self.assertFalse(5.7 < z < 6.3, f"{o['name']} at {z} stands in the pinned house")
            self.assertFalse(8.6 < z < 9.4, f"{o['name']} at {z} stands in the pinned spike trap")
        # Regenerated again, the tree is what its generators write: the check accepts the pins.
        check = s.run("tools/make_content.py", "--check")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


class Faults_Name_The_File_And_The_Key(unittest.TestCase):
    def test_a_faulty_recipe_stops_the_generator_and_says_where(self):
        def set_key(level, key, value):
            return lambda s: s.line(level).__setitem__(key, value)

        cases = [
            ("a pool names no prop", lambda s: s.levels["pools"]["Small"].append("Prop_Kiosk"),
             "pools.Small: Prop_Kiosk is no prop or hazard"),
            ("a level names no pool", set_key("Level_05", "small", "Tiny"), "(Level_05): \"small\": Tiny is no pool"),
            ("a difficulty past 1", set_key("Level_05", "difficulty", "25/19"), "(Level_05): \"difficulty\""),
            ("no seed", lambda s: s.line("Level_05").pop("seed"), "(Level_05): \"seed\" is missing"),
            ("a list the game lacks", set_key("Level_05", "lists", [3]), "(Level_05): \"lists\""),
            ("a level named twice", set_key("Level_05", "name", "Level_04"), "Level_04 is named twice"),
            ("a pin on the jackpot", set_key("Level_05", "pins", [{"prefab": "Prop_Car", "z": 2.1}]),
             "Level_05: pins: Car_Pinned_1 at z 2.1 stands in"),
            ("two pinned hazards a foot apart", set_key("Level_05", "pins", [
                {"prefab": "Hazard_Mine", "z": 8.0}, {"prefab": "Hazard_Mine", "z": 8.4}]),
             "Level_05: no room for a foot between the hazards"),
        ]
        for what, edit, expected in cases:
            with self.subTest(what):
                s = Scratch()
                edit(s)
                done = s.run("tools/generate_levels.py")
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("content/levels/levels.json", done.stderr)
                self.assertIn(expected, done.stderr)
                self.assertEqual(s.changed(), [], "a faulty recipe writes no level")


if __name__ == "__main__":
    unittest.main()
