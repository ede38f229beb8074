#!/usr/bin/env python3
"""Writes the giant's wardrobe: one prefab per body part (Wardrobe_Head, _Torso, _Arm, _Pelvis, _Thigh,
_Shin, _Ankle) holding the worn pieces of the shop's items, and hooks each one under its part of the
giant (content/levels/prefabs/giant.json) as a child named "Wardrobe". Run it again after the giant is
regenerated:

    python3 content/shop/make_wardrobe.py

A piece is an object named like its item, with a Wear_Item listing the places it occupies, inactive until
the catalogue has the item in use. Pieces are shells a little larger than the giant's own meshes, so the
item covers what the giant wears underneath. An item on both legs has one piece per leg, and those act
together. Coordinates are in the local frame of the part (the giant faces +z).
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
import content_kit as kit  # noqa: E402

GIANT = HERE.parent / "levels" / "prefabs" / "giant.json"

SKIN = "#f2c29b"

# Where each wardrobe hangs in the giant, by the path of the part below the giant's root.
MOUNTS = {
    "Pelvis/Torso/Head": "Wardrobe_Head",
    "Pelvis/Torso": "Wardrobe_Torso",
    "Pelvis/Torso/Arm_L": "Wardrobe_Arm",
    "Pelvis/Torso/Arm_R": "Wardrobe_Arm",
    "Pelvis": "Wardrobe_Pelvis",
    "Pelvis/Thigh_L": "Wardrobe_Thigh",
    "Pelvis/Thigh_R": "Wardrobe_Thigh",
    "Pelvis/Thigh_L/Shin_L": "Wardrobe_Shin",
    "Pelvis/Thigh_R/Shin_R": "Wardrobe_Shin",
    "Pelvis/Thigh_L/Shin_L/Ankle_L": "Wardrobe_Ankle",
    "Pelvis/Thigh_R/Shin_R/Ankle_R": "Wardrobe_Ankle",
}


def mesh(name, shape, size, colour, position=(0, 0, 0), offset=None, rotation=None, radius=None):
    fields = {} if radius is None else {"Corner_Radius": radius}
    return kit.obj(name, position=position, rotation=rotation or None,
                   components=[kit.mesh(shape, size, colour, offset=offset, **fields)])


def piece(name, places, parts):
    return {"name": name, "active": False,
            "components": [{"type": "Wear_Item", "Wear_Placements": places}], "children": parts}


def trail(name, colors, size, speed, gravity, rate=14, lifetime=0.7, shape="Circle", spin=0, direction=(0, 1, 0)):
    # Sized and paced to read from the game's cameras, a few units behind the giant: a trail the size of
    # a toe is lost on a phone.
    size *= 1.7
    return {"name": name, "position": [0, -0.07, 0.02], "components": [{
        "type": "Particle_System", "Play_On_Enable": True, "Looping": True, "Burst": 8, "Rate": 10,
        "Rate_Over_Distance": rate * 2, "Lifetime": lifetime, "Lifetime_Random": 0.4, "Speed": speed,
        "Speed_Random": 0.6, "Direction": list(direction), "Spread": 60, "Emit_Radius": 0.1, "Gravity": gravity,
        "Drag": 1.5, "Palette": colors, "End_Color": [1, 1, 1, 0], "Start_Size": size, "End_Size": size * 0.3,
        "Spin": spin, "Shape": shape, "World_Space": True, "Max_Particles": 120}]}


HAIR, UPPER, LOWER, SHOES, TATOO, FX = ["Hair"], ["Upper_Wear"], ["Lower_Wear"], ["Shoes"], ["Tatoo"], ["Foot_FX"]
SUIT = ["Upper_Wear", "Lower_Wear"]


def cap(color, height=0.2):
    # Covers the giant's own hair (a flat sphere on top of the head) and the back of the head down to the
    # nape: the game's cameras look at the giant from behind.
    return [mesh("Cap", "Sphere", (0.36, height, 0.36), color, (0, 0.23, -0.02)),
            mesh("Back", "Sphere", (0.335, 0.27, 0.22), color, (0, 0.14, -0.065))]


HEAD = [
    piece("Hair_Buzz", HAIR, [*cap("#3b2a20", 0.18)]),
    piece("Hair_Spiky", HAIR, [*cap("#f4c430")] + [
        mesh(f"Spike_{i}", "Cone", (0.08, 0.16, 0.08), "#f4c430", p, rotation=r) for i, (p, r) in enumerate([
            ((0, 0.34, 0.02), (0, 0, 0)), ((-0.09, 0.31, 0), (0, 0, 25)), ((0.09, 0.31, 0), (0, 0, -25)),
            ((0, 0.31, -0.09), (-25, 0, 0)), ((0, 0.3, 0.09), (25, 0, 0))])]),
    piece("Hair_Mohawk", HAIR, [*cap("#2b2b2b", 0.18), mesh("Crest", "Rounded_Box", (0.06, 0.16, 0.32), "#e63946",
                                                             (0, 0.33, -0.02), radius=0.03)]),
    piece("Hair_Ponytail", HAIR, [*cap("#6f4518"), mesh("Knot", "Sphere", (0.09, 0.09, 0.09), "#e76f51", (0, 0.22, -0.17)),
                                  mesh("Tail", "Capsule", (0.09, 0.24, 0.09), "#6f4518", (0, 0.1, -0.2),
                                       rotation=(20, 0, 0))]),
    piece("Hair_Afro", HAIR, [mesh("Puff", "Sphere", (0.44, 0.38, 0.44), "#2b1b12", (0, 0.24, -0.03))]),
    piece("Hair_Bun", HAIR, [*cap("#8d5524"), mesh("Bun", "Sphere", (0.15, 0.15, 0.15), "#8d5524", (0, 0.35, -0.06))]),
    piece("Hair_Long", HAIR, [*cap("#c68642"), mesh("Back", "Rounded_Box", (0.33, 0.36, 0.07), "#c68642",
                                                   (0, 0.07, -0.15), radius=0.03)]),
]


def torso_shell(color, size=(0.45, 0.48, 0.29), radius=0.1):
    return mesh("Shell", "Rounded_Box", size, color, (0, 0.2, 0), radius=radius)


TORSO = [
    piece("Shirt_Tee", UPPER, [torso_shell("#f1faee")]),
    piece("Shirt_Tank", UPPER, [torso_shell("#ffb703"), mesh("Neck", "Box", (0.16, 0.05, 0.02), SKIN, (0, 0.4, 0.145))]),
    piece("Shirt_Striped", UPPER, [torso_shell("#1d3557")] + [
        mesh(f"Stripe_{i}", "Box", (0.46, 0.035, 0.3), "#f1faee", (0, y, 0)) for i, y in enumerate((0.06, 0.2, 0.34))]),
    piece("Shirt_Hoodie", UPPER, [torso_shell("#6a4c93"), mesh("Hood", "Sphere", (0.32, 0.16, 0.2), "#6a4c93",
                                                                (0, 0.44, -0.12)),
                                  mesh("Pocket", "Box", (0.24, 0.1, 0.02), "#563d7c", (0, 0.08, 0.15))]),
    piece("Shirt_Hawaiian", UPPER, [torso_shell("#06d6a0")] + [
        mesh(f"Flower_{i}", "Sphere", (0.06, 0.06, 0.02), "#ffd166", (x, y, 0.146)) for i, (x, y) in enumerate(
            [(-0.12, 0.32), (0.08, 0.36), (-0.04, 0.2), (0.13, 0.12), (-0.11, 0.05)])]),
    piece("Jacket_Leather", UPPER, [torso_shell("#222222", (0.46, 0.49, 0.3)),
                                    mesh("Zip", "Box", (0.015, 0.44, 0.02), "#adb5bd", (0, 0.2, 0.152)),
                                    mesh("Collar_L", "Box", (0.1, 0.08, 0.03), "#111111", (-0.08, 0.4, 0.14),
                                         rotation=(0, 0, -20)),
                                    mesh("Collar_R", "Box", (0.1, 0.08, 0.03), "#111111", (0.08, 0.4, 0.14),
                                         rotation=(0, 0, 20))]),
    piece("Jacket_Puffer", UPPER, [torso_shell("#ef476f", (0.5, 0.5, 0.34), 0.16)] + [
        mesh(f"Puff_{i}", "Rounded_Box", (0.52, 0.05, 0.36), "#d62c5a", (0, y, 0), radius=0.025)
        for i, y in enumerate((0.07, 0.2, 0.33))]),
    # Suits: the torso part
    piece("Suit_Overalls", SUIT, [mesh("Bib", "Box", (0.3, 0.26, 0.02), "#457b9d", (0, 0.12, 0.145)),
                                  mesh("Strap_L", "Box", (0.05, 0.22, 0.02), "#457b9d", (-0.12, 0.32, 0.145)),
                                  mesh("Strap_R", "Box", (0.05, 0.22, 0.02), "#457b9d", (0.12, 0.32, 0.145))]),
    piece("Suit_Tuxedo", SUIT, [torso_shell("#111111"), mesh("Front", "Box", (0.14, 0.34, 0.02), "#f8f9fa",
                                                              (0, 0.24, 0.148)),
                                mesh("Bow", "Box", (0.12, 0.05, 0.03), "#d00000", (0, 0.4, 0.16))]),
    piece("Suit_Astronaut", SUIT, [torso_shell("#e9ecef", (0.5, 0.52, 0.32), 0.14),
                                   mesh("Pack", "Rounded_Box", (0.34, 0.38, 0.14), "#adb5bd", (0, 0.22, -0.22),
                                        radius=0.05),
                                   mesh("Badge", "Sphere", (0.08, 0.08, 0.02), "#1d4ed8", (-0.1, 0.32, 0.165))]),
    piece("Suit_Hero", SUIT, [torso_shell("#1d4ed8"), mesh("Emblem", "Sphere", (0.16, 0.14, 0.02), "#ffd60a",
                                                            (0, 0.27, 0.148)),
                              mesh("Belt", "Box", (0.46, 0.06, 0.3), "#ffd60a", (0, 0.01, 0))]),
]
# Tattoos on the face, in the head's frame
HEAD += [
    piece("Tatoo_Tiger", TATOO, [mesh(f"Stripe_{i}", "Box", (0.05, 0.014, 0.01), "#e85d04", (x, y, 0.156),
                                      rotation=(0, 0, r)) for i, (x, y, r) in enumerate(
        [(-0.09, 0.05, 20), (-0.09, 0.08, 10), (0.09, 0.05, -20), (0.09, 0.08, -10)])]),
    piece("Tatoo_Tribal", TATOO, [mesh("Mark_L", "Box", (0.02, 0.07, 0.01), "#1b1b1b", (-0.105, 0.08, 0.153)),
                                          mesh("Mark_R", "Box", (0.02, 0.07, 0.01), "#1b1b1b", (0.105, 0.08, 0.153))]),
]


def sleeve(color, length=0.5, width=0.14):
    # The arm runs from its shoulder (y 0.05) to the wrist (y -0.45); a sleeve starts at the shoulder.
    return mesh("Sleeve", "Capsule", (width, length, width), color, (0, 0.05 - length / 2, 0))


def sleeves(color, length=0.5, width=0.14):
    """The shoulder and a sleeve of the upper wear; a short sleeve goes over a bare arm."""
    shoulder = mesh("Shoulder", "Sphere", (0.175, 0.165, 0.175), color, (0, -0.01, 0))
    bare = [sleeve(SKIN, 0.5, 0.135)] if length < 0.5 else []
    return bare + [shoulder, sleeve(color, length, width)]


ARM = [
    piece("Shirt_Tee", UPPER, sleeves("#f1faee", 0.2)),
    piece("Shirt_Tank", UPPER, sleeves(SKIN, 0.2)),
    piece("Shirt_Striped", UPPER, sleeves("#1d3557") + [
        mesh(f"Stripe_{i}", "Cylinder", (0.15, 0.03, 0.15), "#f1faee", (0, y, 0)) for i, y in enumerate((-0.1, -0.24))]),
    piece("Shirt_Hoodie", UPPER, sleeves("#6a4c93")),
    piece("Shirt_Hawaiian", UPPER, sleeves("#06d6a0", 0.22)),
    piece("Jacket_Leather", UPPER, sleeves("#222222", 0.5, 0.145)),
    piece("Jacket_Puffer", UPPER, sleeves("#ef476f", 0.5, 0.17)),
    piece("Suit_Overalls", SUIT, sleeves("#f1faee", 0.22)),
    piece("Suit_Tuxedo", SUIT, sleeves("#111111")),
    piece("Suit_Astronaut", SUIT, sleeves("#e9ecef", 0.5, 0.16)),
    piece("Suit_Hero", SUIT, sleeves("#1d4ed8")),
    # Tattoos on the forearm, on its back and round it (the game's cameras see the giant from behind); they
    # stand proud of the thickest sleeve, like a patch.
    piece("Tatoo_Stripes", TATOO, [mesh(f"Ring_{i}", "Cylinder", (0.185, 0.03, 0.185), "#1b1b1b", (0, y, 0))
                                   for i, y in enumerate((-0.26, -0.31, -0.36))]),
    piece("Tatoo_Dots", TATOO, [mesh(f"Dot_{i}", "Sphere", (0.045, 0.045, 0.03), "#7209b7", (x, y, -0.08))
                                for i, (x, y) in enumerate([(0, -0.25), (0.03, -0.3), (-0.03, -0.33), (0, -0.38)])]),
    piece("Tatoo_Flames", TATOO, [mesh(f"Flame_{i}", "Cone", (0.05, 0.15, 0.025), c, (x, -0.3, -0.08))
                                  for i, (x, c) in enumerate([(-0.035, "#f48c06"), (0, "#d00000"), (0.035, "#faa307")])]),
    piece("Tatoo_Tiger", TATOO, [mesh(f"Stripe_{i}", "Box", (0.1, 0.024, 0.02), "#e85d04", (0, y, -0.08),
                                      rotation=(0, 0, r)) for i, (y, r) in enumerate([(-0.25, 18), (-0.31, -18),
                                                                                      (-0.37, 18)])]),
    piece("Tatoo_Tribal", TATOO, [mesh("Band", "Cylinder", (0.185, 0.045, 0.185), "#1b1b1b", (0, -0.27, 0)),
                                  mesh("Spike", "Cone", (0.05, 0.12, 0.025), "#1b1b1b", (0, -0.35, -0.08),
                                       rotation=(180, 0, 0))]),
]


def hips(color):
    return mesh("Hips", "Rounded_Box", (0.4, 0.22, 0.26), color, (0, 0.02, 0), radius=0.08)


PELVIS = [
    piece("Pants_Jeans", LOWER, [hips("#3a5a98")]),
    piece("Pants_Shorts", LOWER, [hips("#f4a261")]),
    piece("Pants_Track", LOWER, [hips("#2a9d8f")]),
    piece("Pants_Cargo", LOWER, [hips("#6b705c")]),
    piece("Skirt_Kilt", LOWER, [mesh("Skirt", "Cylinder", (0.46, 0.3, 0.32), "#c1121f", (0, -0.06, 0)),
                                mesh("Check", "Cylinder", (0.465, 0.04, 0.325), "#1b4332", (0, -0.06, 0))]),
    piece("Pants_Camo", LOWER, [hips("#4f772d")]),
    piece("Pants_Gold", LOWER, [hips("#ffc83d")]),
    piece("Suit_Overalls", SUIT, [hips("#457b9d")]),
    piece("Suit_Tuxedo", SUIT, [hips("#111111")]),
    piece("Suit_Astronaut", SUIT, [hips("#e9ecef")]),
    piece("Suit_Hero", SUIT, [hips("#d00000")]),
]


def leg(color, width, length=0.47, top=0.02):
    return mesh("Leg", "Capsule", (width, length, width), color, (0, top - length / 2, 0))


THIGH = [
    piece("Pants_Jeans", LOWER, [leg("#3a5a98", 0.205, 0.49, 0.035)]),
    piece("Pants_Shorts", LOWER, [leg(SKIN, 0.195, 0.49, 0.035), leg("#f4a261", 0.215, 0.27, 0.035)]),
    piece("Pants_Track", LOWER, [leg("#2a9d8f", 0.205, 0.49, 0.035), mesh("Stripe", "Box", (0.012, 0.44, 0.05), "#f1faee",
                                                             (0.105, -0.21, 0))]),
    piece("Pants_Cargo", LOWER, [leg("#6b705c", 0.21, 0.49, 0.035), mesh("Pocket", "Box", (0.03, 0.1, 0.09), "#585c4c",
                                                            (0.11, -0.24, 0))]),
    piece("Skirt_Kilt", LOWER, [leg(SKIN, 0.195, 0.49, 0.035)]),
    piece("Pants_Camo", LOWER, [leg("#4f772d", 0.205, 0.49, 0.035)] + [
        mesh(f"Blotch_{i}", "Sphere", (0.07, 0.09, 0.05), "#283618", (x, y, z))
        for i, (x, y, z) in enumerate([(0.05, -0.1, 0.08), (-0.05, -0.27, 0.075), (0.03, -0.36, -0.085)])]),
    piece("Pants_Gold", LOWER, [leg("#ffc83d", 0.21, 0.49, 0.035)]),
    piece("Suit_Overalls", SUIT, [leg("#457b9d", 0.21, 0.49, 0.035)]),
    piece("Suit_Tuxedo", SUIT, [leg("#111111", 0.205, 0.49, 0.035)]),
    piece("Suit_Astronaut", SUIT, [leg("#e9ecef", 0.23, 0.49, 0.035)]),
    piece("Suit_Hero", SUIT, [leg("#d00000", 0.205, 0.49, 0.035)]),
]

SHIN = [
    piece("Pants_Jeans", LOWER, [leg("#3a5a98", 0.167, 0.47, 0.025)]),
    piece("Pants_Shorts", LOWER, [leg(SKIN, 0.162, 0.47, 0.025)]),
    piece("Pants_Track", LOWER, [leg("#2a9d8f", 0.167, 0.47, 0.025)]),
    piece("Pants_Cargo", LOWER, [leg("#6b705c", 0.172, 0.47, 0.025)]),
    piece("Skirt_Kilt", LOWER, [leg(SKIN, 0.162, 0.47, 0.025), leg("#f1faee", 0.172, 0.2, -0.24)]),
    piece("Pants_Camo", LOWER, [leg("#4f772d", 0.167, 0.47, 0.025)]),
    piece("Pants_Gold", LOWER, [leg("#ffc83d", 0.172, 0.47, 0.025)]),
    piece("Suit_Overalls", SUIT, [leg("#457b9d", 0.172, 0.47, 0.025)]),
    piece("Suit_Tuxedo", SUIT, [leg("#111111", 0.167, 0.47, 0.025)]),
    piece("Suit_Astronaut", SUIT, [leg("#e9ecef", 0.192, 0.47, 0.025)]),
    piece("Suit_Hero", SUIT, [leg("#d00000", 0.167, 0.47, 0.025)]),
]


def shoe(color, size=(0.165, 0.12, 0.32), y=-0.035):
    # Over the giant's own shoe and its sole (0.15 by 0.1 by 0.3, its bottom 0.0925 below the ankle).
    return mesh("Shoe", "Rounded_Box", size, color, (0, y, 0.045), radius=0.045)


ANKLE = [
    piece("Shoes_Sneakers", SHOES, [shoe("#f8f9fa"), mesh("Sole", "Box", (0.17, 0.03, 0.325), "#e63946",
                                                          (0, -0.088, 0.045))]),
    piece("Shoes_Flipflops", SHOES, [shoe(SKIN, (0.16, 0.11, 0.315)), mesh("Sole", "Box", (0.18, 0.035, 0.335),
                                                                            "#ff006e", (0, -0.095, 0.045)),
                                     mesh("Strap", "Box", (0.165, 0.025, 0.035), "#ff006e", (0, -0.02, 0.11))]),
    piece("Shoes_Boots", SHOES, [shoe("#7f5539", (0.175, 0.23, 0.33), 0.01)]),
    piece("Shoes_High_Tops", SHOES, [shoe("#e63946", (0.175, 0.18, 0.33), -0.01),
                                     mesh("Sole", "Box", (0.18, 0.035, 0.335), "#f8f9fa", (0, -0.09, 0.045))]),
    piece("Shoes_Rollers", SHOES, [shoe("#8338ec")] + [
        mesh(f"Wheel_{i}", "Sphere", (0.07, 0.07, 0.07), "#ffbe0b", (x, -0.115, z))
        for i, (x, z) in enumerate([(-0.05, -0.07), (0.05, -0.07), (-0.05, 0.16), (0.05, 0.16)])]),
    piece("FX_Dust", FX, [trail("Trail", ["#b08968", "#ddb892", "#7f5539"], 0.12, 0.8, 2, shape="Square", spin=90)]),
    piece("FX_Sparkles", FX, [trail("Trail", ["#fff3b0", "#ffd60a", "#ffffff"], 0.07, 1.6, 1.5, rate=20, spin=180)]),
    piece("FX_Hearts", FX, [trail("Trail", ["#ff4d6d", "#ff8fa3", "#c9184a"], 0.1, 1.0, -0.8, lifetime=1.0)]),
    piece("FX_Fire", FX, [trail("Trail", ["#ffba08", "#f48c06", "#dc2f02"], 0.13, 1.2, -2.5, rate=24, lifetime=0.5)]),
    piece("FX_Rainbow", FX, [trail("Trail", ["#e63946", "#f4a261", "#ffd60a", "#2a9d8f", "#457b9d", "#7209b7"],
                                   0.1, 0.9, 0.5, rate=22, lifetime=0.9)]),
]

WARDROBES = {"Wardrobe_Head": HEAD, "Wardrobe_Torso": TORSO, "Wardrobe_Arm": ARM, "Wardrobe_Pelvis": PELVIS,
             "Wardrobe_Thigh": THIGH, "Wardrobe_Shin": SHIN, "Wardrobe_Ankle": ANKLE}


def on_character_layer(o):
    """Every piece is drawn on the giant's own layer (the shop's view draws it and nothing of the level)."""
    o["layer"] = "Character"
    for child in o.get("children", []):
        on_character_layer(child)
    return o


def find(obj, path):
    for name in path.split("/"):
        obj = next((c for c in obj.get("children", []) if c.get("name") == name), None)
        if obj is None:
            return None
    return obj


def hook_into_giant():
    if not GIANT.exists():
        print("no giant at", GIANT, "- wardrobes written, not hooked")
        return
    giant = kit.read(GIANT)
    for path, prefab in MOUNTS.items():
        part = find(giant, path)
        if part is None:
            raise SystemExit(f"giant.json has no part {path} for {prefab}")
        children = [c for c in part.get("children", []) if not str(c.get("prefab", "")).startswith("Wardrobe_")]
        children.append({"prefab": prefab, "name": "Wardrobe"})
        part["children"] = children
    kit.write(GIANT, giant)


def main():
    prefabs = {}
    for name, pieces in WARDROBES.items():
        file = name.lower() + ".json"
        kit.write(HERE / file, {"name": name, "children": [on_character_layer(p) for p in pieces]})
        prefabs[name] = "shop/" + file
    kit.update_manifest(HERE / "manifest.json", prefabs=prefabs)
    hook_into_giant()
    names = sorted({p["name"] for pieces in WARDROBES.values() for p in pieces})
    print(len(names), "items have pieces")


if __name__ == "__main__":
    main()
