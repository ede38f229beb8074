#!/usr/bin/env python3
"""Writes achievement_show_screen.json, the unlock screen, laid out for a portrait phone (1080 x 1920).

The picture of the item sits in a soft glow in the upper half; under it the item's price ("Free" or
"$250") and, at the thumb's reach, the group of controls the item's state calls for:
  RV_Claim_Buttons   Watch_Ad_Button, and Skip_Button that appears 1.5 s after the item
  Free_Claim_Buttons Claim_Button
  Buy_Now_Buttons    Buy_Now_Button and Skip_Button
Only one group is up at a time, so "Achievement_Show_Screen/Skip_Button" always names one control.
Run it after editing; the game reads the JSON.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import content_kit as kit  # noqa: E402

GOLD = [1.0, 0.8, 0.2, 1.0]
WHITE = [1.0, 1.0, 1.0, 1.0]
GREEN = [0.22, 0.78, 0.42, 1.0]
PINK = [0.94, 0.28, 0.44, 1.0]
BLUE = [0.2, 0.55, 0.95, 1.0]
SHADOW = kit.shadow((0, -10), 0.35, 14, (0.05, 0.05, 0.12))


rect, fill = kit.rect, kit.fill


def label(name, text, size, color=WHITE, pos=(0, 0), box=None):
    return {"name": name,
            "components": [rect(pos=pos, size=box) if box else fill(),
                           {"type": "Text", "Text": text, "Font_Size": size, "Color": color,
                            "Alignment": "Middle_Center", "Best_Fit": True,
                            "Min_Font_Size": 31}]}  # 11 CSS pixels on a 390-pixel-wide phone


def button(name, operation, text, color, pos, size=(640, 170), icon=None, font=64):
    children = []
    if icon:
        children.append({"name": "Icon", "components": [rect(pos=(-size[0] / 2 + 90, 0), size=(96, 96)),
                                                       {"type": "Image", "Sprite": icon, "Raycast_Target": False}]})
        children.append(label("Label", text, font, WHITE, (40, 0), (size[0] - 200, size[1] - 30)))
    else:
        children.append(label("Label", text, font, WHITE, (0, 0), (size[0] - 60, size[1] - 30)))
    return {"name": name,
            "components": [rect(pos=pos, size=size),
                           {"type": "Image", "Sprite": "Pill", "Color": color, "Raycast_Target": True},
                           SHADOW,
                           {"type": "Button", "On_Click": [{"target": ".", "call": "Achievement_Show_Screen." + operation}]}],
            "children": children}


def skip_button(pos, delayed):
    b = {"name": "Skip_Button",
         "components": [rect(pos=pos, size=(420, 110)),
                        {"type": "Image", "Sprite": "Pill", "Color": [1, 1, 1, 0.14], "Raycast_Target": True},
                        {"type": "Button", "On_Click": [{"target": ".", "call": "Achievement_Show_Screen.Skip_Clicked"}]}],
         "children": [label("Label", "No, thanks", 46, [1, 1, 1, 0.85], (0, 0), (380, 90))]}
    if delayed:
        # Authored active: the element hides itself when its group first shows, then waits for its delay.
        b["components"].append({"type": "Delay_Show_Element"})
    return b


def balance():
    """The player's coins where every screen has them, so a price reads against what there is to pay it with."""
    return kit.coin_widget("Balance", "Coins", [{"type": "Coin_Balance", "Coins_Text": "Balance/Coins"}])


def group(name, children):
    return {"name": name, "active": False, "components": [fill()], "children": children}


screen = {
    "name": "Achievement_Show_Screen",
    "active": False,
    "components": [
        fill(),
        # The screen takes every touch while it is up, so nothing under it reacts.
        {"type": "Image", "Sprite": "Rect", "Color": [0.05, 0.06, 0.16, 0.92], "Raycast_Target": True},
        {"type": "Achievement_Show_Screen",
         "Item_Image": "Picture/Item_Image",
         "RV_Claim_Buttons": "RV_Claim_Buttons",
         "RV_Skip_Button": "RV_Claim_Buttons/Skip_Button",
         "Free_Claim_Buttons": "Free_Claim_Buttons",
         "Buy_Now_Buttons": "Buy_Now_Buttons",
         "Info_Text": "Info_Text"},
    ],
    "children": [
        label("Title", "NEW ITEM!", 110, GOLD, (0, 700), (900, 160)),
        label("Subtitle", "Unlocked for reaching this level", 44, [1, 1, 1, 0.7], (0, 590), (900, 80)),
        {"name": "Picture",
         "components": [rect(pos=(0, 200), size=(640, 640))],
         "children": [
             {"name": "Glow", "components": [fill(), {"type": "Image", "Sprite": "Circle", "Color": [1, 0.9, 0.5, 0.16],
                                                    "Raycast_Target": False}]},
             {"name": "Item_Image", "components": [rect(size=(520, 520)),
                                                  {"type": "Image", "Sprite": "Gift", "Raycast_Target": False}]},
         ]},
        balance(),
        label("Info_Text", "Free", 96, WHITE, (0, -200), (700, 130)),
        # "Free" alone over a video button would promise what the button does not do.
        group("RV_Claim_Buttons", [label("Note", "with a video", 56, GOLD, (0, -305), (800, 80)),
                                   button("Watch_Ad_Button", "Watch_Ad_Clicked", "WATCH VIDEO", GREEN, (0, -460),
                                          icon="Video", font=54),
                                   skip_button((0, -660), delayed=True)]),
        group("Free_Claim_Buttons", [button("Claim_Button", "Claim_Clicked", "CLAIM", BLUE, (0, -460), icon="Check")]),
        group("Buy_Now_Buttons", [button("Buy_Now_Button", "Buy_Now_Clicked", "BUY NOW", PINK, (0, -460), icon="Coin"),
                                  skip_button((0, -660), delayed=False)]),
    ],
}

kit.write(Path(__file__).with_name("achievement_show_screen.json"), kit.on_ui_layer(screen))
