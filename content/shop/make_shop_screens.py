#!/usr/bin/env python3
"""Writes the two shop screens and their item buttons (portrait 1080 x 1920):
shop_screen_v01.json, shop_item_button_v01.json, shop_screen_v02.json, shop_item_button_v02.json."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools"))
import content_kit as kit  # noqa: E402

CATEGORIES = [["Hair"], ["Upper_Wear"], ["Lower_Wear"], ["Shoes"], ["Tatoo"], ["Foot_FX"]]
# Each slot's tab: its name and an item icon of the slot.
SLOT_TABS = [("HAIR", "Item_Hair_Spiky"), ("TOPS", "Item_Shirt_Tee"), ("BOTTOMS", "Item_Pants_Jeans"),
             ("SHOES", "Item_Shoes_Sneakers"), ("TATTOO", "Item_Tatoo_Tribal"), ("EFFECTS", "Item_FX_Sparkles")]
TIER_NAMES = ["STYLISH", "GLAMOUR", "VIP"]
TIER_COLOURS = ["#3b2a5c", "#5c2a4a", "#2a3d5c"]
LIT_TIER_COLOURS = ["#7d5bc4", "#c4578f", "#4f7fc4"]
UNLOCK_COSTS = [(1000, 500), (2000, 1000), (4000, 2000)]
# Poses of the character view per slot (the giant stands at the origin, about 2.1 tall, facing +z):
# position, Euler angles, field of view. Hair frames the head, tops the body, bottoms and shoes the legs
# and feet, tattoos the body, effects the whole giant.
POSES = [((0, 1.9, 2.3), (4, 180, 0), 34), ((0, 1.45, 3.0), (3, 180, 0), 36), ((0, 0.75, 2.8), (3, 180, 0), 34),
         ((0, 0.45, 2.0), (10, 180, 0), 30), ((0, 1.35, 3.2), (3, 180, 0), 38), ((0, 1.1, 4.2), (4, 180, 0), 36)]
# Both screens: a header with the balance, the title and the close button; the character view in the
# space the header and the panel leave (it takes the screen's height, whatever the phone); the panel at
# the bottom keeps its controls above the test banner's 160 units.
HEADER = 250
PANEL_V01, PANEL_V02 = 880, 1000
INK = "#241a3a"
VIEW_BG = "#2b1f45"
TAB_TEXT = "#5b3f8c"


rect, full, ui, image, button = kit.rect, kit.fill, kit.ui, kit.image, kit.click


def text(value, size=40, colour="#ffffff", align="Middle_Center"):
    # 31 canvas units are 11 CSS pixels on a 390-pixel-wide phone: best fit shrinks no label below that.
    return kit.text(value, size, colour, align, Best_Fit=True, Wrap=False, Min_Font_Size=31)


def label(name, value, pos, size, font=40, colour="#ffffff", active=True):
    return ui(name, [rect(pos=pos, size=size), text(value, font, colour)], active=active)


def icon(name, sprite, pos, size, colour="#ffffff"):
    return ui(name, [rect(pos=pos, size=size), image(sprite, colour)])


def scroll(name, path, rect_component, height):
    return ui(name, [rect_component, image("Rounded", "#00000040", True, Corner_Radius=24), {"type": "Rect_Mask"},
                     {"type": "Scroll_Rect", "Content": path + "/Content", "Horizontal": True, "Vertical": False}],
              [ui("Content", [rect((0, 0.5), pivot=(0, 0.5), size=(0, height)),
                              {"type": "Horizontal_Layout_Group", "Spacing": 24,
                               "Padding": {"Left": 24, "Right": 24, "Top": 0, "Bottom": 0},
                               "Child_Alignment": "Middle_Left"},
                              {"type": "Content_Size_Fitter", "Horizontal_Fit": "Preferred_Size"}])])


# What the view draws: the giant (his ragdoll's parts and the rest of what he wears) and its own backdrop,
# never the level around him.
VIEW_LAYERS = ["Ragdoll", "Character"]


def character_view(extra_poses):
    """The live view: a camera drawing the level's character into the shop's View_Area. It leaves the
    canvas when first shown, so its poses and its backdrop are in the world, around the giant at the
    level's start. The backdrop (a wall behind the giant, a floor over the ground, a disc to stand on)
    is unlit in the view's own colour, so no horizon or level edge runs through the picture."""
    cams = []
    for i, (pos, rot, fov) in enumerate(extra_poses):
        cams.append({"name": "Pose_%d" % i, "position": list(pos), "rotation": list(rot),
                     "components": [{"type": "Camera", "enabled": False, "Field_Of_View": fov}]})
    pos, rot, fov = extra_poses[0]
    render = {"name": "Render_Cam", "position": list(pos), "rotation": list(rot),
              "components": [{"type": "Camera", "Field_Of_View": fov, "Near": 0.05, "Far": 60, "Depth": 10,
                              "Viewport": [0, 0.13, 1, 0.4], "Clear": "Background_Color",
                              "Background": VIEW_BG, "Culling_Layers": VIEW_LAYERS}]}
    backdrop = [kit.obj("Backdrop_Wall", position=(0, 8, -3), components=[
                    kit.mesh("Box", (60, 22, 0.2), VIEW_BG, Unlit=True)], layer="Character"),
                kit.obj("Backdrop_Floor", position=(0, 0.005, 2.5), components=[
                    kit.mesh("Box", (60, 0.02, 11), VIEW_BG, Unlit=True)], layer="Character"),
                kit.obj("Podium", position=(0, 0.012, 0), components=[
                    kit.mesh("Cylinder", (1.6, 0.02, 1.6), "#3d2c63", Unlit=True)], layer="Character")]
    return {"name": "Character_View", "active": False,
            "components": [{"type": "Shop_Character_View", "Render_Cam": "Character_View/Render_Cam",
                            "Cameras": ["Character_View/Pose_%d" % i for i in range(len(extra_poses))],
                            "Anim_Duration": 0.2, "View_Area": "View_Area"}],
            "children": [render] + cams + backdrop}


def view_area(panel_height):
    """Where the character shows: everything between the header and the panel."""
    return ui("View_Area", [rect((0, 0), anchor_max=(1, 1), pos=(0, (panel_height - HEADER) / 2),
                                 size=(0, -(HEADER + panel_height)))])


def header():
    """The balance stays readable while buying: the coins where every screen has them, top right; the close
    button on the left."""
    balance = kit.coin_widget("Balance", "Coins", [{"type": "Coin_Balance", "Coins_Text": "Header/Balance/Coins"}])
    return ui("Header", [rect((0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, HEADER)), image("Rect", INK, True)],
              [balance, label("Title", "SHOP", (0, 0), (300, 100), 72)])


def slot_tabs(name, path, button_name, y):
    """Six tabs, each with its slot's name and an item of the slot; the chosen one is white."""
    tabs = []
    for i, (caption, sprite) in enumerate(SLOT_TABS):
        tabs.append(ui("%s_%d" % (button_name, i),
                       [rect(pos=((i - 2.5) * 176, 0), size=(174, 136)),
                        image("Rounded", "#ffffff", True, Corner_Radius=28), {"type": "Button"},
                        {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.4], "Effect_Distance": [0, -5]}],
                       [icon("Icon", sprite, (0, 16), (78, 78)),
                        ui("Caption", [rect(pos=(0, -46), size=(172, 40)), text(caption, 31, TAB_TEXT)])]))
    return ui(name, [rect((0.5, 1), pos=(0, y), size=(1080, 136)),
                     {"type": "Category_Buttons_v02",
                      "Buttons": ["%s/%s_%d" % (path, button_name, i) for i in range(len(SLOT_TABS))],
                      "Active_BG": "Rounded", "Inactive_BG": "Rounded",
                      "Active_Color": "#ffffff", "Inactive_Color": "#a99cc4"}], tabs)


def touch_shield():
    """The shop's first graphic: it takes every press the shop's controls leave, so nothing reaches the level."""
    return image("Rect", "#00000000", True)


def close_button(call):
    return ui("Close_Button", [rect((0, 1), pivot=(0, 0.5), pos=(40, -HEADER / 2), size=(130, 130)),
                               image("Circle", "#e74c3c", True), button(".", call),
                               {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.35], "Effect_Distance": [0, -4]}],
              [icon("Icon", "Close", (0, 0), (70, 70))])


def item_button_v01():
    views = [
        ui("Buyable_View", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#27ae60")],
           [icon("Coin", "Coin", (-70, 0), (50, 50)),
            ui("Price", [rect(pos=(25, 0), size=(140, 60)), text("0", 40)])]),
        ui("Buy_Confirm_Bg", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#f2994a")], active=False),
        ui("Watch_Ads_View", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#8e44ad")],
           [icon("Video", "Video", (-70, 0), (54, 54)), label("Free", "FREE", (25, 0), (140, 60))]),
        ui("Locked_View", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#555566")],
           [icon("Lock", "Lock", (-80, 0), (46, 46)),
            ui("Unlock_Level", [rect(pos=(20, 0), size=(150, 60)), text("Locked", 34)])]),
        ui("Owned_View", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#2f80ed")],
           [label("Owned", "WEAR", (0, 0), (200, 60))]),
        ui("In_Use_View", [rect(pos=(0, -130), size=(240, 70)), image("Pill", "#f2c94c")],
           [icon("Check", "Check", (-80, 0), (50, 50)), label("In_Use", "IN USE", (20, 0), (150, 60), 34, "#333333")]),
    ]
    return ui("Shop_Item_Button_v01",
              [rect(size=(280, 380)), image("Rounded", "#ffffff", True, Corner_Radius=32),
               {"type": "Layout_Element", "Preferred_Width": 280, "Preferred_Height": 380},
               button(".", "Shop_Item_Button_v01.Click_Button"),
               {"type": "Shop_Item_Button_v01", "In_Use_View": "In_Use_View", "Owned_View": "Owned_View",
                "Buyable_View": "Buyable_View", "Buy_Confirm_Bg": "Buy_Confirm_Bg", "Watch_Ads_View": "Watch_Ads_View",
                "Locked_View": "Locked_View", "Item_Icon": "Item_Icon", "Item_Price": "Buyable_View/Price",
                "Unlock_Level": "Locked_View/Unlock_Level"},
               {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.3], "Effect_Distance": [0, -6]}],
              [ui("Item_Icon", [rect(pos=(0, 50), size=(200, 200)), image("Star", "#ffffff")])] + views)


def item_button_v02():
    return ui("Shop_Item_Button_v02",
              [rect(size=(250, 250)), image("Rounded", "#ffffff", True, Corner_Radius=32),
               {"type": "Layout_Element", "Preferred_Width": 250, "Preferred_Height": 250},
               button(".", "Shop_Item_Button_v02.Click_Button"),
               {"type": "Shop_Item_Button_v02", "In_Use_View": "In_Use_View", "Owned_View": "Owned_View",
                "Locked_View": "Locked_View", "Shine": "Shine", "Item_Icon": "Item_Icon"},
               {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.3], "Effect_Distance": [0, -6]}],
              [ui("Item_Icon", [rect(size=(180, 180)), image("Star", "#ffffff")]),
               ui("Owned_View", [rect((1, 0), pivot=(1, 0), pos=(-12, 12), size=(60, 60)), image("Circle", "#2f80ed")],
                  [icon("Check", "Check", (0, 0), (36, 36))]),
               ui("In_Use_View", [full(), image("Ring", "#f2c94c", Ring_Width=10)],
                  [ui("Badge", [rect((1, 0), pivot=(1, 0), pos=(-12, 12), size=(64, 64)), image("Circle", "#f2c94c")],
                      [icon("Check", "Check", (0, 0), (40, 40), "#333333")])]),
               ui("Locked_View", [full(), image("Rounded", "#000000a0", Corner_Radius=32)],
                  [icon("Lock", "Lock", (0, 0), (90, 90))]),
               ui("Shine", [full(), image("Rounded", "#ffffff", Corner_Radius=32)], active=False)])


def screen_v01():
    panel = ui("Panel", [rect((0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, PANEL_V01)),
                         image("Rounded", INK, True, Corner_Radius=48)],
               [slot_tabs("Slot_Buttons", "Panel/Slot_Buttons", "Slot_Button", -95),
                scroll("Scroll", "Panel/Scroll", rect((0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -185),
                                                      size=(-40, 430)), 400)])
    return ui("Shop_Screen_v01",
              [full(), touch_shield(), {"type": "Shop_Screen_v01", "Item_Button_Prefab": "Shop_Item_Button_v01",
                                        "Scroll_Rect": "Panel/Scroll", "Shop_Menu_Content": "Panel/Scroll/Content",
                                        "Character_View_Setup": "Character_View",
                                        "Slot_Groups": [{"Group": g} for g in CATEGORIES],
                                        "Slot_Buttons": "Panel/Slot_Buttons"}],
              [view_area(PANEL_V01), header(), panel, close_button("Shop_Screen_v01.Hide"), character_view(POSES)],
              active=False)


def screen_v02():
    tiers = []
    for i, name in enumerate(TIER_NAMES):
        # The chosen tab is lit: a gold rim round a lighter face of its tier's colour, under its name.
        light = ui("Light", [full(), image("Rounded", "#ffc83d", Corner_Radius=28)],
                   [ui("Face", [rect((0, 0), anchor_max=(1, 1), size=(-14, -14)),
                                image("Rounded", LIT_TIER_COLOURS[i], Corner_Radius=22)])], active=(i == 0))
        tiers.append(ui("Tier_Button_%d" % i, [rect((0.5, 1), pos=((i - 1) * 340, -70), size=(320, 110)),
                                               image("Rounded", TIER_COLOURS[i], True, Corner_Radius=28),
                                               {"type": "Button"}],
                        [light, label("Label", name, (0, 10), (280, 70), 40)]))
    backgrounds = [ui("Background_%d" % t, [full(), image("Rounded", TIER_COLOURS[t], Corner_Radius=48)],
                      active=(t == 0)) for t in range(3)]
    menus = [ui("Shop_Menu_%d" % t, [full()],
                [scroll("Scroll", "Panel/Shop_Menu_%d/Scroll" % t,
                        rect((0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -305), size=(-40, 290)), 270)],
                active=(t == 0))
             for t in range(3)]
    unlock = ui("Unlock_Buttons",
                [rect((0.5, 1), pos=(0, -700), size=(1000, 170)),
                 {"type": "Unlock_Buttons_v02", "Coins_Only_Button": "Panel/Unlock_Buttons/Coins_Only_Button",
                  "Coins_With_RV_Button": "Panel/Unlock_Buttons/Coins_With_RV_Button",
                  "Play_More_Text": "Panel/Unlock_Buttons/Play_More_Text",
                  "Coins_Only_Text": "Panel/Unlock_Buttons/Coins_Only_Button/Price",
                  "Coins_With_RV_Text": "Panel/Unlock_Buttons/Coins_With_RV_Button/Price"}],
                [ui("Coins_Only_Button", [rect(pos=(-250, 0), size=(460, 150)), image("Pill", "#27ae60", True),
                                          button(".", "Shop_Screen_v02.Unlock_With_Coins_Only_Clicked")],
                    [label("Caption", "UNLOCK RANDOM", (30, 35), (360, 50), 32),
                     icon("Coin", "Coin", (-60, -25), (50, 50)),
                     ui("Price", [rect(pos=(40, -25), size=(180, 60)), text("0", 44)])]),
                 ui("Coins_With_RV_Button", [rect(pos=(250, 0), size=(460, 150)), image("Pill", "#8e44ad", True),
                                             button(".", "Shop_Screen_v02.Unlock_With_Coins_And_RV_Clicked")],
                    [icon("Video", "Video", (-160, 0), (70, 70)),
                     label("Caption", "UNLOCK RANDOM", (45, 35), (350, 50), 32),
                     icon("Coin", "Coin", (-20, -25), (50, 50)),
                     ui("Price", [rect(pos=(80, -25), size=(180, 60)), text("0", 44)])]),
                 label("Play_More_Text", "PLAY MORE TO EARN COINS!", (0, 0), (900, 100), 48, "#f2c94c",
                       active=False)])
    # A random unlock spins through the tier's items over its menu once it has been made (drawn only).
    spin = ui("Unlock_Spin", [full(), {"type": "Unlock_Spin", "Panel": "Panel/Unlock_Spin/Spin_Panel",
                                       "Icon": "Panel/Unlock_Spin/Spin_Panel/Card/Icon"}],
              [ui("Spin_Panel", [rect((0.5, 1), pos=(0, -450), size=(1040, 310)),
                                 image("Rounded", "#120c22d0", Corner_Radius=40)],
                  [ui("Card", [rect(size=(270, 270)), image("Rounded", "#ffc83d", Corner_Radius=40),
                               {"type": "Shadow", "Effect_Color": [0, 0, 0, 0.5], "Effect_Distance": [0, -6]}],
                      [ui("Face", [rect((0, 0), anchor_max=(1, 1), size=(-20, -20)),
                                   image("Rounded", "#ffffff", Corner_Radius=32)]),
                       icon("Icon", "Coin", (0, 0), (200, 200))])], active=False)])
    panel = ui("Panel", [rect((0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, PANEL_V02))],
               backgrounds + menus + [unlock, spin, slot_tabs("Category_Buttons", "Panel/Category_Buttons", "Category_Button", -85),
                                      ui("Tier_Buttons", [rect((0.5, 1), pos=(0, -170), size=(1040, 10)),
                                                          {"type": "Tier_Buttons_v02",
                                                           "Buttons": ["Panel/Tier_Buttons/Tier_Button_%d" % i
                                                                       for i in range(3)],
                                                           "Active_Y": -60, "Inactive_Y": -70,
                                                           "Lights": ["Panel/Tier_Buttons/Tier_Button_%d/Light" % i
                                                                      for i in range(3)]}], tiers)])
    screen = {"type": "Shop_Screen_v02",
              "Category_Groups": [{"Group": g} for g in CATEGORIES],
              "Category_Buttons": "Panel/Category_Buttons", "Tier_Buttons": "Panel/Tier_Buttons",
              "Unlock_Costs": [{"Coins_Only": a, "Coins_With_RV": b} for a, b in UNLOCK_COSTS],
              "Item_Button_Prefabs": ["Shop_Item_Button_v02"] * 3,
              "Backgrounds": ["Panel/Background_%d" % t for t in range(3)],
              "Shop_Menu_Groups": ["Panel/Shop_Menu_%d" % t for t in range(3)],
              "Scroll_Rects": ["Panel/Shop_Menu_%d/Scroll" % t for t in range(3)],
              "Shop_Menu_Contents": ["Panel/Shop_Menu_%d/Scroll/Content" % t for t in range(3)],
              "Unlock_Buttons": "Panel/Unlock_Buttons", "Unlock_Cost_Increase": 0.5,
              "Shop_Character_View": "Character_View", "Unlock_Spin": "Panel/Unlock_Spin"}
    return ui("Shop_Screen_v02", [full(), touch_shield(), screen],
              [view_area(PANEL_V02), header(), panel, close_button("Shop_Screen_v02.Hide"), character_view(POSES)],
              active=False)


for name, build in [("shop_screen_v01", screen_v01), ("shop_item_button_v01", item_button_v01),
                    ("shop_screen_v02", screen_v02), ("shop_item_button_v02", item_button_v02)]:
    kit.write(os.path.join(HERE, name + ".json"), build())
