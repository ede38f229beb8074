#!/usr/bin/env python3
"""Writes the sample scene (sample_scene.json) that shows the runtime until the game has its own.
Edit this and run it again, or edit the JSON by hand: the app reads only the JSON."""
import functools
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools"))
import content_kit as kit  # noqa: E402

hex_color, obj, clip = kit.color, kit.obj, kit.clip
mesh = functools.partial(kit.mesh, shadow=True)  # everything in the sample casts a shadow unless told


# ---- the world: a sandy path along +z through a meadow, crates to squash, a finish row ----
world = []
world.append(obj("Sun", rotation=[48, -38, 0], components=[{
    "type": "Directional_Light", "Light_Color": hex_color("#fff4e0"), "Intensity": 0.6,
    "Sky_Ambient": hex_color("#98a8c8"), "Ground_Ambient": hex_color("#7a6e66"), "Shadow_Strength": 0.42}]))
world.append(obj("Day_Sky", components=[{
    "type": "Sky_Material", "Mode": "Gradient", "Top_Color": hex_color("#4f9de8"),
    "Horizon_Color": hex_color("#e4f0f8"), "Bottom_Color": hex_color("#d5e6ee"), "Gradient_Power": 0.3,
    "Fog_Start": 30, "Fog_End": 95}]))
world.append(obj("Evening_Sky", components=[{
    "type": "Sky_Material", "Mode": "Gradient", "Top_Color": hex_color("#35286b"),
    "Horizon_Color": hex_color("#ff9f7f"), "Bottom_Color": hex_color("#6d4a78"), "Gradient_Power": 0.6,
    "Fog_Start": 20, "Fog_End": 65}]))
world.append(obj("Main_Camera", position=[0, 6.6, -11.0], rotation=[19, 0, 0],
                 components=[{"type": "Camera", "Field_Of_View": 52, "Near": 0.2, "Far": 150}]))

world.append(obj("Ground", position=[0, -0.25, 12], components=[
    mesh("Box", [200, 0.5, 220], "#8fcf7a", shadow=False)]))
world.append(obj("Path", position=[0, -0.025, 8], components=[
    mesh("Rounded_Box", [4.2, 0.06, 34], "#f4e3c1", shadow=False, Corner_Radius=0.03)]))
for i, z in enumerate(range(-6, 26, 4)):
    for side in (-1, 1):
        world.append(obj(f"Curb_{i}_{'L' if side < 0 else 'R'}", position=[side * 2.35, 0.08, z + 1.0], components=[
            mesh("Rounded_Box", [0.35, 0.2, 3.4], "#e2cfa6", shadow=False, Corner_Radius=0.08)]))

# Trees along the sides: a trunk and one or two low-poly crowns.
trees = [(-5.5, 1, 1.0), (5.8, 3, 1.2), (-4.2, 7, 0.8), (6.5, 9, 1.0), (-6.8, 12, 1.3), (4.6, 14, 0.9),
         (-4.8, 18, 1.0), (7.0, 19, 1.4), (-7.5, 4, 1.1), (8.5, 6, 1.0), (-9, 16, 1.2), (9.5, 15, 1.1)]
greens = ["#5cbf6e", "#4daa62", "#74c97a"]
for i, (x, z, s) in enumerate(trees):
    crown = mesh("Cone", [1.8 * s, 2.2 * s, 1.8 * s], greens[i % 3]) if i % 2 == 0 else \
        mesh("Sphere", [1.9 * s, 1.9 * s, 1.9 * s], greens[i % 3])
    world.append(obj(f"Tree_{i}", position=[x, 0, z], rotation=[0, i * 37 % 360, 0], children=[
        obj("Trunk", position=[0, 0.5 * s, 0], components=[mesh("Cylinder", [0.32 * s, 1.0 * s, 0.32 * s], "#a8795a")]),
        obj("Crown", position=[0, (1.0 + 1.05) * s if i % 2 == 0 else 1.85 * s, 0], components=[crown]),
    ]))

# Rocks and bushes for texture.
for i, (x, z, s, color) in enumerate([(-3.2, -1, 0.6, "#b8c0c9"), (3.4, 5, 0.8, "#aab3bd"), (-3.6, 10, 0.5, "#c2c9d1"),
                                      (3.2, 16, 0.7, "#b0b8c2"), (-3.0, 21, 0.9, "#a4aeb9")]):
    world.append(obj(f"Rock_{i}", position=[x, s * 0.3, z], rotation=[0, i * 53, 0], components=[
        mesh("Sphere", [s * 1.3, s * 0.8, s], color)]))
for i, (x, z) in enumerate([(-3.5, 3), (3.6, 11), (-3.8, 15), (3.9, 20), (3.3, -2)]):
    world.append(obj(f"Bush_{i}", position=[x, 0.35, z], components=[mesh("Sphere", [1.1, 0.8, 1.0], "#69b86a")]))

# The crates a tap squashes (blend shape 0), in cheerful colours.
crate_colors = ["#ff8f66", "#ffd166", "#6cc8ee", "#c29bff", "#ff7aa8"]
crate_names = []
for i, (x, z) in enumerate([(-1.0, 1.5), (1.1, 3.5), (-0.9, 6.0), (1.0, 8.5), (-0.2, 11.0)]):
    name = f"Crate_{i}"
    crate_names.append(name)
    world.append(obj(name, position=[x, 0.0, z], rotation=[0, (i * 23) % 40 - 20, 0], components=[
        mesh("Rounded_Box", [1.1, 1.1, 1.1], crate_colors[i], kind="Skinned_Mesh_Renderer", Offset=[0, 0.55, 0],
             Corner_Radius=0.16)]))

# Coins that spin and bob.
for i, z in enumerate([2.5, 4.8, 7.3, 9.8]):
    x = 0.0 if i % 2 else 0.1
    world.append(obj(f"Coin_{i}", position=[x, 1.0, z], children=[obj("Spin", rotation=[90, 0, 0], components=[
        mesh("Cylinder", [0.5, 0.08, 0.5], "#ffc83d", shadow=True),
        {"type": "Animator", "Wrap": "Loop", "Speed": 1.0, "Start_Time": i * 0.3,
         "Clips": [clip("Spin", rotation=[(0, [90, 0, 0]), (1.6, [90, 360, 0])], interpolation="Linear")]}])],
        components=[{"type": "Animator", "Wrap": "Ping_Pong", "Start_Time": i * 0.4,
                     "Clips": [clip("Bob", position=[(0, [x, 0.85, z]), (0.9, [x, 1.15, z])])]}]))

# The finish: a row of blocks with multipliers, two of them moving.
finish_colors = ["#ef476f", "#ffd166", "#06d6a0", "#118ab2", "#9b5de5"]
for i, color in enumerate(finish_colors):
    x = (i - 2) * 1.25
    comps = [mesh("Rounded_Box", [1.1, 0.6, 1.1], color, Corner_Radius=0.12)]
    if i in (1, 3):
        comps.append({"type": "Animator", "Wrap": "Ping_Pong", "Start_Time": i * 0.5,
                      "Clips": [clip("Lift", position=[(0, [x, 0.3, 15.5]), (1.2, [x, 0.9, 15.5])])]})
    world.append(obj(f"Finish_Block_{i}", position=[x, 0.3, 15.5], components=comps))
world.append(obj("Finish_Arch", position=[0, 0, 17.2], children=[
    obj("Left_Post", position=[-3.4, 1.5, 0], components=[mesh("Cylinder", [0.4, 3.0, 0.4], "#ffffff")]),
    obj("Right_Post", position=[3.4, 1.5, 0], components=[mesh("Cylinder", [0.4, 3.0, 0.4], "#ffffff")]),
    obj("Banner", position=[0, 3.1, 0], components=[mesh("Rounded_Box", [7.4, 0.7, 0.25], "#ff6f91", Corner_Radius=0.1)]),
]))

# A giant made of capsules, waiting at the start.
world.append(obj("Giant", position=[-4.6, 0, -1.5], rotation=[0, 25, 0], children=[
    obj("Left_Leg", position=[-0.45, 0.9, 0], components=[mesh("Capsule", [0.5, 1.8, 0.5], "#4a6fa5")]),
    obj("Right_Leg", position=[0.45, 0.9, 0], components=[mesh("Capsule", [0.5, 1.8, 0.5], "#4a6fa5")]),
    obj("Body", position=[0, 2.45, 0], components=[mesh("Capsule", [1.35, 1.9, 0.9], "#ff9966", Corner_Radius=0.3)]),
    obj("Head", position=[0, 3.85, 0], components=[mesh("Sphere", [0.8, 0.8, 0.8], "#ffd9b8")]),
    obj("Left_Arm", position=[-0.95, 2.5, 0], rotation=[0, 0, -12], components=[mesh("Capsule", [0.36, 1.5, 0.36], "#ff9966")]),
    obj("Right_Arm", position=[0.95, 2.5, 0], rotation=[0, 0, 12], components=[mesh("Capsule", [0.36, 1.5, 0.36], "#ff9966")]),
]))

# Effects: a fountain of sparkles at the finish and the confetti a tap bursts.
world.append(obj("Sparkles", position=[0, 0.7, 15.5], components=[{
    "type": "Particle_System", "Play_On_Enable": True, "Looping": True, "Burst": 0, "Rate": 40, "Lifetime": 1.6,
    "Speed": 3.2, "Spread": 18, "Gravity": 2.5, "Drag": 0.3, "Start_Color": hex_color("#ffe066", 1.0),
    "End_Color": hex_color("#ff5fa2", 0), "Start_Size": 0.3, "End_Size": 0.04, "Emit_Radius": 0.3}]))
world.append(obj("Confetti", position=[0, 1.5, 2], components=[{
    "type": "Particle_System", "Burst": 70, "Lifetime": 2.6, "Speed": 5.5, "Spread": 55, "Gravity": 7, "Drag": 1.2,
    "Palette": [hex_color(c) for c in ["#ef476f", "#ffd166", "#06d6a0", "#118ab2", "#ffffff"]],
    "End_Color": [1, 1, 1, 0.2], "Start_Size": 0.2, "End_Size": 0.16, "Spin": 360, "Shape": "Square"}]))


# ---- the user interface: a card with text, buttons and a scroll view, over a touch surface ----
rect = kit.rect


def image(colour, sprite="Rounded", radius=36, raycast=True):
    return kit.image(sprite, colour, raycast, Corner_Radius=radius)


def text(value, size=48, colour="#ffffff"):
    return kit.text(value, size, colour)


def shadow(distance=(0, -8), softness=14, alpha=0.25):
    return kit.shadow(distance, alpha, softness, (0.1, 0.12, 0.2))


def button(name, label, color, position, size, call, icon=None):
    children = [obj("Label", components=[rect((0, 0), anchor_max=(1, 1), size=(0, 0)), text(label, 46)])]
    if icon:
        children.insert(0, obj("Icon", components=[rect((0, 0.5), anchor_max=(0, 0.5), pos=(62, 0), size=(60, 60)),
                                                   image([1, 1, 1, 1], sprite=icon, raycast=False)]))
        children[1]["components"][0] = rect((0, 0), anchor_max=(1, 1), pos=(30, 0), size=(-60, 0))
    return obj(name, components=[rect(pos=position, size=size), image(hex_color(color), sprite="Pill"),
                                 shadow(), {"type": "Button", "On_Click": [{"target": "Canvas/Touch_Surface", "call": call}]}],
               children=children)


items = []
for i, (c, icon) in enumerate(zip(["#ffd166", "#ef476f", "#06d6a0", "#118ab2", "#9b5de5", "#ff8f66", "#4cc9f0"],
                                  ["Coin", "Star", "Check", "Play", "Lock", "Hand", "Video"])):
    items.append(obj(f"Item_{i}", components=[rect(size=(190, 190)), image(hex_color(c), radius=40), shadow((0, -6), 10, 0.2),
                                              {"type": "Layout_Element", "Preferred_Width": 190, "Preferred_Height": 190}],
                     children=[obj("Icon", components=[rect((0.5, 0.5), size=(110, 110)),
                                                       image([1, 1, 1, 1], sprite=icon, raycast=False)])]))

ui = obj("Canvas", components=[{"type": "Canvas", "Reference_Resolution": [1080, 1920], "Screen_Match": "Expand"},
                               rect()], children=[
    obj("Touch_Surface", components=[rect((0, 0), anchor_max=(1, 1), size=(0, 0)), image([1, 1, 1, 0], sprite="Rect"), {
        "type": "Sample_Controller", "Sky": "Day_Sky", "Evening_Sky": "Evening_Sky", "Crates": crate_names,
        "Confetti": "Confetti", "Status_Text": "Canvas/Top_Bar/Status", "View_Camera": "Main_Camera"}]),
    obj("Top_Bar", components=[rect((0.5, 1), anchor_max=(0.5, 1), pivot=(0.5, 1), pos=(0, -70), size=(560, 120)),
                               image([1, 1, 1, 0.92], sprite="Pill"), shadow()], children=[
        obj("Coin", components=[rect((0, 0.5), pos=(70, 0), size=(80, 80)), image([1, 1, 1, 1], sprite="Coin", raycast=False)]),
        obj("Status", components=[rect((0, 0), anchor_max=(1, 1), pos=(40, 0), size=(-100, 0)), text("Tap to squash!", 50, "#3d405b")]),
    ]),
    obj("Card", components=[rect((0.5, 0), anchor_max=(0.5, 0), pivot=(0.5, 0), pos=(0, 60), size=(980, 560)),
                            image(hex_color("#ffffff", 0.94), radius=56), shadow((0, -10), 24, 0.25)], children=[
        obj("Title", components=[rect((0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -30), size=(-80, 80)),
                                 text("Zorv runtime sample", 56, "#3d405b")]),
        obj("Scroll_View", components=[rect((0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -130), size=(-60, 230)),
                                       image(hex_color("#eef1f8"), radius=40), {"type": "Rect_Mask"},
                                       {"type": "Scroll_Rect", "Content": "Canvas/Card/Scroll_View/Content",
                                        "Horizontal": True, "Vertical": False}], children=[
            obj("Content", components=[rect((0, 0.5), anchor_max=(0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(1540, 210)),
                                       {"type": "Horizontal_Layout_Group", "Spacing": 24,
                                        "Padding": {"Left": 24, "Right": 24, "Top": 10, "Bottom": 10},
                                        "Child_Alignment": "Middle_Left"}], children=items)]),
        button("Sky_Button", "Sky", "#118ab2", (-235, -170), (420, 130), "Sample_Controller.Switch_Sky"),
        button("Count_Button", "Count", "#ef476f", (235, -170), (420, 130), "Sample_Controller.Count_Button"),
    ]),
])

kit.write(os.path.join(HERE, "sample_scene.json"), {"objects": world + [ui]})
kit.write(os.path.join(HERE, "manifest.json"), {"layers": ["Default", "UI"], "scenes": {"Sample": "sample/sample_scene.json"}})
print("wrote sample_scene.json and manifest.json")
