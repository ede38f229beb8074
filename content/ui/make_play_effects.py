#!/usr/bin/env python3
"""Writes play_effects.json: what play draws in the world around the giant and nothing plays with (no collider,
outside the level and the character): the landing marker under the carried foot, the blast of a fall and the
skid of a slip. The game scene holds one
instance under Game_Elements. Edit it here and run it again (python3 make_play_effects.py)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools"))
import content_kit as kit  # noqa: E402

obj = kit.obj


def mark(name, shape, size, tint, see_through):
    return obj(name, active=False, components=[{"type": "Ground_Mark", "Shape": shape, "Size": size, "Tint": tint,
                                                "See_Through": see_through}])


def landing_marker():
    # A soft disc and a ring under the carried foot, seen faintly through the giant's legs from every camera.
    return obj("Landing_Marker", components=[{"type": "Landing_Marker", "Disc": "Landing_Marker/Disc",
                                              "Ring": "Landing_Marker/Ring"}],
               children=[mark("Disc", "Disc", 0.36, [0.05, 0.06, 0.12, 0.3], 0.5),
                         mark("Ring", "Ring", 0.42, [1, 1, 1, 0.85], 0.55)])


def fall_effects():
    # A blast where the giant is thrown down (a flash of light, smoke, debris), and for a slip a skid along
    # the road and a drawn copy of the hazard flying off the foot.
    smoke = {"type": "Particle_System", "Burst": 14, "Duration": 0.1, "Lifetime": 1.3, "Lifetime_Random": 0.3,
             "Speed": 0.9, "Speed_Random": 0.5, "Direction": [0, 1, 0], "Spread": 70, "Emit_Radius": 0.12,
             "Gravity": -0.4, "Drag": 1.2, "Start_Color": [0.36, 0.34, 0.36, 0.8], "End_Color": [0.6, 0.6, 0.62, 0],
             "Start_Size": 0.22, "End_Size": 0.7, "Max_Particles": 40}
    debris = {"type": "Particle_System", "Burst": 26, "Duration": 0.1, "Lifetime": 0.9, "Lifetime_Random": 0.3,
              "Speed": 3.4, "Speed_Random": 0.5, "Direction": [0, 1, 0], "Spread": 60, "Emit_Radius": 0.08,
              "Gravity": 9, "Drag": 0.3, "Palette": ["#2b2d42", "#e5383b", "#ffd000", "#ff7b00"],
              "End_Color": [1, 1, 1, 0.2], "Start_Size": 0.07, "End_Size": 0.05, "Spin": 540, "Shape": "Square",
              "Max_Particles": 40}
    flash = obj("Flash", position=[0, 0.12, 0], active=False,
                components=[kit.mesh("Sphere", [0.3, 0.3, 0.3], [1, 0.93, 0.62, 0.95], Unlit=True)])
    skid = obj("Skid", active=False, components=[kit.mesh("Box", [0.13, 0.002, 0.1], [0.12, 0.08, 0.05, 0.5])])
    return obj("Fall_Effects", components=[{"type": "Fall_Effects", "Flash": "Fall_Effects/Flash",
                                            "Smoke": "Fall_Effects/Smoke", "Debris": "Fall_Effects/Debris",
                                            "Skid": "Fall_Effects/Skid", "Flying_Copy": "Fall_Effects/Flying_Copy"}],
               children=[flash, obj("Smoke", components=[smoke]), obj("Debris", components=[debris]), skid,
                         obj("Flying_Copy", active=False)])


def play_effects():
    return obj("Play_Effects", children=[landing_marker(), fall_effects()])


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    kit.write(os.path.join(here, "play_effects.json"), play_effects())
