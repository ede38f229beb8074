#!/usr/bin/env python3
"""Writes the three shop lists (prefabs Shop_List_0, Shop_List_1, Shop_List_2) and the catalogue prefab
Shop_Catalogue that holds Shop_Control with the three lists. Edit the tables here and run it again:

    python3 content/shop/make_shop_lists.py

Every item's object name is the name of its worn pieces on the character (content/shop/make_wardrobe.py;
Crown, Viking_Helmet, Superhero_Cape and Gold_Boots are the giant's own pieces, which crushed props also put
on for a level) and its icon is "Item_" + name: a picture of those pieces, drawn by tools/item_icons into the
atlas content/shop/item_icons.png, whose index (item_icons.json) is written here.
List 1 is the one the default remote value selects; lists 0 and 2 reuse its items with other states and
prices, so the same pieces dress the giant whichever list is active.
"""
import hashlib
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import content_kit as kit  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_wardrobe as wardrobe  # noqa: E402

HERE = Path(__file__).resolve().parent

# Slots
HAIR, UPPER, LOWER, SHOES, TATOO, FX = "Hair", "Upper_Wear", "Lower_Wear", "Shoes", "Tatoo", "Foot_FX"
# Tiers
S, G, V = "Stylish", "Glamour", "VIP"

# The full catalogue (list 1). Columns: name, slots, tier, state, price, watch_ads, unlock level.
# Clothes stay on once worn (another item of the slot replaces them); tattoos and foot effects come off.
# The prices are in step with what the levels pay: a casual player owns about a third of the catalogue after
# 20 levels (`make lab` shows it; tests/lab/balance_test.py keeps it).
CATALOGUE = [
    # group object, items
    ("Hair", [
        ("Hair_Buzz", [HAIR], S, "In_Use", 0, False, 0),
        ("Hair_Spiky", [HAIR], S, "Owned", 0, False, 0),
        ("Hair_Mohawk", [HAIR], S, "RV_Locked", 0, True, 0),
        ("Hair_Ponytail", [HAIR], S, "Buyable", 1000, False, 0),
        ("Hair_Afro", [HAIR], G, "Level_Locked", 2400, False, 3),
        ("Hair_Bun", [HAIR], G, "RV_Locked", 0, True, 0),
        ("Hair_Long", [HAIR], G, "Buyable", 2800, False, 0),
        ("Viking_Helmet", [HAIR], G, "RV_Locked", 0, True, 0),
        ("Crown", [HAIR], V, "Locked", 8000, False, 0),
    ]),
    ("Upper_Wear", [
        ("Shirt_Tee", [UPPER], S, "In_Use", 0, False, 0),
        ("Shirt_Tank", [UPPER], S, "Buyable", 800, False, 0),
        ("Shirt_Striped", [UPPER], S, "RV_Locked", 0, True, 0),
        ("Shirt_Hoodie", [UPPER], G, "Level_Locked", 0, True, 2),
        ("Shirt_Hawaiian", [UPPER], G, "Buyable", 2600, False, 0),
        ("Jacket_Leather", [UPPER], G, "Level_Locked", 3200, False, 6),
        ("Jacket_Puffer", [UPPER], V, "Buyable", 6000, False, 0),
        ("Superhero_Cape", [UPPER], V, "Locked", 8800, False, 0),
    ]),
    ("Lower_Wear", [
        ("Pants_Jeans", [LOWER], S, "In_Use", 0, False, 0),
        ("Pants_Shorts", [LOWER], S, "Owned", 0, False, 0),
        ("Pants_Track", [LOWER], S, "RV_Locked", 0, True, 0),
        ("Pants_Cargo", [LOWER], G, "Buyable", 2200, False, 0),
        ("Skirt_Kilt", [LOWER], G, "Level_Locked", 0, True, 8),
        ("Pants_Camo", [LOWER], G, "RV_Locked", 0, True, 0),
        ("Pants_Gold", [LOWER], V, "Locked", 8800, False, 0),
    ]),
    ("Suits", [
        ("Suit_Overalls", [UPPER, LOWER], S, "Level_Locked", 0, False, 4),
        ("Suit_Tuxedo", [UPPER, LOWER], G, "Buyable", 3600, False, 0),
        ("Suit_Astronaut", [UPPER, LOWER], V, "Level_Locked", 10000, False, 15),
        ("Suit_Hero", [UPPER, LOWER], V, "Locked", 12000, False, 0),
    ]),
    ("Shoes", [
        ("Shoes_Sneakers", [SHOES], S, "In_Use", 0, False, 0),
        ("Shoes_Flipflops", [SHOES], S, "RV_Locked", 0, True, 0),
        ("Shoes_Boots", [SHOES], S, "Buyable", 1200, False, 0),
        ("Shoes_High_Tops", [SHOES], G, "Level_Locked", 0, True, 5),
        ("Shoes_Rollers", [SHOES], G, "Buyable", 3000, False, 0),
        ("Gold_Boots", [SHOES], V, "Locked", 8000, False, 0),
    ]),
    ("Tatoo", [
        ("Tatoo_Stripes", [TATOO], S, "RV_Locked", 0, True, 0),
        ("Tatoo_Dots", [TATOO], S, "Buyable", 800, False, 0),
        ("Tatoo_Tiger", [TATOO], G, "Level_Locked", 0, False, 10),
        ("Tatoo_Flames", [TATOO], G, "Buyable", 2400, False, 0),
        ("Tatoo_Tribal", [TATOO], V, "Buyable", 4800, False, 0),
    ]),
    ("Foot_FX", [
        ("FX_Dust", [FX], S, "Owned", 0, False, 0),
        ("FX_Sparkles", [FX], S, "RV_Locked", 0, True, 0),
        ("FX_Hearts", [FX], G, "Level_Locked", 0, True, 12),
        ("FX_Fire", [FX], G, "Buyable", 3200, False, 0),
        ("FX_Rainbow", [FX], V, "Locked", 10000, False, 0),
    ]),
]

# List 0: a short starter catalogue, everything within reach of coins or a video.
LIST_0 = {
    "Hair_Buzz": ("In_Use", 0, False, 0),
    "Hair_Spiky": ("Buyable", 150, False, 0),
    "Hair_Mohawk": ("RV_Locked", 0, True, 0),
    "Hair_Afro": ("Level_Locked", 500, False, 3),
    "Shirt_Tee": ("In_Use", 0, False, 0),
    "Shirt_Tank": ("RV_Locked", 0, True, 0),
    "Shirt_Hoodie": ("Buyable", 400, False, 0),
    "Pants_Jeans": ("In_Use", 0, False, 0),
    "Pants_Shorts": ("RV_Locked", 0, True, 0),
    "Pants_Cargo": ("Buyable", 450, False, 0),
    "Suit_Tuxedo": ("Buyable", 1200, False, 0),
    "Shoes_Sneakers": ("In_Use", 0, False, 0),
    "Shoes_Boots": ("RV_Locked", 0, True, 0),
    "Shoes_Rollers": ("Buyable", 600, False, 0),
    "Tatoo_Stripes": ("RV_Locked", 0, True, 0),
    "Tatoo_Flames": ("Buyable", 500, False, 0),
    "FX_Dust": ("RV_Locked", 0, True, 0),
    "FX_Fire": ("Level_Locked", 0, True, 6),
}

# List 2: videos first. Starters as in list 1; other Stylish items by video, Glamour ones by level then
# video, VIP ones for coins.
def list_2_entry(name, tier, state, price):
    if state == "In_Use":
        return ("In_Use", 0, False, 0)
    if tier == S:
        return ("RV_Locked", 0, True, 0)
    if tier == G:
        return ("Level_Locked", 0, True, 0)
    return ("Buyable", int(price * 1.25) // 50 * 50, False, 0)

LIST_2_LEFT_OUT = {"Hair_Spiky", "Pants_Shorts", "FX_Dust", "Hair_Long", "Shirt_Hawaiian", "Pants_Cargo",
                   "Shoes_Rollers", "Tatoo_Flames", "Suit_Hero", "Superhero_Cape", "Pants_Gold", "Gold_Boots",
                   "Tatoo_Dots", "Shirt_Tank", "Hair_Ponytail", "Pants_Camo", "Shoes_Flipflops", "Suit_Overalls",
                   "Skirt_Kilt"}

# The level that unlocks each Glamour item of list 2, as tuned: an item added to the catalogue moves none of
# them and unlocks after the last.
GLAMOUR_LEVELS_2 = {"Hair_Afro": 1, "Hair_Bun": 2, "Viking_Helmet": 3, "Shirt_Hoodie": 4, "Jacket_Leather": 5,
                    "Suit_Tuxedo": 6, "Shoes_High_Tops": 7, "Tatoo_Tiger": 8, "FX_Hearts": 9, "FX_Fire": 10}


# Each item's icon is a picture of its own pieces as the giant wears them, on the parts of him they hang on,
# drawn by tools/item_icons (which `make content` runs) into a cell of content/shop/item_icons.png. The index
# written here gives each item its cell; how it is seen where not the usual three-quarter view from his front
# of every piece ("Turn": degrees from his front towards his left; "Mount": only the pieces on that part of
# him); the colour it is worn in, which the catalogue's check finds in its icon ("Color"); and what the atlas
# is drawn from ("Source": the index, the giant and his wardrobe, the drawing tool), so that a checked-in atlas
# drawn from anything else is told to be stale.
ICON_CELL_PIXELS, ICON_COLUMNS = 48, 8
ICON_VIEWS_BY_SLOT = {SHOES: {"Turn": 50, "Mount": "Ankle_L"},  # one shoe, from its side
                      FX: {"Turn": 50, "Mount": "Ankle_L"},  # and its trail
                      TATOO: {"Turn": 160, "Mount": "Arm_L"}}  # on the back of the forearm
ICON_VIEWS = {"Superhero_Cape": {"Turn": 160},  # worn on his back
              "Tatoo_Tiger": {"Turn": 20, "Mount": "Head"}, "Tatoo_Tribal": {"Turn": 20, "Mount": "Head"}}  # cheeks
ICON_SOURCES = ["content/levels/prefabs/giant.json"] + [
    "content/shop/" + name.lower() + ".json" for name in sorted(wardrobe.WARDROBES)] + [
    "tools/item_icons/item_icons.cpp"]

# Where an item's colour is read: the wardrobe that shows the most of it in each slot (the giant's own pieces,
# Crown, Viking_Helmet, Superhero_Cape and Gold_Boots, are read in the giant).
COLOUR_FROM = {(HAIR,): ["HEAD"], (UPPER,): ["TORSO"], (LOWER,): ["PELVIS"], (UPPER, LOWER): ["TORSO"],
               (SHOES,): ["ANKLE"], (TATOO,): ["ARM", "HEAD"], (FX,): ["ANKLE"]}


def pieces_in(obj, name):
    if obj.get("name") == name and any(c.get("type") == "Wear_Item" for c in obj.get("components", [])):
        yield obj
    for child in obj.get("children", []):
        yield from pieces_in(child, name)


def first_colour(obj):
    """The first colour of a piece that is not the giant's skin: a mesh's, or a trail's."""
    for component in obj.get("components", []):
        colour = component.get("Color") or (component.get("Palette") or [None])[0]
        if isinstance(colour, str) and colour != wardrobe.SKIN:
            return colour
    for child in obj.get("children", []):
        colour = first_colour(child)
        if colour:
            return colour
    return None


def wear_colour(name, slots):
    roots = [{"children": getattr(wardrobe, table)} for table in COLOUR_FROM[tuple(slots)]]
    roots.append(kit.read(HERE.parent / "levels" / "prefabs" / "giant.json"))
    for root in roots:
        for piece in pieces_in(root, name):
            colour = first_colour(piece)
            if colour:
                return colour
    raise SystemExit(f"content/shop/make_shop_lists.py: CATALOGUE: {name}: the giant wears no piece named like it "
                     "with a colour: add one to WARDROBES in content/shop/make_wardrobe.py")


def item_icons():
    items = {}
    for _, group in CATALOGUE:
        for (name, slots, *_) in group:
            entry = {"Cell": len(items), "Color": wear_colour(name, slots)}
            entry.update(ICON_VIEWS_BY_SLOT.get(slots[0], {}) if len(slots) == 1 else {})
            entry.update(ICON_VIEWS.get(name, {}))
            items[name] = entry
    root = HERE.parents[1]
    digest = hashlib.sha256(json.dumps(items, sort_keys=True).encode())
    for source in ICON_SOURCES:
        digest.update(source.encode() + b"\0" + (root / source).read_bytes())
    return {"Cell_Pixels": ICON_CELL_PIXELS, "Columns": ICON_COLUMNS,
            "Items": items, "Source": digest.hexdigest()[:16]}


def removable(slots):
    return slots[0] in (TATOO, FX)


def item(name, slots, tier, state, price, watch_ads, unlock_level):
    return {
        "name": name,
        "components": [{
            "type": "Shop_Item",
            "Image": "Item_" + name,
            "Item_Tier": tier,
            "State": state,
            "Unlock_Level": unlock_level,
            "Watch_Ads": watch_ads,
            "Price": price,
            "Toggle_Groups": slots,
            "Removable": removable(slots),
        }],
    }


def shop_list(name, pick):
    groups = []
    for group_name, items in CATALOGUE:
        children = []
        for (item_name, slots, tier, state, price, watch_ads, level) in items:
            chosen = pick(item_name, tier, state, price, watch_ads, level)
            if chosen is None:
                continue
            children.append(item(item_name, slots, tier, *chosen))
        if children:
            groups.append({"name": group_name, "children": children})
    return {"name": name, "children": groups}


def pick_1(name, tier, state, price, watch_ads, level):
    return (state, price, watch_ads, level)


def pick_0(name, tier, state, price, watch_ads, level):
    return LIST_0.get(name)


def pick_2(name, tier, state, price, watch_ads, level):
    if name in LIST_2_LEFT_OUT:
        return None
    entry = list_2_entry(name, tier, state, price)
    if entry[0] == "Level_Locked":
        if name not in GLAMOUR_LEVELS_2:
            GLAMOUR_LEVELS_2[name] = max(GLAMOUR_LEVELS_2.values()) + 1
        entry = (entry[0], entry[1], entry[2], GLAMOUR_LEVELS_2[name])
    return entry


def main():
    lists = [("Shop_List_0", pick_0), ("Shop_List_1", pick_1), ("Shop_List_2", pick_2)]
    prefabs = {}
    for name, pick in lists:
        file = name.lower() + ".json"
        kit.write(HERE / file, shop_list(name, pick))
        prefabs[name] = "shop/" + file
    catalogue = {
        "name": "Shop_Catalogue",
        "components": [{"type": "Shop_Control", "Shop_Lists": [name for name, _ in lists]}],
        "children": [{"prefab": name} for name, _ in lists],
    }
    kit.write(HERE / "shop_catalogue.json", catalogue)
    kit.write(HERE / "item_icons.json", item_icons())
    prefabs["Shop_Catalogue"] = "shop/shop_catalogue.json"
    kit.update_manifest(HERE / "manifest.json", prefabs=prefabs)
    counts = {name: sum(1 for _ in json.dumps(kit.read(HERE / (name.lower() + ".json")))
                        .split('"Shop_Item"')) - 1 for name, _ in lists}
    print("items per list:", counts)


if __name__ == "__main__":
    main()
