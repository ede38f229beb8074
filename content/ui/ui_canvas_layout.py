#!/usr/bin/env python3
"""Writes the prefabs of the user interface: ui_canvas.json (every screen, popup and hint for a portrait
phone on a 1080 x 1920 canvas) and confetti.json (the finish confetti, kept in front of the camera).
Edit them here and run it again (python3 ui_canvas_layout.py)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools"))
import content_kit as kit  # noqa: E402

WHITE = [1, 1, 1, 1]
INK = [0.13, 0.14, 0.2, 1]
DIM = [0.05, 0.06, 0.1, 0.72]
GREEN = "#35c25a"
BLUE = "#2f80ed"
ORANGE = "#ff9f1c"
RED = "#eb4d4b"
GOLD = "#ffc83d"
PANEL = "#fdf6e9"
CLEAR = [0, 0, 0, 0]
RIM = [0.1, 0.08, 0.16, 1]  # the outline of words drawn over the world
PLATE = "#2a2145"  # the gauge's dial, opaque
SMALLEST_TEXT = 31  # canvas units: 11 CSS pixels on a 390-pixel-wide phone, which shows 1080 units across


rect, image, text, shadow, click, obj = kit.rect, kit.image, kit.text, kit.shadow, kit.click, kit.ui


def label(name, value, size=56, color=WHITE, pos=(0, 0), box=(900, 120), anchor=(0.5, 0.5), align="Middle_Center",
          with_shadow=True, active=True):
    comps = [rect(anchor, pos, box), text(value, size, color, align, Best_Fit=True, Min_Font_Size=SMALLEST_TEXT)]
    if with_shadow:
        comps.append(shadow((0, -4), 0.4))
    return obj(name, comps, active=active)


def icon(name, sprite, size, pos=(0, 0), color=WHITE, anchor=(0.5, 0.5), extra=()):
    return obj(name, [rect(anchor, pos, (size, size)), image(sprite, color)] + list(extra))


def big_button(name, caption, target, call, pos, size=(720, 190), color=GREEN, icon_sprite=None, active=True,
               caption_size=68, extra=(), children=()):
    kids = []
    if icon_sprite:
        kids.append(icon("Icon", icon_sprite, size[1] * 0.55, (-size[0] / 2 + size[1] * 0.55, 0)))
        kids.append(label("Label", caption, caption_size, WHITE, (size[1] * 0.25, 0), (size[0] - size[1] * 1.1, size[1])))
    else:
        kids.append(label("Label", caption, caption_size, WHITE, (0, 0), (size[0] - 60, size[1])))
    kids.extend(children)
    return obj(name, [rect((0.5, 0.5), pos, size), image("Pill", color, True), shadow(), click(target, call)] + list(extra),
               kids, active=active)


def text_button(name, caption, target, call, pos, size=(520, 130), color=(1, 1, 1, 0.85), with_shadow=False):
    # A plain tappable caption; the invisible pill behind it makes the whole row a thumb-sized target.
    return obj(name, [rect((0.5, 0.5), pos, size), image("Pill", [1, 1, 1, 0.001], True), click(target, call)],
               [label("Label", caption, 52, list(color), (0, 0), size, with_shadow=with_shadow)])


def dim_background():
    return obj("Background", [kit.fill(), image("Rect", DIM, True)])


# ---------------------------------------------------------------------------------------------- screens

def screen_touch():
    # Everything the screens above let through lands here and goes to the input router.
    return obj("Screen_Touch", [kit.fill(), image("Rect", CLEAR, True), {"type": "Screen_Touch"}])


PRAISE = ["COOL!", "AWESOME!", "GREAT!", "AMAZING!", "WOW!", "SUPER!", "PERFECT!"]
PRAISE_COLORS = ["#ffd93d", "#6bcBff", "#7CFC9A", "#ff8fab", "#ffb347", "#c3a6ff", "#fff36b"]


def game_screen():
    progress = obj("Progress_Bar", [rect((0.5, 1), (0, -300), (640, 40)), image("Pill", [0, 0, 0, 0.4]),
                                    {"type": "Progress_Bar", "Progress_Fill": "Game_Screen/Progress_Bar/Fill"}],
                   [obj("Fill", [kit.fill(), image("Pill", GREEN, Fill_Amount=0)]),
                    icon("Start", "Circle", 64, (-350, 0), WHITE, extra=[shadow((0, -4), 0.3)]),
                    icon("Finish", "Star", 92, (355, 0), GOLD, extra=[shadow((0, -4), 0.3)])])
    words = [obj(w, [rect((0.5, 0.5), (0, 0), (960, 200)),
                     text(w, 130, PRAISE_COLORS[i % len(PRAISE_COLORS)], Best_Fit=True, Wrap=False,
                          Outline_Width=9, Outline_Color=RIM),
                     shadow((0, -10), 0.5)], active=False)
             for i, w in enumerate(PRAISE)]
    action_words = obj("Action_Words", [rect((0.5, 0.5), (0, 420), (960, 200)), {"type": "Action_Words"}], words)
    shop = obj("Shop_Button", [rect((0, 1), (130, -150), (170, 170)), image("Rounded", BLUE, True, Corner_Radius=40),
                               shadow(), click("", "UI_Control.Show_Shop_Screen")],
               [icon("Icon", "Cart", 110, (0, 8)), label("Label", "SHOP", 34, WHITE, (0, -62), (170, 44))])
    start = big_button("Tap_To_Start_Button", "TAP TO START", "Game_Screen", "Game_Screen.Start_Button_Clicked",
                       (0, -520), (760, 200), ORANGE, "Tap", active=False)
    rotate = obj("Rotate_Button", [rect((1, 0), (-130, 330), (170, 170)), image("Circle", BLUE, True), shadow(),
                                   click("Game_Screen", "Game_Screen.Rotate_Button_Clicked")],
                 [icon("Icon", "Refresh", 100)], active=False)
    next_button = obj("Next_Button", [rect((1, 0), (-130, 140), (170, 170)), image("Circle", GREEN, True), shadow(),
                                      click("Game_Screen", "Game_Screen.Next_Button_Clicked")],
                      [icon("Icon", "Play", 90)], active=False)
    coins = kit.coin_widget("Coins", "Coins_Text")
    comps = [kit.fill(), {"type": "Game_Screen", "Coins_Indicator": "Game_Screen/Coins/Coins_Text",
                                  "Coins_Indicator_Group": "Game_Screen/Coins", "Progress_Bar": "Game_Screen/Progress_Bar",
                                  "Rotate_Button": "Game_Screen/Rotate_Button", "Next_Button": "Game_Screen/Next_Button",
                                  "Tap_To_Start_Button": "Game_Screen/Tap_To_Start_Button",
                                  "Action_Words": "Game_Screen/Action_Words", "Shop_Button": "Game_Screen/Shop_Button"}]
    # Sound and vibration on or off (people play in public); the choice is kept in the store.
    sound = obj("Sound_Switch", [rect((0, 1), (130, -430), (150, 150)), image("Circle", BLUE, True), shadow(),
                                 click("Game_Screen/Sound_Switch", "Sound_Switch.Toggle_Clicked"),
                                 {"type": "Sound_Switch", "Background": "Game_Screen/Sound_Switch",
                                  "State_Text": "Game_Screen/Sound_Switch/State"}],
                [obj("Label", [rect(pos=(0, 22), size=(136, 40)), text("SOUND", 31, WHITE, Wrap=False)]),
                 obj("State", [rect(pos=(0, -22), size=(136, 46)), text("ON", 40, WHITE, Wrap=False)])])
    return obj("Game_Screen", comps, [progress, coins, shop, sound, level_banner(), action_words, crush_feedback(),
                                      start, rotate, next_button], active=False)


def level_banner():
    # "LEVEL 3" above the progress bar; a bonus level is also announced across the screen as it starts.
    level = obj("Level_Text", [rect((0.5, 1), (0, -215), (600, 90)),
                               text("LEVEL 1", 64, WHITE, Wrap=False, Outline_Width=6, Outline_Color=RIM)])
    bonus = obj("Bonus_Announcement", [rect((0.5, 0.5), (0, 560), (1000, 300))],
                [obj("Ribbon", [rect((0.5, 0.5), (0, 0), (900, 190)), image("Pill", "#7b2cbf"), shadow((0, -10))]),
                 obj("Caption", [rect((0.5, 0.5), (0, 4), (860, 170)),
                                 text("BONUS LEVEL!", 112, GOLD, Best_Fit=True, Wrap=False, Outline_Width=8,
                                      Outline_Color=RIM)]),
                 icon("Star_L", "Star", 120, (-450, 60), GOLD, extra=[shadow((0, -6), 0.3)]),
                 icon("Star_R", "Star", 120, (450, 60), GOLD, extra=[shadow((0, -6), 0.3)])], active=False)
    return obj("Level_Banner", [kit.fill(), {"type": "Level_Banner", "Level_Text": "Game_Screen/Level_Banner/Level_Text",
                                                     "Bonus_Announcement": "Game_Screen/Level_Banner/Bonus_Announcement"}],
               [level, bonus])


FEEDBACK_FIGURES, FEEDBACK_COINS = 6, 16


def crush_feedback():
    # Pools for the crushes' "+N" figures and the coins that fly from a crush to the counter.
    figures = [obj("Figure_%d" % i, [rect((0, 0), (0, 0), (420, 150)),
                                     text("+0", 92, GOLD, Wrap=False, Outline_Width=7, Outline_Color=RIM)], active=False)
               for i in range(FEEDBACK_FIGURES)]
    coins = [obj("Coin_%d" % i, [rect((0, 0), (0, 0), (76, 76)), image("Coin")], active=False)
             for i in range(FEEDBACK_COINS)]
    return obj("Crush_Feedback", [kit.fill(), {
        "type": "Crush_Feedback", "Coin_Target": "Game_Screen/Coins/Coin_Icon",
        "Figures": ["Game_Screen/Crush_Feedback/Figure_%d" % i for i in range(FEEDBACK_FIGURES)],
        "Coins": ["Game_Screen/Crush_Feedback/Coin_%d" % i for i in range(FEEDBACK_COINS)]}], coins + figures)


def home_screen():
    return obj("Home_Screen", [kit.fill(), image("Rect", [0.16, 0.5, 0.95, 0.92], True),
                               {"type": "Home_Screen"}],
               [label("Title", "ZORV", 220, WHITE, (0, 380), (960, 300)),
                label("Subtitle", "Step big. Crush everything.", 60, WHITE, (0, 180), (960, 120)),
                big_button("Play_Button", "PLAY", "Home_Screen", "Home_Screen.Play_Button_Clicked", (0, -420),
                           (640, 210), GREEN, "Play", caption_size=90)],
               active=False)


def tutorial_elements():
    # The hand presses down and lifts again, as a finger does on the screen. Ring and hand stand to the right
    # of the giant's feet (at the middle they covered them).
    side = 250
    hand_press = {"type": "Animator", "Wrap": "Loop", "Clips": [{
        "Name": "Press", "Interpolation": "Smooth", "Length": 1.2,
        "Position": [{"Time": 0, "Value": [side + 60, -90, 0]}, {"Time": 0.35, "Value": [side + 20, -40, 0]},
                     {"Time": 0.9, "Value": [side + 20, -40, 0]}, {"Time": 1.2, "Value": [side + 60, -90, 0]}],
        "Scale": [{"Time": 0, "Value": [1, 1, 1]}, {"Time": 0.35, "Value": [0.86, 0.86, 1]},
                  {"Time": 0.9, "Value": [0.86, 0.86, 1]}, {"Time": 1.2, "Value": [1, 1, 1]}]}]}
    tap_and_hold = obj("Tap_And_Hold", [rect((0.5, 0.5), (0, -430), (700, 520))],
                       [obj("Pulse", [rect((0.5, 0.5), (side, 60), (200, 200)), image("Ring", [1, 1, 1, 0.7], Ring_Width=14),
                                      {"type": "Object_Scale_Shaker", "Animate_Speed": 5.2,
                                       "Animate_Amount": [0.18, 0.18, 0]}]),
                        obj("Hand", [rect((0.5, 0.5), (side + 60, -90), (240, 240)), image("Hand"), shadow((6, -10), 0.3),
                                     hand_press]),
                        obj("Hint_Back", [rect((0.5, 0.5), (0, -240), (900, 120)), image("Pill", [0, 0, 0, 0.35])]),
                        label("Hint", "TAP AND HOLD TO STEP", 64, WHITE, (0, -240), (860, 110))],
                       active=False)
    swipe = obj("Swipe_Freely", [rect((0.5, 0.5), (0, -430), (700, 420))],
                [obj("Hand", [rect((0.5, 0.5), (0, 0), (220, 220)), image("Hand"),
                              {"type": "Animator", "Wrap": "Ping_Pong", "Clips": [{
                                  "Name": "Swipe", "Interpolation": "Smooth",
                                  "Position": [{"Time": 0, "Value": [-220, 0, 0]}, {"Time": 0.8, "Value": [220, 0, 0]}]}]}]),
                 label("Hint", "SWIPE FREELY", 64, WHITE, (0, -200), (900, 110))], active=False)
    return obj("Tutorial_Elements", [kit.fill(), {"type": "Tutorial_Elements",
                                                          "Swipe_Freely": "Tutorial_Elements/Swipe_Freely",
                                                          "Tap_And_Hold": "Tutorial_Elements/Tap_And_Hold"}],
               [tap_and_hold, swipe])


def panel(name, size, pos=(0, 0), children=()):
    return obj(name, [rect((0.5, 0.5), pos, size), image("Rounded", PANEL, True, Corner_Radius=60), shadow((0, -14))],
               children)


def level_failed_screen():
    # Its title and buttons show with it, at the failure; the dim behind them comes a second later, once the
    # fall has been seen, and the heart with it.
    dim = obj("Background", [kit.fill(), image("Rect", DIM, True), {"type": "Canvas_Group", "Alpha": 1}])
    return obj("Level_Failed_Screen", [kit.fill(),
                                       {"type": "Level_Failed_Screen", "Content": "Level_Failed_Screen/Background",
                                        "Pop": "Level_Failed_Screen/Broken_Heart"}],
               [dim,
                label("Title", "LEVEL FAILED", 130, RED, (0, 520), (1000, 180)),
                icon("Broken_Heart", "Broken_Heart", 260, (0, 230), RED),
                big_button("Revive_Button", "REVIVE", "Level_Failed_Screen", "Level_Failed_Screen.Revive_Clicked",
                           (0, -180), (760, 220), GREEN, "Video", caption_size=88),
                text_button("No_Thanks_Button", "No, thanks", "Level_Failed_Screen", "Level_Failed_Screen.Next_Clicked",
                            (0, -420), with_shadow=True)],
               active=False)


# The dial's bands, as angles of the indicator (degrees, 0 straight up, counter-clockwise positive). Their
# edges are the bounds the claimer reads: x5 inside 19, x3 from 19 to 56, x2 beyond 56.
GAUGE_RANGE = 80
BANDS = [(56, GAUGE_RANGE, "x2", "#ff6b6b"), (19, 56, "x3", ORANGE), (-19, 19, "x5", GREEN),
         (-56, -19, "x3", ORANGE), (-GAUGE_RANGE, -56, "x2", "#ff6b6b")]


def gauge():
    dial = 560
    pivot_y = -40
    # A solid plate under the bands and the needle, so the needle reads on any scene behind the screen.
    parts = [obj("Dial_Back", [rect((0.5, 0.5), (0, pivot_y), (dial + 60, dial + 60)),
                               image("Circle", PLATE, Fill_Amount=(2 * GAUGE_RANGE + 16) / 360.0), shadow((0, -8), 0.45)],
                 rotation=GAUGE_RANGE + 8)]
    for i, (low, high, name, color) in enumerate(BANDS):
        # A ring fills clockwise from 12 o'clock: turned by its upper angle, it sweeps down to the lower one.
        parts.append(obj("Band_%d_%s" % (i, name), [rect((0.5, 0.5), (0, pivot_y), (dial, dial)),
                                                   image("Ring", color, Ring_Width=96, Fill_Amount=(high - low) / 360.0)],
                         rotation=high))
        mid = math.radians((low + high) / 2)
        r = dial / 2 - 48
        parts.append(obj("Band_%d_Label" % i, [rect((0.5, 0.5), (-math.sin(mid) * r, pivot_y + math.cos(mid) * r), (110, 70)),
                                              text(name, 46, WHITE), shadow((0, -3), 0.5)],
                         rotation=math.degrees(mid)))
    swing = {"type": "Animator", "Wrap": "Ping_Pong", "Speed": 1, "Clips": [{
        "Name": "Swing", "Interpolation": "Smooth",
        "Rotation": [{"Time": 0, "Value": [0, 0, GAUGE_RANGE - 4]}, {"Time": 0.85, "Value": [0, 0, -(GAUGE_RANGE - 4)]}]}]}
    # The needle stops short of the bands, so it never covers their labels.
    parts.append(obj("Indicator", [rect((0.5, 0.5), (0, pivot_y), (10, 10)), swing],
                     [obj("Needle", [rect((0.5, 0), (0, 0), (30, dial / 2 - 96 - 14), (0.5, 0)),
                                     image("Rounded", WHITE, Corner_Radius=15), shadow((0, 0), 0.9, 10)])]))
    parts.append(icon("Hub", "Circle", 76, (0, pivot_y), GOLD, extra=[shadow((0, -4), 0.5)]))
    parts.append(obj("Offer", [rect((0.5, 0.5), (0, -120), (600, 110)), image("Pill", [0, 0, 0, 0.35])],
                     [icon("Coin_Icon", "Coin", 80, (-180, 0)),
                      label("Instant_Offer_Amount", "0", 76, GOLD, (40, 0), (340, 110), align="Middle_Left")]))
    parts.append(big_button("Claim_Button", "CLAIM", "Level_Completed_Screen/Offer_Buttons/Gauge",
                            "RV_Gauge_Claimer.Offer_Clicked", (0, -290), (720, 200), GREEN, "Video", caption_size=80))
    return obj("Gauge", [rect((0.5, 0.5), (0, -120), (900, 700)),
                         {"type": "RV_Gauge_Claimer",
                          "Indicator_Animator": "Level_Completed_Screen/Offer_Buttons/Gauge/Indicator",
                          "Instant_Offer_Amount": "Level_Completed_Screen/Offer_Buttons/Gauge/Offer/Instant_Offer_Amount"}],
               parts)


def level_completed_screen():
    button_3x = big_button("Button_3X", "x3", "Level_Completed_Screen/Offer_Buttons/Button_3X", "RV_Multiplier_Button.Clicked",
                           (0, -250), (760, 220), GREEN, "Video", active=False,
                           extra=[{"type": "RV_Multiplier_Button", "Multiplier": 3}],
                           children=[label("Offer_Coins", "0", 56, GOLD, (150, -78), (300, 70), with_shadow=True)])
    offer = obj("Offer_Buttons", [kit.fill()],
                [gauge(), button_3x,
                 text_button("No_Thanks_Button", "No, thanks", "Level_Completed_Screen", "Level_Completed_Screen.Next_Clicked",
                             (0, -620))])
    after = obj("After_Offer_Buttons", [kit.fill()],
                [big_button("Continue_Button", "CONTINUE", "Level_Completed_Screen", "Level_Completed_Screen.Next_Clicked",
                            (0, -420), (720, 210), GREEN, "Play")], active=False)
    earned = obj("Earned", [rect((0.5, 0.5), (-100, 400), (600, 150)), image("Pill", [0, 0, 0, 0.4])],
                 [icon("Coin_Icon", "Coin", 110, (-195, 0)),
                  label("Earned_Coins", "0", 100, GOLD, (75, 0), (380, 150), align="Middle_Left")])
    # The finish multiplier beside the coins it multiplied.
    finish = obj("Finish_Badge", [rect((0.5, 0.5), (330, 400), (210, 130)), image("Pill", ORANGE), shadow()],
                 [label("Finish_Multiply_Text", "1X", 76, WHITE, (0, 0), (190, 120))], rotation=-8)
    stars = [icon("Star_%d" % i, "Star", s, (x, y), GOLD, extra=[shadow((0, -6), 0.3)])
             for i, (x, y, s) in enumerate([(-200, 700, 130), (0, 740, 170), (200, 700, 130)])]
    comps = [kit.fill(), {"type": "Level_Completed_Screen", "RV_Multiplier_Type": "Gauge",
                                  "Earned_Coins": "Level_Completed_Screen/Earned/Earned_Coins",
                                  "Offer_Coins": "Level_Completed_Screen/Offer_Buttons/Button_3X/Offer_Coins",
                                  "Finish_Multiply_Text": "Level_Completed_Screen/Finish_Badge/Finish_Multiply_Text",
                                  "Offer_Buttons": "Level_Completed_Screen/Offer_Buttons",
                                  "After_Offer_Buttons": "Level_Completed_Screen/After_Offer_Buttons",
                                  "Button_3X": "Level_Completed_Screen/Offer_Buttons/Button_3X",
                                  "RV_Gauge_Claimer": "Level_Completed_Screen/Offer_Buttons/Gauge"}]
    return obj("Level_Completed_Screen", comps,
               [dim_background()] + stars + [label("Title", "LEVEL COMPLETE!", 110, WHITE, (0, 590), (1000, 150)),
                                             earned, finish,
                                             # The finish confetti flies over the screen, under its gauge and buttons.
                                             obj("Confetti_Layer", [kit.fill(), {"type": "Particle_Layer"}]),
                                             offer, after, coin_tally()],
               active=False)


TALLY_COINS = 10


def coin_tally():
    # The balance in the corner; the level's coins fly into it as it counts up.
    balance = kit.coin_widget("Balance", "Balance_Text")
    coins = [obj("Coin_%d" % i, [rect((0.5, 0.5), (0, 0), (96, 96)), image("Coin")], active=False)
             for i in range(TALLY_COINS)]
    base = "Level_Completed_Screen/Coin_Tally/"
    return obj("Coin_Tally", [kit.fill(), {
        "type": "Coin_Tally", "Balance_Text": base + "Balance/Balance_Text",
        "Source": "Level_Completed_Screen/Earned/Coin_Icon", "Target": base + "Balance/Coin_Icon",
        "Coins": [base + "Coin_%d" % i for i in range(TALLY_COINS)]}], [balance] + coins)


def message_popup():
    return obj("Message_Popup", [rect((0.5, 0.5), (0, 200), (900, 200)),
                                 {"type": "Canvas_Group", "Alpha": 0, "Blocks_Raycasts": False},
                                 image("Rounded", [0.1, 0.1, 0.14, 0.9], Corner_Radius=50),
                                 {"type": "Message_Popup", "Canvas_Group": "Message_Popup",
                                  "Message_Text": "Message_Popup/Message_Text"}],
               [label("Message_Text", "", 64, WHITE, (0, 0), (840, 170))], active=False)


def not_enough_coins_popup():
    body = panel("Panel", (900, 1000), (0, 0), [
        label("Title", "NOT ENOUGH COINS!", 70, INK, (0, 380), (820, 120), with_shadow=False),
        icon("Coins_Big", "Coin", 260, (0, 140)),
        label("Offer_Text", "Watch a video to get free coins", 52, INK, (0, -70), (800, 140), with_shadow=False),
        big_button("Watch_Ad_Button", "FREE COINS", "Not_Enough_Coins_Popup", "Not_Enough_Coins_Popup.Watch_Ad_Clicked",
                   (0, -300), (700, 200), GREEN, "Video", caption_size=68),
        obj("Close_Button", [rect((1, 1), (-40, -40), (140, 140)), image("Circle", RED, True), shadow(),
                             click("Not_Enough_Coins_Popup", "Not_Enough_Coins_Popup.Hide_Offer")],
            [icon("Icon", "Close", 70)])])
    return obj("Not_Enough_Coins_Popup", [kit.fill(), {"type": "Not_Enough_Coins_Popup"}],
               [dim_background(), body], active=False)


def loading_screen():
    # Its own image fades; the title art and the bar follow it (Loading_Art), so it is never blank.
    art = obj("Art", [kit.fill(), {"type": "Canvas_Group", "Alpha": 1, "Blocks_Raycasts": False},
                      {"type": "Loading_Art", "Fade_Image": "Loading_Screen", "Group": "Loading_Screen/Art",
                       "Progress_Fill": "Loading_Screen/Art/Bar/Fill"}],
              [loading_giant(),
               obj("Title", [rect((0.5, 0.5), (0, 390), (1000, 300)),
                             text("ZORV", 250, GOLD, Wrap=False, Outline_Width=12, Outline_Color=RIM),
                             shadow((0, -14), 0.45)]),
               label("Subtitle", "Step big. Crush everything.", 56, [0.8, 0.82, 0.95, 1], (0, 200), (960, 100)),
               obj("Bar", [rect((0.5, 0.5), (0, -560), (700, 44)), image("Pill", [0.17, 0.19, 0.31, 1])],
                   [obj("Fill", [kit.fill(), image("Pill", GREEN, Fill_Amount=0)])]),
               label("Loading_Text", "Loading...", 44, [0.66, 0.68, 0.78, 1], (0, -640), (700, 80), with_shadow=False)])
    return obj("Loading_Screen", [kit.fill(), image("Rect", [0.09, 0.1, 0.16, 1], True),
                                  {"type": "Loading_Screen", "Start_Black": True, "Fade_Image": "Loading_Screen"}],
               [art])


def loading_giant():
    # The giant mid-stride over a little town, drawn from the toolkit's shapes.
    skin, shirt, jeans, shoe = "#f2c29b", "#ff6b4a", "#3f5f9e", "#2d2a32"
    parts = [
        ("Ground", "Pill", (0, -330), (900, 60), [0.16, 0.2, 0.3, 1], 0),
        ("House_1", "Rounded", (-330, -250), (150, 120), "#fefae0", 0),
        ("Roof_1", "Rounded", (-330, -175), (170, 50), "#bc4749", 0),
        ("Car", "Rounded", (300, -280), (170, 70), "#3a86ff", 0),
        ("Tree", "Circle", (390, -200), (120, 140), "#52b788", 0),
        ("Leg_Back", "Pill", (-60, -150), (70, 250), jeans, -8),
        ("Shoe_Back", "Pill", (-75, -290), (130, 56), shoe, 0),
        ("Leg_Front", "Pill", (90, -60), (70, 230), jeans, 40),
        ("Shoe_Front", "Pill", (180, -150), (130, 56), shoe, 25),
        ("Arm_Back", "Pill", (-110, 80), (52, 200), shirt, -30),
        ("Body", "Rounded", (0, 70), (200, 230), shirt, 0),
        ("Arm_Front", "Pill", (110, 80), (52, 200), shirt, 30),
        ("Head", "Circle", (0, 250), (150, 150), skin, 0),
        ("Hair", "Pill", (0, 310), (150, 50), "#5a3a22", 0),
        ("Eye_L", "Circle", (-28, 255), (20, 26), INK, 0),
        ("Eye_R", "Circle", (28, 255), (20, 26), INK, 0),
        ("Smile", "Ring", (0, 228), (64, 44), INK, 0),
    ]
    kids = []
    for name, sprite, pos, size, color, angle in parts:
        extra = {"Ring_Width": 8, "Fill_Amount": 0.5} if sprite == "Ring" else {}
        kids.append(obj(name, [rect((0.5, 0.5), pos, size), image(sprite, color, **extra)],
                        rotation=(angle if angle else None) if sprite != "Ring" else -90))
    return obj("Giant", [rect((0.5, 0.5), (0, -230), (900, 700))], kids)



def test_ads_panel():
    # Drawn only when the game runs on its own test ads (desktop and web builds without an ad network).
    banner = obj("Banner", [rect((0.5, 0), (0, 80), (1080, 160)), image("Rect", [0.1, 0.1, 0.1, 0.92])],
                 [label("Label", "TEST BANNER", 48, WHITE, (0, 0), (1000, 140))], active=False)
    panel = obj("Panel", [kit.fill(), image("Rect", [0.02, 0.02, 0.05, 0.96], True), {"type": "Canvas_Group"}],
                [label("Title", "TEST AD", 110, WHITE, (0, 420), (1000, 160)),
                 icon("Icon", "Video", 300, (0, 120)),
                 label("Countdown", "", 64, GOLD, (0, -140), (900, 110)),
                 big_button("Ad_Claim_Button", "CLAIM REWARD", "Test_Ads_Panel", "Test_Ads_Panel.Claim_Clicked",
                            (0, -420), (720, 200), GREEN, "Gift", active=False),
                 obj("Ad_Close_Button", [rect((1, 1), (-110, -110), (150, 150)), image("Circle", [1, 1, 1, 0.25], True),
                                         click("Test_Ads_Panel", "Test_Ads_Panel.Close_Clicked")],
                     [icon("Icon", "Close", 70)], active=False)], active=False)
    return obj("Test_Ads_Panel", [kit.fill(),
                                  {"type": "Test_Ads_Panel", "Banner": "Test_Ads_Panel/Banner", "Panel": "Test_Ads_Panel/Panel",
                                   "Title": "Test_Ads_Panel/Panel/Title", "Countdown": "Test_Ads_Panel/Panel/Countdown",
                                   "Ad_Close_Button": "Test_Ads_Panel/Panel/Ad_Close_Button",
                                   "Ad_Claim_Button": "Test_Ads_Panel/Panel/Ad_Claim_Button"}],
               [banner, panel])


def game_screen_exit():
    # The game screen's widgets sliding away as it goes (a drawn copy, catching no touch), under every screen
    # that may come up over the game.
    return obj("Game_Screen_Exit", [kit.fill(), {"type": "Canvas_Group", "Blocks_Raycasts": False, "Interactable": False},
                                    {"type": "Screen_Exit", "Screen": "Game_Screen"}])


def play_overlays():
    # Drawn over the game and its screens, catching no touch: the wipe over a change of level (the finish's
    # confetti under it while it is drawn) and the white flash of a blast.
    wipe = obj("Level_Wipe", [kit.fill(), {"type": "Canvas_Group", "Alpha": 0, "Blocks_Raycasts": False,
                                           "Interactable": False},
                              {"type": "Level_Wipe", "Group": "Play_Overlays/Level_Wipe"}],
               [obj("Confetti_Under", [kit.fill(), {"type": "Particle_Layer"}], active=False),
                obj("Shade", [kit.fill(), image("Rect", "#17192a")]),
                label("Title", "ZORV", 200, GOLD, (0, 120), (900, 260))])
    flash = obj("Screen_Flash", [kit.fill(), image("Rect", [1, 0.97, 0.85, 0])], active=False)
    return obj("Play_Overlays", [kit.fill()], [flash, wipe])


def ui_canvas():
    children = [screen_touch(), game_screen(), game_screen_exit(), tutorial_elements(), home_screen(), level_failed_screen(),
                level_completed_screen(),
                # The shops come from the shop's own prefabs; the coins popup opens over them.
                {"name": "Shop_Screen_v01", "prefab": "Shop_Screen_v01"},
                {"name": "Shop_Screen_v02", "prefab": "Shop_Screen_v02"},
                not_enough_coins_popup(), message_popup(), play_overlays(), loading_screen(),
                test_ads_panel()]
    ui_control = {"type": "UI_Control", "Screen_Touch": "Screen_Touch", "Loading_Screen": "Loading_Screen",
                  "Home_Screen": "Home_Screen", "Game_Screen": "Game_Screen",
                  "Shop_Screen_v01": "Shop_Screen_v01", "Shop_Screen_v02": "Shop_Screen_v02",
                  "Level_Completed_Screen": "Level_Completed_Screen", "Level_Failed_Screen": "Level_Failed_Screen",
                  "Tutorial_Elements": "Tutorial_Elements", "Message_Popup_Control": "Message_Popup",
                  "Not_Enough_Coins_Popup_Control": "Not_Enough_Coins_Popup"}
    return {"name": "UI_Canvas", "layer": "UI",
            "components": [{"type": "Canvas", "Reference_Resolution": [1080, 1920], "Screen_Match": "Expand"},
                           {"type": "Rect_Transform"}, ui_control],
            "children": children}


def confetti():
    particles = {"type": "Particle_System", "Burst": 180, "Duration": 0.2, "Lifetime": 2.4, "Lifetime_Random": 0.3,
                 "Speed": 9, "Speed_Random": 0.45, "Direction": [0, 1, 0], "Spread": 55, "Emit_Radius": 0.8,
                 "Gravity": 6, "Drag": 0.9, "Start_Size": 0.24, "End_Size": 0.18, "Spin": 420, "Shape": "Square",
                 "Palette": ["#ff595e", "#ffca3a", "#8ac926", "#1982c4", "#6a4c93", "#ff9f1c", "#ffffff"],
                 "End_Color": [1, 1, 1, 0], "Max_Particles": 400, "Over_UI": True}
    return {"name": "Confetti", "components": [particles, {"type": "Confetti_Control", "Confetti_Particles": ""},
                                               {"type": "Stay_In_View", "Distance": 7, "Height": -1.5}]}


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    kit.write(os.path.join(here, "ui_canvas.json"), ui_canvas())
    kit.write(os.path.join(here, "confetti.json"), confetti())
