#!/usr/bin/env python3
"""Writes the unlock schedules: the prefab achievement_control.json (Achievement_Control and its three
lists, positions 0, 1 and 2, paired with the shop lists of the same positions) and the schedules
themselves as the overrides of its instance in the game scene (content/game/game.json), because their
entries name items of the catalogue, which only the game scene can reach.

    python3 content/unlocks/make_unlock_lists.py

A level number here is the index of the level just completed (0 = after the first level). Only items
that the shop list authors as Level_Locked are ever granted; an entry for any other item is skipped by
the game, so the script refuses it. The order of a list is the order of presentation.
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
import content_kit as kit  # noqa: E402

CONTENT = kit.CONTENT

# Item name, level index. Roughly every two or three levels over the first 20, a mix of free, video
# and priced items (what each one is comes from the shop list: Watch_Ads, then Price).
SCHEDULES = [
    # List 0, the starter catalogue: it has only two level-locked items.
    [("FX_Fire", 2), ("Hair_Afro", 4)],
    # List 1, the default: a free suit early, then video, coins and free items in turn.
    [("Suit_Overalls", 1), ("Shirt_Hoodie", 3), ("Hair_Afro", 5), ("Shoes_High_Tops", 8), ("Tatoo_Tiger", 10),
     ("Jacket_Leather", 12), ("Skirt_Kilt", 15), ("FX_Hearts", 17), ("Suit_Astronaut", 19)],
    # List 2, videos first: one video item every two levels, slots taking turns.
    [("Hair_Afro", 1), ("Shirt_Hoodie", 3), ("Shoes_High_Tops", 5), ("Hair_Bun", 7), ("Jacket_Leather", 9),
     ("Tatoo_Tiger", 11), ("Viking_Helmet", 13), ("Suit_Tuxedo", 15), ("FX_Hearts", 17), ("FX_Fire", 19)],
]

CATALOGUE_ROOT = "Shop_Catalogue"  # the catalogue's instance in the game scene


def item_paths(shop_list_file):
    """Item name -> (path below the list root, Shop_Item fields)."""
    root = kit.read(shop_list_file)
    found = {}

    def walk(node, path):
        for c in node.get("components", []):
            if c.get("type") == "Shop_Item":
                found[node["name"]] = (path, c)
        for child in node.get("children", []):
            walk(child, path + "/" + child["name"])

    walk(root, root["name"])
    return found


def kind(fields):
    if fields.get("Watch_Ads", True):
        return "video"
    return "coins %d" % fields["Price"] if fields.get("Price", 0) > 0 else "free"


def main():
    overrides = {}
    for index, schedule in enumerate(SCHEDULES):
        items = item_paths(CONTENT / "shop" / ("shop_list_%d.json" % index))
        entries = []
        for name, level in schedule:
            if name not in items:
                sys.exit("unlock list %d: %s is not in shop list %d" % (index, name, index))
            path, fields = items[name]
            if fields.get("State") != "Level_Locked":
                sys.exit("unlock list %d: %s is %s in shop list %d, never granted by level" %
                         (index, name, fields.get("State"), index))
            entries.append({"Shop_Item": CATALOGUE_ROOT + "/" + path, "Unlock_Level": level})
            print("list %d  after level index %2d  %-16s %s" % (index, level, name, kind(fields)))
        overrides["Unlock_List_%d" % index] = {"components": [{"type": "Achievement_List", "Achievements": entries}]}

    prefab = {
        "name": "Achievement_Control",
        "components": [{"type": "Achievement_Control",
                        "Achievement_Lists": ["Unlock_List_%d" % i for i in range(len(SCHEDULES))]}],
        "children": [{"name": "Unlock_List_%d" % i, "components": [{"type": "Achievement_List"}]}
                     for i in range(len(SCHEDULES))],
    }
    kit.write(HERE / "achievement_control.json", prefab)

    game_file = CONTENT / "game" / "game.json"
    game = kit.read(game_file)
    instance = {"name": "Achievement_Control", "prefab": "Achievement_Control", "overrides": overrides}
    for i, obj in enumerate(game["objects"]):
        if obj.get("name") == "Achievement_Control":
            game["objects"][i] = instance
            break
    else:
        sys.exit("content/game/game.json has no Achievement_Control object to fill")
    kit.write(game_file, game)


if __name__ == "__main__":
    main()
