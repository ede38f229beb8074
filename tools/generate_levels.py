#!/usr/bin/env python3
"""Writes the play content: the giant, the props and hazards, the finish blocks, the camera rig and
the level scenes (content/levels/). Edit this and run it again, or edit the JSON by hand: the game
reads only the JSON.

Scale: the giant's pelvis stands 0.98 above the ground and a stride carries a foot at most 1.0 ahead
of the other, so a town fits under his shoe: cars a third of a unit long, houses waist-low at most.
He walks along x = 0, so everything he can crush lies on that line.
"""
import math
import os
import random
import subprocess
import sys
from pathlib import Path

import content_kit as kit
import level_recipes
import level_world

OUT = os.path.join(kit.CONTENT, "levels")

FOOT_LENGTH = 0.26        # the foot trigger along z
SAFE_MARGIN = 0.05        # kept clear between a foot and a hazard
MAX_STRIDE = 1.0


obj, mesh, box_collider, clip = kit.obj, kit.mesh, kit.box_collider, kit.clip


def squash(shape, size, color, offset=None, **fields):
    return mesh(shape, size, color, shadow=True, kind="Skinned_Mesh_Renderer", offset=offset, **fields)


def burst(colors, count=18, speed=1.6, size=0.06, gravity=4.0, name="Burst", y=0.1, lifetime=0.7, shape="Square"):
    return obj(name, position=[0, y, 0], components=[{
        "type": "Particle_System", "Burst": count, "Lifetime": lifetime, "Speed": speed, "Spread": 70,
        "Gravity": gravity, "Drag": 1.0, "Palette": [kit.color(c) for c in colors], "End_Color": [1, 1, 1, 0],
        "Start_Size": size, "End_Size": size * 0.4, "Spin": 240, "Shape": shape, "Emit_Radius": 0.05}])


def write(relative, data):
    kit.write(os.path.join(OUT, relative), data)


# ---------------------------------------------------------------- the giant
SKIN, SHIRT, JEANS, SHOE, SOLE, HAIR = "#f2c29b", "#ff6b4a", "#3f5f9e", "#2d2a32", "#f1faee", "#5a3a22"
TEMPORARY_WEAR = {  # item name: (placement, mesh builder on the head / torso / shins)
    "Crown": "Hair", "Viking_Helmet": "Hair", "Superhero_Cape": "Upper_Wear", "Gold_Boots": "Shoes"}


# Joint limits (twist about x from the standing pose: negative swings the part forward; then the two swings).
# They hold every pose of the walk, so a fall starts from the pose it was in: a hip swings 100 forward and 45
# back, a knee bends 150 and straightens a little past the standing pose.
BODY_LIMITS = (-30, 60, 35, 35)
HIP_LIMITS = (-100, 45, 35, 35)
KNEE_LIMITS = (-10, 150, 20, 20)
RAGDOLL_LAYER = "Ragdoll"  # lies down through the crushed props under it (the giant's own Physics_Settings)
# What the giant draws that has no collider: the shop's view of him draws this layer and his ragdoll's, and
# nothing of the level.
CHARACTER_LAYER = "Character"
COLLIDERS = ("Box_Collider", "Sphere_Collider", "Capsule_Collider")


def on_character_layer(o):
    """Every drawn part without a collider, below `o`, goes to the character's layer (physics never sees it)."""
    types = {c.get("type") for c in o.get("components", [])}
    if "layer" not in o and types & {"Mesh_Renderer", "Particle_System"} and not types & set(COLLIDERS):
        o["layer"] = CHARACTER_LAYER
    for child in o.get("children", []):
        on_character_layer(child)
    return o


def ragdoll(mass, collider, connected=None, anchor=(0, 0, 0), axis=(1, 0, 0), limits=BODY_LIMITS):
    c = [{"type": "Rigidbody", "Mass": mass, "Is_Kinematic": True}, collider]
    if connected:
        low, high, swing_1, swing_2 = limits
        c.append({"type": "Character_Joint", "Connected_Body": connected, "Anchor": list(anchor), "Axis": list(axis),
                  "Low_Twist_Limit": low, "High_Twist_Limit": high, "Swing_1_Limit": swing_1,
                  "Swing_2_Limit": swing_2})
    return c


def leg(side):
    s = -1 if side == "L" else 1
    shoe_children = [
        # Big friendly shoes with a pale sole: the lifted foot reads against the road from far behind.
        obj("Shoe", position=[0, -0.035, 0.045], components=[mesh("Rounded_Box", [0.15, 0.1, 0.3], SHOE, shadow=True,
                                                                  Corner_Radius=0.045)],
            children=[obj("Sole", position=[0, -0.045, 0], components=[mesh("Box", [0.152, 0.025, 0.302], SOLE)])]),
        # A pair in two pieces: the right one takes no place of its own, so a crush that puts the boots on (each
        # piece hiding every piece of its places first) leaves both on; the left one's place hides other shoes.
        obj("Gold_Boots", active=False,
            components=[{"type": "Wear_Item", "Wear_Placements": ["Shoes"] if side == "L" else []}], children=[
            obj("Boot", position=[0, 0.0, 0.04], components=[mesh("Rounded_Box", [0.15, 0.16, 0.29], "#ffc83d",
                                                                 shadow=True, Corner_Radius=0.05)])]),
    ]
    ankle = obj(f"Ankle_{side}", position=[0, -0.42, 0], children=shoe_children)
    shin = obj(f"Shin_{side}", position=[0, -0.42, -0.04],
               components=[mesh("Capsule", [0.15, 0.46, 0.15], JEANS, offset=[0, -0.21, 0])] +
               ragdoll(4, {"type": "Capsule_Collider", "Radius": 0.065, "Height": 0.44, "Center": [0, -0.21, 0]},
                       f"Pelvis/Thigh_{side}", (0, 0, 0), limits=KNEE_LIMITS),
               children=[ankle], layer=RAGDOLL_LAYER)
    thigh = obj(f"Thigh_{side}", position=[s * 0.1, -0.05, 0.0],
                components=[mesh("Capsule", [0.185, 0.48, 0.185], JEANS, offset=[0, -0.21, 0])] +
                ragdoll(6, {"type": "Capsule_Collider", "Radius": 0.08, "Height": 0.46, "Center": [0, -0.21, 0]},
                        "Pelvis", (0, 0, 0), limits=HIP_LIMITS) +
                [{"type": "Limb_Solver", "Bones": [f"Pelvis/Thigh_{side}", f"Pelvis/Thigh_{side}/Shin_{side}",
                                                   f"Pelvis/Thigh_{side}/Shin_{side}/Ankle_{side}"],
                  "Target": f"Foot_{side}", "Pole": f"Pelvis/Knee_Pole_{side}", "Iterations": 16,
                  "Tip_Takes_Target_Rotation": True}],  # the shoe lands sole-flat, not with the shin's lean
                children=[shin], layer=RAGDOLL_LAYER)
    return thigh


def arm(side):
    s = -1 if side == "L" else 1
    return obj(f"Arm_{side}", position=[s * 0.27, 0.2, 0], rotation=[0, 0, s * 10],
               components=[mesh("Capsule", [0.125, 0.5, 0.125], SHIRT, offset=[0, -0.2, 0])] +
               ragdoll(2, {"type": "Capsule_Collider", "Radius": 0.055, "Height": 0.52, "Center": [0, -0.22, 0]},
                       "Pelvis/Torso", (0, 0, 0)),
               children=[obj("Shoulder", position=[0, -0.01, 0], components=[mesh("Sphere", [0.16, 0.15, 0.16], SHIRT)]),
                         obj("Hand", position=[0, -0.49, 0], components=[mesh("Sphere", [0.14, 0.15, 0.13], SKIN)])],
               layer=RAGDOLL_LAYER)


def head():
    return obj("Head", position=[0, 0.42, 0],
               components=[mesh("Sphere", [0.32, 0.33, 0.31], SKIN, offset=[0, 0.1, 0])] +
               ragdoll(3, {"type": "Sphere_Collider", "Radius": 0.15, "Center": [0, 0.1, 0]}, "Pelvis/Torso"),
               children=[
                   obj("Eye_L", position=[-0.065, 0.13, 0.146], components=[mesh("Sphere", [0.05, 0.06, 0.03], "#222222")]),
                   obj("Eye_R", position=[0.065, 0.13, 0.146], components=[mesh("Sphere", [0.05, 0.06, 0.03], "#222222")]),
                   obj("Brow", position=[0, 0.19, 0.146], components=[mesh("Box", [0.16, 0.025, 0.02], HAIR)]),
                   # A friendly face for the home camera: nose, rosy cheeks and a smile.
                   obj("Nose", position=[0, 0.09, 0.157], components=[mesh("Sphere", [0.045, 0.04, 0.04], "#e8a882")]),
                   obj("Cheek_L", position=[-0.1, 0.07, 0.126], components=[mesh("Sphere", [0.05, 0.035, 0.02], "#f49c9c")]),
                   obj("Cheek_R", position=[0.1, 0.07, 0.126], components=[mesh("Sphere", [0.05, 0.035, 0.02], "#f49c9c")]),
                   obj("Smile", position=[0, 0.035, 0.144], rotation=[0, 0, 90],
                       components=[mesh("Capsule", [0.022, 0.08, 0.022], "#8c2f39")]),
                   # Ears and a neck: from behind, the camera's usual side, the head reads as a head.
                   obj("Ear_L", position=[-0.158, 0.1, -0.01], components=[mesh("Sphere", [0.05, 0.09, 0.07], SKIN)]),
                   obj("Ear_R", position=[0.158, 0.1, -0.01], components=[mesh("Sphere", [0.05, 0.09, 0.07], SKIN)]),
                   obj("Neck", position=[0, -0.01, -0.01], components=[mesh("Cylinder", [0.14, 0.1, 0.14], SKIN)]),
                   obj("Hair", position=[0, 0.23, -0.02], components=[mesh("Sphere", [0.34, 0.17, 0.34], HAIR)]),
                   obj("Crown", active=False, components=[{"type": "Wear_Item", "Wear_Placements": ["Hair"]}], children=[
                       obj("Band", position=[0, 0.3, 0], components=[mesh("Cylinder", [0.26, 0.08, 0.26], "#ffc83d",
                                                                          shadow=True)]),
                       obj("Jewel", position=[0, 0.32, 0.13], components=[mesh("Sphere", [0.05, 0.05, 0.05], "#e0245e",
                                                                                Unlit=True)])]),
                   obj("Viking_Helmet", active=False, components=[{"type": "Wear_Item", "Wear_Placements": ["Hair"]}],
                       children=[
                           obj("Dome", position=[0, 0.24, 0], components=[mesh("Sphere", [0.35, 0.22, 0.35], "#9aa5b1")]),
                           obj("Horn_L", position=[-0.18, 0.3, 0], rotation=[0, 0, 35],
                               components=[mesh("Cone", [0.07, 0.18, 0.07], "#fff3d6")]),
                           obj("Horn_R", position=[0.18, 0.3, 0], rotation=[0, 0, -35],
                               components=[mesh("Cone", [0.07, 0.18, 0.07], "#fff3d6")])]),
               ], layer=RAGDOLL_LAYER)


def character():
    torso = obj("Torso", position=[0, 0.08, 0],
                components=[mesh("Rounded_Box", [0.42, 0.46, 0.26], SHIRT, shadow=True, offset=[0, 0.2, 0],
                                 Corner_Radius=0.08)] +
                ragdoll(10, box_collider([0.42, 0.46, 0.26], (0, 0.2, 0)), "Pelvis", (0, 0, 0)),
                children=[head(), arm("L"), arm("R"),
                          obj("Belt", position=[0, 0.0, 0], components=[mesh("Box", [0.43, 0.05, 0.27], "#3b2a20")]),
                          obj("Superhero_Cape", active=False,
                              components=[{"type": "Wear_Item", "Wear_Placements": ["Upper_Wear"]}], children=[
                                  obj("Cloth", position=[0, 0.12, -0.16], rotation=[-8, 0, 0],
                                      components=[mesh("Box", [0.4, 0.62, 0.025], "#d7263d", shadow=True)])])],
                layer=RAGDOLL_LAYER)
    pelvis = obj("Pelvis", position=[0, 0.98, 0],
                 components=[mesh("Rounded_Box", [0.38, 0.2, 0.24], JEANS, offset=[0, 0.02, 0], Corner_Radius=0.06)] +
                 ragdoll(12, box_collider([0.38, 0.2, 0.24])),
                 children=[torso, leg("L"), leg("R"),
                           obj("Knee_Pole_L", position=[-0.12, -0.45, 1.2]),
                           obj("Knee_Pole_R", position=[0.12, -0.45, 1.2])],
                 layer=RAGDOLL_LAYER)

    def foot_target(side):
        s = -1 if side == "L" else 1
        return obj(f"Foot_{side}", position=[s * 0.08, 0.09, 0], components=[
            box_collider([0.14, 0.2, FOOT_LENGTH], (0, -0.03, 0.03), trigger=True),
            {"type": "Foot_Trigger", "Trigger": f"Foot_{side}"}])

    ragdoll_bodies = ["Pelvis", "Pelvis/Torso", "Pelvis/Torso/Head", "Pelvis/Torso/Arm_L", "Pelvis/Torso/Arm_R",
                      "Pelvis/Thigh_L", "Pelvis/Thigh_L/Shin_L", "Pelvis/Thigh_R", "Pelvis/Thigh_R/Shin_R"]
    splash = lambda side, index: obj(f"Step_Dust_{side}", position=[0, -0.08, 0.04], components=[
        {"type": "Foot_Splash_Control", "Step_Index": index, "Sound_FX": "Splash_01"},
        {"type": "Particle_System", "Burst": 14, "Lifetime": 0.5, "Speed": 0.9, "Spread": 80,
         "Direction": [0, 1, 0], "Gravity": 1.5, "Drag": 2.0, "Start_Color": kit.color("#e9dcc3", 0.9),
         "End_Color": kit.color("#e9dcc3", 0), "Start_Size": 0.09, "End_Size": 0.2, "Emit_Radius": 0.1}])
    root = obj("Giant", components=[
        {"type": "Character_Control", "Foot_List": ["Foot_L", "Foot_R"], "Pelvis": "Pelvis",
         "Ragdoll_Bodies": ragdoll_bodies, "Camera_Target": "Camera_Target"},
        {"type": "Wearing_Control"},
        {"type": "Physics_Settings", "Ignored_Layer_Pairs": [{"First": RAGDOLL_LAYER, "Second": "Crush_Object"}]}],
        children=[obj("Camera_Target", position=[0, 0.98, 0]),
                  foot_target("L"), foot_target("R"), pelvis])
    # Dust puffs at every landing, one per foot, carried by the foot targets.
    root["children"][1]["children"] = [splash("L", "Left")]
    root["children"][2]["children"] = [splash("R", "Right")]
    return on_character_layer(root)


# ---------------------------------------------------------------- props
# name: (coins, sound, footprint along z, builder). Footprints are what the bot and the level checks read.
def prop(name, coins, sound, size, parts, colors, wear="", extra_children=()):
    """A crushable: a box collider over its footprint, squashing parts, a burst of debris."""
    w, h, d = size
    return obj(name, components=[
        {"type": "Crush_Object", "Coins": coins, "Sound_FX": sound, "Wear_Item": wear},
        box_collider([w, h, d], (0, h / 2, 0))],
        children=parts + [burst(colors, y=h * 0.6), dust(w, d)] + list(extra_children))


def dust(width, depth):
    """A puff of dust at the foot of a crush, wider than the prop, that hangs a moment."""
    return obj("Dust", position=[0, 0.03, 0], components=[{
        "type": "Particle_System", "Burst": 14, "Lifetime": 0.8, "Lifetime_Random": 0.3, "Speed": 0.9,
        "Speed_Random": 0.5, "Spread": 88, "Direction": [0, 1, 0], "Gravity": 0.4, "Drag": 3.0,
        "Emit_Radius": round(max(width, depth) * 0.5, 3), "Start_Color": kit.color("#efe6d2", 0.85),
        "End_Color": kit.color("#efe6d2", 0), "Start_Size": 0.12, "End_Size": 0.34}])


def part(name, shape, size, color, y, x=0.0, z=0.0, **fields):
    return obj(name, position=[x, 0, z], components=[squash(shape, size, color, offset=[0, y, 0], **fields)])


PROPS = {}


def add_prop(name, coins, sound, size, parts, colors, wear=""):
    PROPS[name] = {"coins": coins, "size": size,
                   "json": prop(name, coins, sound, size, parts, colors, wear)}


add_prop("Prop_Car", 5, "Squash_Metal", (0.16, 0.1, 0.32),
         [part("Body", "Rounded_Box", [0.16, 0.06, 0.32], "#e63946", 0.045, Corner_Radius=0.02),
          part("Cabin", "Rounded_Box", [0.13, 0.05, 0.16], "#bde0fe", 0.1, z=-0.02, Corner_Radius=0.02)],
         ["#e63946", "#bde0fe", "#333333"])
add_prop("Prop_Taxi", 8, "Squash_Metal", (0.16, 0.1, 0.34),
         [part("Body", "Rounded_Box", [0.16, 0.06, 0.34], "#ffbe0b", 0.045, Corner_Radius=0.02),
          part("Cabin", "Rounded_Box", [0.13, 0.05, 0.17], "#caf0f8", 0.1, Corner_Radius=0.02),
          part("Sign", "Box", [0.05, 0.02, 0.03], "#222222", 0.135)],
         ["#ffbe0b", "#222222"])
add_prop("Prop_Bus", 15, "Squash_Metal", (0.18, 0.16, 0.62),
         [part("Body", "Rounded_Box", [0.18, 0.14, 0.62], "#3a86ff", 0.08, Corner_Radius=0.03),
          part("Windows", "Box", [0.185, 0.04, 0.5], "#e0fbfc", 0.11)],
         ["#3a86ff", "#e0fbfc"])
add_prop("Prop_House", 25, "Squash_Wood", (0.34, 0.36, 0.34),
         [part("Walls", "Box", [0.3, 0.22, 0.3], "#fefae0", 0.11),
          part("Roof", "Cone", [0.4, 0.16, 0.4], "#bc4749", 0.3),
          part("Door", "Box", [0.06, 0.1, 0.31], "#7f5539", 0.05)],
         ["#fefae0", "#bc4749", "#7f5539"])
add_prop("Prop_Barn", 30, "Squash_Wood", (0.36, 0.3, 0.44),
         [part("Walls", "Box", [0.34, 0.2, 0.42], "#c1121f", 0.1),
          part("Roof", "Rounded_Box", [0.36, 0.1, 0.44], "#fdf0d5", 0.24, Corner_Radius=0.04)],
         ["#c1121f", "#fdf0d5"])
add_prop("Prop_Tower", 60, "Crush_03", (0.3, 0.7, 0.3),
         [part("Shaft", "Box", [0.26, 0.62, 0.26], "#8d99ae", 0.31),
          part("Glass", "Box", [0.27, 0.5, 0.2], "#a8dadc", 0.33),
          part("Top", "Cylinder", [0.08, 0.12, 0.08], "#ef233c", 0.68)],
         ["#8d99ae", "#a8dadc", "#ef233c"])
add_prop("Prop_Castle", 80, "Crush_02", (0.5, 0.5, 0.46),
         [part("Keep", "Box", [0.3, 0.34, 0.3], "#d6ccc2", 0.17),
          part("Tower_L", "Cylinder", [0.12, 0.46, 0.12], "#c8b6a6", 0.23, x=-0.19, z=0.15),
          part("Tower_R", "Cylinder", [0.12, 0.46, 0.12], "#c8b6a6", 0.23, x=0.19, z=0.15),
          part("Flag", "Box", [0.08, 0.05, 0.01], "#4361ee", 0.45)],
         ["#d6ccc2", "#4361ee"])
add_prop("Prop_Tree", 2, "Squash_Wood", (0.2, 0.34, 0.2),
         [part("Trunk", "Cylinder", [0.05, 0.12, 0.05], "#8b5e34", 0.06),
          part("Crown", "Cone", [0.2, 0.26, 0.2], "#52b788", 0.22)],
         ["#52b788", "#8b5e34"])
add_prop("Prop_Hay_Bale", 3, "Squash_Fruit", (0.2, 0.12, 0.2),
         [part("Bale", "Cylinder", [0.2, 0.12, 0.2], "#e9c46a", 0.06)], ["#e9c46a", "#f4a261"])
add_prop("Prop_Phone_Booth", 4, "Squash_Glass", (0.1, 0.22, 0.1),
         [part("Booth", "Box", [0.1, 0.22, 0.1], "#d62828", 0.11),
          part("Glass", "Box", [0.102, 0.12, 0.08], "#caf0f8", 0.12)], ["#d62828", "#caf0f8"])
add_prop("Prop_Fountain", 10, "Splash_02", (0.32, 0.14, 0.32),
         [part("Basin", "Cylinder", [0.32, 0.06, 0.32], "#adb5bd", 0.03),
          part("Water", "Cylinder", [0.27, 0.02, 0.27], "#4cc9f0", 0.065),
          part("Spout", "Cylinder", [0.05, 0.14, 0.05], "#adb5bd", 0.07)], ["#4cc9f0", "#ffffff"])
add_prop("Prop_Tent", 6, "Crush_01", (0.24, 0.16, 0.24),
         [part("Canvas", "Cone", [0.26, 0.16, 0.26], "#ff9f1c", 0.08)], ["#ff9f1c", "#ffffff"])
add_prop("Prop_Treasure", 100, "Crush_02", (0.18, 0.12, 0.14),
         [part("Chest", "Rounded_Box", [0.18, 0.09, 0.14], "#9c6644", 0.045, Corner_Radius=0.02),
          part("Gold", "Sphere", [0.14, 0.06, 0.1], "#ffd60a", 0.1)], ["#ffd60a", "#ffc300", "#ffffff"])
add_prop("Prop_Townsfolk", 1, "Squash_Fruit", (0.08, 0.09, 0.08),
         [part("Body", "Capsule", [0.04, 0.07, 0.04], "#6a4c93", 0.035),
          part("Face", "Sphere", [0.035, 0.035, 0.035], SKIN, 0.08)], ["#6a4c93", "#ff595e"])
add_prop("Prop_Crown_Shop", 12, "Sprinkle_01", (0.26, 0.2, 0.26),
         [part("Stall", "Box", [0.24, 0.12, 0.24], "#7209b7", 0.06),
          part("Crown", "Cylinder", [0.12, 0.06, 0.12], "#ffc83d", 0.16)], ["#ffc83d", "#7209b7"], wear="Crown")
add_prop("Prop_Viking_Ship", 20, "Squash_Wood", (0.2, 0.16, 0.5),
         [part("Hull", "Rounded_Box", [0.2, 0.08, 0.5], "#6f4518", 0.04, Corner_Radius=0.04),
          part("Sail", "Box", [0.18, 0.14, 0.01], "#e63946", 0.15)], ["#6f4518", "#e63946"], wear="Viking_Helmet")
add_prop("Prop_Cape_Rack", 12, "Crush_01", (0.2, 0.2, 0.16),
         [part("Rack", "Box", [0.2, 0.02, 0.04], "#444444", 0.19),
          part("Cape", "Box", [0.16, 0.16, 0.02], "#d7263d", 0.1)], ["#d7263d", "#444444"], wear="Superhero_Cape")
add_prop("Prop_Gold_Boot_Store", 18, "Sprinkle_01", (0.26, 0.16, 0.22),
         [part("Store", "Box", [0.26, 0.12, 0.22], "#fcbf49", 0.06),
          part("Sign", "Box", [0.2, 0.04, 0.02], "#003049", 0.14)], ["#fcbf49", "#ffffff"], wear="Gold_Boots")

# Hazards: flat enough for a good stride to step over them. What is drawn warns from two steps away: each is
# painted in warning colours that stand out from every theme's road, and a pair of striped posts with a slowly
# pulsing lamp flanks it by the kerbs, where the camera sees them past the giant's legs while the hazard itself
# is still hidden behind him. A painted bar runs across the road from each post to its hazard, so where hazards
# come close together every pair reads as the gate of its own hazard rather than one long fence along the kerb.
# The posts and bars stand clear of the feet and have no collider: only the box over the hazard's footprint
# decides a crush.
HAZARDS = {}
WARNING_YELLOW, WARNING_BLACK, WARNING_RED = "#ffd000", "#1d1d1f", "#ff2a1a"
POST_X, POST_HEIGHT = 0.39, 0.5


def pulse(period=1.1, low=0.75, high=1.35):
    """Grows and shrinks a lamp, slowly: a blink that reads from afar and costs one animator."""
    return {"type": "Animator", "Wrap": "Ping_Pong", "Clips": [
        clip("Pulse", scale=[(0, [low] * 3), (period / 2, [high] * 3)], interpolation="Smooth")]}


# The bars' paint: above the road's markings, below every hazard's own parts beside it.
BAR_TOP, BAR_DEPTH = 0.007, 0.08


def warning_posts(hazard_width):
    posts = []
    bar_from, bar_to = hazard_width / 2 + 0.03, POST_X - 0.05
    for side, s in (("L", -1), ("R", 1)):
        posts.append(obj(f"Warning_Bar_{side}", position=[s * (bar_from + bar_to) / 2, 0, 0], components=[
            mesh("Box", [bar_to - bar_from, 0.004, BAR_DEPTH], WARNING_YELLOW, offset=[0, BAR_TOP - 0.002, 0])]))
        posts.append(obj(f"Warning_Post_{side}", position=[s * POST_X, 0, 0], components=[
            mesh("Cylinder", [0.07, POST_HEIGHT, 0.07], WARNING_YELLOW, shadow=True, offset=[0, POST_HEIGHT / 2, 0])],
            children=[
                obj("Band_Low", components=[mesh("Cylinder", [0.076, 0.08, 0.076], WARNING_BLACK,
                                                 offset=[0, POST_HEIGHT * 0.3, 0])]),
                obj("Band_High", components=[mesh("Cylinder", [0.076, 0.08, 0.076], WARNING_BLACK,
                                                  offset=[0, POST_HEIGHT * 0.7, 0])]),
                obj("Lamp", position=[0, POST_HEIGHT + 0.075, 0], components=[
                    mesh("Sphere", [0.17, 0.17, 0.17], WARNING_RED, Unlit=True), pulse()]),
            ]))
    return posts


def add_hazard(name, kind, size, parts, colors, sound, slide_amount=0.6, coins=0):
    w, h, d = size
    crush = {"type": "Crush_Object", "Fail": True, "Slide": kind == "slide", "Ragdoll": kind == "ragdoll",
             "Slide_Amount": slide_amount, "Sound_FX": sound, "Coins": coins}
    HAZARDS[name] = {"kind": kind, "size": size, "json": obj(name, components=[
        crush, box_collider([w, h, d], (0, h / 2, 0))], children=parts + warning_posts(w) + [burst(colors, y=h)])}


add_hazard("Hazard_Banana_Peel", "slide", (0.22, 0.05, 0.26),
           [part("Warning_Patch", "Cylinder", [0.22, 0.006, 0.26], WARNING_BLACK, 0.003),
            part("Peel", "Rounded_Box", [0.1, 0.03, 0.24], "#ffd60a", 0.015, Corner_Radius=0.01),
            part("Flap_L", "Rounded_Box", [0.06, 0.02, 0.12], "#ffea00", 0.01, x=-0.07, z=-0.05, Corner_Radius=0.01),
            part("Flap_R", "Rounded_Box", [0.06, 0.02, 0.12], "#ffea00", 0.01, x=0.07, z=-0.05, Corner_Radius=0.01),
            part("Tip", "Sphere", [0.04, 0.03, 0.04], "#5c3d1e", 0.02, z=0.11)],
           ["#ffd60a"], "Slide", 0.6)
add_hazard("Hazard_Oil_Slick", "slide", (0.36, 0.03, 0.4),
           [part("Rim", "Cylinder", [0.36, 0.008, 0.4], WARNING_YELLOW, 0.004),
            part("Oil", "Cylinder", [0.32, 0.012, 0.36], "#120f24", 0.006),
            part("Shine", "Cylinder", [0.14, 0.014, 0.12], "#b388ff", 0.008, x=0.05, z=0.06, Unlit=True),
            part("Sheen", "Cylinder", [0.08, 0.014, 0.07], "#4dd0e1", 0.009, x=-0.07, z=-0.08, Unlit=True)],
           ["#1b1b2f", "#5e548e"], "Slide", 0.9)
add_hazard("Hazard_Spike_Trap", "ragdoll", (0.3, 0.12, 0.3),
           [part("Edge", "Box", [0.3, 0.02, 0.3], WARNING_YELLOW, 0.01),
            part("Plate", "Box", [0.24, 0.022, 0.24], WARNING_BLACK, 0.011)] +
           [part(f"Spike_{i}", "Cone", [0.06, 0.12, 0.06], "#e9ecef", 0.07, x=(i % 3 - 1) * 0.09,
                 z=(i // 3 - 1) * 0.09) for i in range(9)] +
           [part(f"Spike_Tip_{i}", "Cone", [0.026, 0.05, 0.026], WARNING_RED, 0.108, x=(i % 3 - 1) * 0.09,
                 z=(i // 3 - 1) * 0.09) for i in range(9)],
           ["#dee2e6", "#495057"], "Crush_03")
add_hazard("Hazard_Mine", "ragdoll", (0.22, 0.08, 0.22),
           [part("Ring", "Cylinder", [0.22, 0.02, 0.22], WARNING_YELLOW, 0.01),
            part("Dome", "Sphere", [0.18, 0.08, 0.18], "#e5383b", 0.03),
            part("Band", "Cylinder", [0.19, 0.012, 0.19], WARNING_BLACK, 0.036),
            part("Light", "Sphere", [0.06, 0.06, 0.06], "#fff3b0", 0.075, Unlit=True)],
           ["#ff7b00", "#ffd000", "#2b2d42"], "Fall")

# ---------------------------------------------------------------- finish
FINISH_COLORS = {1: "#adb5bd", 2: "#80ed99", 3: "#57cc99", 4: "#38a3a5", 5: "#22577a", 6: "#7b2cbf",
                 7: "#c77dff", 8: "#ff9e00", 9: "#ff6d00", 10: "#ffd60a"}


def finish_block(name, position, multiply, finish_on_step, length, width=0.9, mover=None):
    color = FINISH_COLORS[multiply]
    h = 0.04
    comps = [mesh("Rounded_Box", [width, h, length], color, offset=[0, h / 2, 0], Corner_Radius=0.015),
             box_collider([width, 0.06, length], (0, 0.03, 0)),
             {"type": "Finish_Block", "Multiply": multiply, "Finish_On_Step": finish_on_step,
              "Sound_FX": "Sprinkle_02"}]
    if mover:  # slides across the path and back
        span, period = mover
        x, y, z = position
        comps.append({"type": "Animator", "Wrap": "Ping_Pong", "Clips": [
            clip("Across", position=[(0, [x - span, y, z]), (period, [x + span, y, z])])]})
    # Posts either side: taller for a bigger multiplier, so the row reads from afar.
    post_h = 0.08 + 0.05 * multiply
    posts = [obj(f"Post_{s}", position=[s * (width / 2 - 0.04), 0, 0], components=[
        mesh("Cylinder", [0.05, post_h, 0.05], color, offset=[0, post_h / 2, 0]),
        ]) for s in (-1, 1)]
    # Its multiplier painted across it ("x2" ... "x10"), big enough to read from the camera.
    figure = figure_marks(f"x{multiply}", width * 0.8, length * 0.78, h)
    sprinkle = obj("Sprinkle", position=[0, 0.1, 0], components=[{
        "type": "Particle_System", "Burst": 30, "Lifetime": 1.0, "Speed": 2.0, "Spread": 30, "Gravity": 3,
        "Drag": 0.6, "Palette": [kit.color(c) for c in ("#ffffff", color, "#ffd60a")], "End_Color": [1, 1, 1, 0],
        "Start_Size": 0.07, "End_Size": 0.02, "Shape": "Square", "Spin": 200}])
    return obj(name, position=position, components=comps, children=posts + [figure, sprinkle])


# Seven-segment strokes of the digits (a top, b top right, c bottom right, d bottom, e bottom left, f top left,
# g middle) on a cell 0.6 wide and 1 high.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
            "7": "abc", "8": "abcdefg", "9": "abcdfg"}
SEGMENT_LINES = {"a": ((0, 1), (0.6, 1)), "b": ((0.6, 1), (0.6, 0.5)), "c": ((0.6, 0.5), (0.6, 0)),
                 "d": ((0, 0), (0.6, 0)), "e": ((0, 0), (0, 0.5)), "f": ((0, 0.5), (0, 1)), "g": ((0, 0.5), (0.6, 0.5))}


def figure_marks(text, max_width, max_depth, top):
    """Flat white strokes of `text` on a block's top, read from behind: the figure's up is +z."""
    cells = [0.55 if ch == "x" else 0.6 for ch in text]
    gap = 0.25
    width = sum(cells) + gap * (len(text) - 1)
    size = min(max_depth, max_width / width)  # the height of a digit along z
    stroke = size * 0.16
    strokes, x = [], -width * size / 2
    # Each stroke a little above the last, so crossing strokes never share a plane.
    mark = lambda name, a, b: strokes.append(stroke_mark(name, a, b, stroke, top + 0.0025 * len(strokes)))
    for i, ch in enumerate(text):
        cell = cells[i] * size
        # The view looks along +z with +x to the right, so the text runs towards +x.
        if ch == "x":
            h = size * 0.7
            mark(f"X_{i}_a", (x, -h / 2), (x + cell, h / 2 - size * 0.15))
            mark(f"X_{i}_b", (x, h / 2 - size * 0.15), (x + cell, -h / 2))
        else:
            for seg in SEGMENTS[ch]:
                (ax, ay), (bx, by) = SEGMENT_LINES[seg]
                mark(f"D_{i}_{seg}", (x + ax * size, (ay - 0.5) * size), (x + bx * size, (by - 0.5) * size))
        x += cell + gap * size
    return obj("Figure", children=strokes)


def stroke_mark(name, a, b, stroke, top):
    (ax, az), (bx, bz) = a, b
    length = math.hypot(bx - ax, bz - az) + stroke
    angle = math.degrees(math.atan2(bx - ax, bz - az))
    return obj(name, position=[(ax + bx) / 2, top, (az + bz) / 2], rotation=[0, round(angle, 2), 0],
               components=[mesh("Box", [stroke, 0.006, length], "#ffffff", offset=[0, 0.003, 0], Unlit=True)])


def finish_sets(start_z, rng, difficulty):
    """Three layouts after the last crushable; the remote "level_finish" picks one (0 when unset).
    Each ends on a block longer than a stride, so every walk ends on the finish."""
    sets = []
    # 0: a ladder of multipliers that wait, each further than the last, closed by a x10 block.
    blocks, z = [], start_z
    ladder = [1, 2, 3, 4, 5, 6, 8]
    for i, m in enumerate(ladder):
        blocks.append(finish_block(f"Block_x{m}", [0, 0, z + 0.35], m, False, 0.7))
        z += 0.7
    blocks.append(finish_block("Block_x10", [0, 0, z + 0.8], 10, True, 1.6))
    sets.append(("Finish_Ladder", blocks, z + 1.6))
    # 1: a row that ends the level on the first block, so a long last stride pays more.
    blocks, z = [], start_z
    for m in (1, 2, 3, 5):
        blocks.append(finish_block(f"Block_x{m}", [0, 0, z + 0.15], m, True, 0.3))
        z += 0.3
    blocks.append(finish_block("Block_x10", [0, 0, z + 0.7], 10, True, 1.4))
    sets.append(("Finish_Row", blocks, z + 1.4))
    # 2: waiting blocks, then blocks that move across the path, then a long catch block.
    blocks, z = [], start_z
    for m in (2, 3):
        blocks.append(finish_block(f"Block_x{m}", [0, 0, z + 0.35], m, False, 0.7))
        z += 0.7
    for i, m in enumerate((5, 8, 10)):
        z += 0.15
        blocks.append(finish_block(f"Mover_x{m}", [0, 0, z + 0.15], m, True, 0.3, width=0.4,
                                   mover=(0.7, 1.6 - 0.3 * i - 0.02 * difficulty)))
        z += 0.3
    z += 0.35
    blocks.append(finish_block("Block_x4", [0, 0, z + 0.7], 4, True, 1.4))
    sets.append(("Finish_Movers", blocks, z + 1.4))
    return sets


# The prefabs of the layouts: built from the start of the road, each level moves its blocks.
FINISH_SETS = {name: obj(name, active=False, children=blocks)
               for name, blocks, _ in finish_sets(0.0, random.Random(0), 0.0)}


# ---------------------------------------------------------------- camera rig
def camera_rig():
    pose = lambda name, position, rotation: obj(name, position=position, rotation=rotation, components=[
        {"type": "Camera", "enabled": False, "Field_Of_View": 55}])
    return obj("Camera_Rig", components=[{
        "type": "Camera_Control", "Camera": "Main_Camera", "Home_Camera": "Follow_Rig/Home_Pose",
        "Game_Camera": "Follow_Rig/Game_Pose_0",
        "Game_Cameras": ["Follow_Rig/Game_Pose_0", "Follow_Rig/Game_Pose_1", "Follow_Rig/Game_Pose_2"],
        "Game_Camera_Control": "Follow_Rig"}],
        children=[
            obj("Main_Camera", position=[0.0, 2.2, 4.6], rotation=[14, 180, 0], components=[
                {"type": "Camera", "Field_Of_View": 55, "Near": 0.05, "Far": 80}]),
            obj("Follow_Rig", components=[{"type": "Game_Camera_Control", "Follow_Speed": 0.2}], children=[
                pose("Home_Pose", [0.0, 2.2, 4.6], [14, 180, 0]),        # facing the giant at the start
                # Far enough back that the giant stands in the lower half with the road, the scenery and
                # a strip of sky ahead, and low enough that a raised leg shows against the road. Each stands
                # off to one side: seen straight from behind, a foot carried forward hides behind the body.
                pose("Game_Pose_0", [-1.5, 2.6, -3.6], [22, 22, 0]),     # behind and above the left shoulder
                pose("Game_Pose_1", [1.5, 3.1, -3.3], [30, -22, 0]),     # high on the right, looking down the path
                pose("Game_Pose_2", [1.9, 2.4, -3.5], [22, -24, 0]),     # from over the right shoulder
            ])])


# ---------------------------------------------------------------- levels
# Which levels there are, their order in the lists, and each one's seed, difficulty and pools are in
# content/levels/levels.json (tools/level_recipes.py reads it). A prop type added here is in no level until
# a pool or a level's pins name it. The jackpot pool holds big props only, and not the tower: it stands
# taller than a foot is lifted on its way to it, so the foot meets its side before it comes down and the
# landing seldom crushes it.

# The lesson level teaches the hazard rather than ending the first game: one, after the jackpot and a few
# ordinary crushes, with bare road before and after it for a thumb's error, so a player who sees it steps
# over it or short of it and one who walks on blindly meets it.
LESSON_PROPS, LESSON_ROOM = 5, 0.7
PIN_ROOM = 0.15  # kept clear along the road on either side of a pinned prop; a hazard keeps a foot's room


def level(recipe):
    """A level from its recipe. difficulty 0..1: longer walks, more and longer hazards, tighter gaps."""
    level_name, difficulty = recipe["name"], recipe["difficulty"]
    rng = random.Random(recipe["seed"])
    length = 7 + 16 * difficulty + rng.uniform(-0.5, 0.5)
    hazard_chance = 0.15 + 0.45 * difficulty
    objects, occupied = [], []  # occupied: (z0, z1, kind)
    hazard_names = recipe["hazards"]
    counter = {}
    # The level's jackpot comes first, on the walking line where the second or third stride comes down and
    # before any hazard, so a player aiming for it meets it. Drawn by a generator of its own, and the rest of
    # the level laid out as before, moved on past it.
    jackpot_rng = random.Random(recipe["jackpot_seed"])
    jackpot = jackpot_rng.choice(recipe["jackpots"])
    jackpot_size = PROPS[jackpot]["size"]
    objects.append({"prefab": jackpot, "name": "Jackpot_" + jackpot[jackpot.index("_") + 1:],
                    "position": [0, 0, JACKPOT_Z], "rotation": [0, jackpot_rng.choice([0, 180]), 0],
                    "components": [{"type": "Crush_Object", "Coins": JACKPOT_COINS}]})
    occupied.append((JACKPOT_Z - jackpot_size[2] / 2, JACKPOT_Z + jackpot_size[2] / 2, "prop"))
    shift = JACKPOT_Z + jackpot_size[2] / 2 + 0.2 - 1.6  # the rest starts 0.2 past the jackpot
    z = 1.6
    pinned, pinned_scenery, kept_coins = pins(recipe, objects, occupied)

    def clear_of_pins(start, depth, kind):
        """The first place from `start` where something `depth` long keeps clear of every pin."""
        at, moved = start + shift, True  # along the road, as the pins are given
        while moved:
            moved = False
            for p0, p1, pin_kind in pinned:
                room = FOOT_LENGTH + 2 * SAFE_MARGIN if "hazard" in (kind, pin_kind) else PIN_ROOM
                if at < p1 + room and at + depth > p0 - room:
                    at, moved = p1 + room, True
        return start if at == start + shift else at - shift

    def place(prefab, z_center, size, kind):
        counter[prefab] = counter.get(prefab, 0) + 1
        name = f"{prefab[prefab.index('_') + 1:]}_{counter[prefab]}"
        z_center += shift
        objects.append({"prefab": prefab, "name": name, "position": [0, 0, round(z_center, 3)],
                        "rotation": [0, rng.choice([0, 0, 180]) if kind == "prop" else 0, 0]})
        occupied.append((z_center - size[2] / 2, z_center + size[2] / 2, kind))

    # Hazards in step with the level's place in the list, so no level is far harder than the next.
    max_hazards = round(2 + 13 * difficulty)
    lesson = recipe.get("lesson")
    if lesson:  # its bare road comes on top of the walk, not out of its crushes
        length += 2 * LESSON_ROOM
    while z < length:
        hazards = sum(k == "hazard" for _, _, k in occupied)
        props = sum(k == "prop" for _, _, k in occupied) - 1  # past the jackpot
        if lesson:
            hazard_due = hazards == 0 and props >= LESSON_PROPS
        else:
            hazard_due = rng.random() < hazard_chance and z > 3 and hazards < max_hazards
        if hazard_due:
            # A hazard, or at higher difficulty a pair with a narrow safe spot between them.
            name = lesson or rng.choice(hazard_names)
            size = HAZARDS[name]["size"]
            if lesson:
                z += LESSON_ROOM
            z = clear_of_pins(z, size[2], "hazard")
            place(name, z + size[2] / 2, size, "hazard")
            z += size[2]
            if lesson:
                z += LESSON_ROOM
                continue
            if difficulty > 0.3 and rng.random() < 0.8 * (difficulty - 0.3):  # ever more often from a third on
                gap = FOOT_LENGTH + 2 * SAFE_MARGIN + rng.uniform(0.16, 0.32 - 0.12 * difficulty)
                second = rng.choice(hazard_names)
                size2 = HAZARDS[second]["size"]
                if clear_of_pins(z + gap, size2[2], "hazard") != z + gap:  # a pin stands where it would
                    z += FOOT_LENGTH + 2 * SAFE_MARGIN + rng.uniform(0.1, 0.5)
                    continue
                place(second, z + gap + size2[2] / 2, size2, "hazard")
                z += gap + size2[2]
            z += FOOT_LENGTH + 2 * SAFE_MARGIN + rng.uniform(0.1, 0.5)
            continue
        roll = rng.random()
        if roll < 0.08:
            name = rng.choice(recipe["wear"])
        elif roll < 0.18:
            name = rng.choice(recipe["big"])
        elif roll < 0.4:
            name = rng.choice(recipe["medium"])
        else:
            name = rng.choice(recipe["small"])
        size = PROPS[name]["size"]
        z = clear_of_pins(z, size[2], "prop")
        place(name, z + size[2] / 2, size, "prop")
        z += size[2] + rng.uniform(0.05, 0.35)
    even_payout([o for o in objects[1:] if id(o) not in kept_coins], difficulty)
    finish_start = max([z + shift] + [p1 for _, p1, _ in pinned]) + 0.4
    sets = finish_sets(finish_start, rng, difficulty)
    end_z = max(s[2] for s in sets)
    check_walkable(level_name, occupied)

    theme = recipe["theme"]
    scenery = level_world.world(theme, rng, 0, end_z, keep_clear=[(p["position"][0], p["position"][2], reach)
                                                                  for p, reach in pinned_scenery])

    # Each layout is its prefab with what this level changes: where the blocks lie, how fast the movers go.
    finish_objects = []
    for index, (set_name, blocks, _) in enumerate(sets):
        built = obj(set_name, active=index == 0, children=blocks)
        finish_objects.append(kit.instance(set_name, **kit.overrides(FINISH_SETS[set_name], built)))

    camera = recipe["camera"]
    root = obj("Level_Control", components=[
        {"type": "Level_Control", "Player_Control": "Level_Control/Player", "Level_Camera": camera,
         "Sky_Material": "Sky"},
        {"type": "Level_Finish_Configurator",
         "Finish_Sets": [f"Level_Control/Finish/{s[0]}" for s in sets]}],
        children=[
            obj("Player", components=[{"type": "Player_Control", "Character_Control": "Level_Control/Giant",
                                       "Wearing_Control": "Level_Control/Giant",
                                       "Camera_Target": "Level_Control/Giant/Camera_Target"}]),
            {"prefab": "Giant", "name": "Giant"},
            obj("Crushables", children=objects),
            obj("Finish", children=finish_objects),
        ])
    world = [level_world.light(theme), level_world.sky(theme)] + scenery + [p for p, _ in pinned_scenery] + [
        root,
    ]
    return {"objects": world}, end_z


# Every level holds one jackpot, a big prop that pays more than 50 coins (the crush that sounds "Crush_Coin").
JACKPOT_Z = 2.1
JACKPOT_COINS = 60
# What the other props of a level pay together, from the first level to the last (before the finish multiplies
# it): even along the list, whatever mix of props a level drew, and in step with the shop's prices (make lab
# shows the payouts and what a player owns after 5, 10 and 20 levels). Less than a jackpot, so the jackpot
# stays the only prop of its level that pays more than 50.
LEVEL_COINS_FIRST, LEVEL_COINS_LAST = 30, 46


def even_payout(objects, difficulty):
    """Scales the coins of these props to the level's share: each prop keeps its rank (a castle pays more
    than a car) and at least one coin."""
    props = [o for o in objects if o["prefab"] in PROPS]
    total = sum(PROPS[o["prefab"]]["coins"] for o in props)
    target = LEVEL_COINS_FIRST + (LEVEL_COINS_LAST - LEVEL_COINS_FIRST) * difficulty
    floor = len(props)  # a coin a prop
    scale = max(0.0, target - floor) / max(1, total - floor)
    for o in props:
        coins = PROPS[o["prefab"]]["coins"]
        scaled = 1 + round((coins - 1) * scale)
        if scaled != coins:
            o["components"] = [{"type": "Crush_Object", "Coins": scaled}]


def pins(recipe, objects, occupied):
    """What the level's recipe pins: props and hazards on the road join the crushables (and `occupied`),
    scenery stands where it is put, and the generator keeps clear of them all. Returns the pinned spans
    along the road, the pinned scenery with its reach, and the props whose pay the recipe set."""
    pinned, scenery, kept_coins = [], [], set()
    names = {}
    for pin in recipe.get("pins", []):
        prefab = pin["prefab"]
        names[prefab] = names.get(prefab, 0) + 1
        name = pin.get("name", f"{prefab[prefab.index('_') + 1:]}_Pinned_{names[prefab]}")
        placed = {"prefab": prefab, "name": name, "position": [pin.get("x", 0), 0, pin["z"]],
                  "rotation": [0, pin.get("rotation", 0), 0]}
        if prefab in PROPS or prefab in HAZARDS:
            kind = "prop" if prefab in PROPS else "hazard"
            depth = (PROPS.get(prefab) or HAZARDS[prefab])["size"][2]
            if "coins" in pin:
                placed["components"] = [{"type": "Crush_Object", "Coins": pin["coins"]}]
                kept_coins.add(id(placed))
            span = (pin["z"] - depth / 2, pin["z"] + depth / 2, kind)
            for a0, a1, _ in occupied:
                if span[0] < a1 and span[1] > a0:
                    raise level_recipes.Recipe_Error(
                        f"{level_recipes.SHOWN}: {recipe['name']}: pins: {name} at z {pin['z']} stands in what lies "
                        f"from {a0:.2f} to {a1:.2f} (the jackpot or another pin): move it along the road")
            objects.append(placed)
            occupied.append(span)
            pinned.append(span)
        else:  # scenery: the rows along the road leave room around it
            placed["position"][1] = level_world.GROUND_TOP
            scenery.append((placed, level_world.reach_of(prefab)))
    return pinned, scenery, kept_coins


def check_walkable(name, occupied):
    """Every hazard leaves room for a foot before and after it within one stride."""
    hazards = sorted((a, b) for a, b, k in occupied if k == "hazard")
    fault = None
    for (a0, a1), (b0, b1) in zip(hazards, hazards[1:]):
        if b0 - a1 - 2 * SAFE_MARGIN < FOOT_LENGTH:
            fault = f"no room for a foot between the hazards at {a1:.2f} and {b0:.2f}"
    for a0, a1 in hazards:
        if (a1 - a0) + FOOT_LENGTH + 2 * SAFE_MARGIN >= MAX_STRIDE - 0.1:
            fault = f"the hazard at {a0:.2f} is too long to step over"
    if fault:
        raise level_recipes.Recipe_Error(f"{level_recipes.SHOWN}: {name}: {fault}: move its pins apart, or give the "
                                         "level another seed")


def scenes_written(scenes):
    return [path[len("levels/"):] for path in scenes.values()]


def write_level_lists(recipes):
    """The game reads its level lists from the game scene: each written from the levels' file."""
    game_file = kit.CONTENT / "game" / "game.json"
    game = kit.read(game_file)
    control = next((o for o in game["objects"] if o.get("name") == "Game_Control"), None)
    children = {c.get("name"): c for c in (control or {}).get("children", [])}
    for index, names in enumerate(level_recipes.lists(recipes)):
        holder = children.get(f"Level_List_{index}")
        component = next((c for c in (holder or {}).get("components", []) if c.get("type") == "Level_List"), None)
        if component is None:
            sys.exit(f"generate_levels: content/game/game.json has no Game_Control/Level_List_{index} with a "
                     "Level_List to fill")
        component["Levels"] = names
    kit.write(game_file, game)


def main():
    scenes, prefabs = {}, {}
    write("prefabs/giant.json", character())
    prefabs["Giant"] = "levels/prefabs/giant.json"
    write("prefabs/camera_rig.json", camera_rig())
    prefabs["Camera_Rig"] = "levels/prefabs/camera_rig.json"
    for name, p in list(PROPS.items()) + list(HAZARDS.items()):
        write(f"prefabs/{name.lower()}.json", p["json"])
        prefabs[name] = f"levels/prefabs/{name.lower()}.json"
    for name, piece in level_world.prefabs().items():
        write(f"prefabs/world/{name.lower()}.json", piece)
        prefabs[name] = f"levels/prefabs/world/{name.lower()}.json"
    for name, finish_set in FINISH_SETS.items():
        write(f"prefabs/{name.lower()}.json", finish_set)
        prefabs[name] = f"levels/prefabs/{name.lower()}.json"
    try:
        recipes = level_recipes.load(prefabs=set(prefabs))
    except level_recipes.Recipe_Error as e:
        sys.exit(f"generate_levels: {e}")
    for recipe in level_recipes.regular(recipes):
        try:
            scene, _ = level(recipe)
        except level_recipes.Recipe_Error as e:
            sys.exit(f"generate_levels: {e}")
        file = level_recipes.scene_file(recipe["name"])
        write(file, scene)
        scenes[recipe["name"]] = "levels/" + file
    write("manifest.json", {"scenes": scenes, "prefabs": prefabs})
    # The scenes folder holds the levels of the file and no others: a level taken out of it goes.
    scenes_folder = Path(OUT) / "scenes"
    for stale in sorted(set(scenes_folder.glob("*.json")) - {Path(OUT) / f for f in scenes_written(scenes)}):
        stale.unlink()
        print(f"removed {stale.name}: no line of {level_recipes.SHOWN} names it")
    write_level_lists(recipes)
    print(f"wrote {len(scenes)} levels and {len(prefabs)} prefabs to {OUT}")
    # The shop's worn pieces hang under the giant's parts; their generator hooks them in again.
    subprocess.run([sys.executable, os.path.join(kit.CONTENT, "shop", "make_wardrobe.py")], check=True)


if __name__ == "__main__":
    main()
