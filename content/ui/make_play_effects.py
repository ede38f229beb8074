#!/usr/bin/env python3
"""Writes play_effects.json: what play draws in the world around the giant and nothing plays with (no collider,
outside the level and the character): the landing marker under the carried foot. The game scene holds one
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


def play_effects():
    return obj("Play_Effects", children=[landing_marker()])


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    kit.write(os.path.join(here, "play_effects.json"), play_effects())
