#!/usr/bin/env python3
"""content_names finds each kind of name that does not resolve, and says in which file and under which key.

A scratch copy of the content gets one fault of each kind (text replaced in one file); the check must fail and
name each of them. The shipped content itself is checked by the `content_names` test.

    content_names_test.py CONTENT_NAMES CONTENT_DIR
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# file, text in it, what it becomes, what the check must print (after "file: ", of the file that uses the name:
# the one changed, unless a fifth field names another).
FAULTS = [
    ("levels/prefabs/prop_castle.json", '"Sound_FX": "Crush_02"', '"Sound_FX": "Crush_O2"',
     'Prop_Castle: Crush_Object.Sound_FX: no sound "Crush_O2" under the audio control'),
    ("levels/prefabs/prop_viking_ship.json", '"Wear_Item": "Viking_Helmet"', '"Wear_Item": "Viking_Hat"',
     'Prop_Viking_Ship: Crush_Object.Wear_Item: no piece "Viking_Hat" on the character'),
    ("shop/shop_list_1.json", '"Image": "Item_Crown"', '"Image": "Item_Crwn"',
     'Shop_Item.Image: no sprite "Item_Crwn"'),
    ("shop/shop_item_button_v01.json", '"Shop_Item_Button_v01.Click_Button"', '"Shop_Item_Button_v01.Click"',
     'Shop_Item_Button_v01: Button.On_Click: no operation "Shop_Item_Button_v01.Click"'),
    ("shop/shop_screen_v01.json", '"Item_Button_Prefab": "Shop_Item_Button_v01"',
     '"Item_Button_Prefab": "Shop_Item_Button_V01"',
     'Shop_Screen_v01: Shop_Screen_v01.Item_Button_Prefab: no prefab "Shop_Item_Button_V01" in the manifest'),
    ("levels/scenes/level_01.json", '"prefab": "Giant"', '"prefab": "Gaint"', 'no prefab "Gaint" in the manifest'),
    ("game/game.json", '"Level_03"', '"Level_3"', 'Level_List.Levels[2]: no scene "Level_3" in the manifest'),
    ("game/game.json", '"Clip": "Squash_Wood"', '"Clip": "Squash_Wod"',
     'Audio_Control/Squash_Wood: Sound_Source.Clip: no sound "Squash_Wod" in sounds.json'),
    # A sound the game's own operations play, gone from the audio control.
    ("game/game.json", '"name": "Menu_Click"', '"name": "Menu_Clik"',
     'Audio_Control: no sound "Menu_Click" under the audio control'),
    # The two pieces of a pair worn for a level share a place: only the last would show.
    ("levels/prefabs/giant.json", '"Wear_Placements": []', '"Wear_Placements": ["Shoes"]',
     'Prop_Gold_Boot_Store: Crush_Object.Wear_Item: the pieces of "Gold_Boots" share a place; worn for a level only '
     'the last shows', "levels/prefabs/prop_gold_boot_store.json"),
]


def main():
    tool, content = sys.argv[1], Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = Path(scratch) / "content"
        shutil.copytree(content, copy)
        clean = subprocess.run([tool, str(copy)], capture_output=True, text=True)
        if clean.returncode != 0:
            print(f"the shipped content does not pass:\n{clean.stdout}")
            return 1
        for file, text, fault, *_ in FAULTS:
            path = copy / file
            body = path.read_text()
            if text not in body:
                print(f"{file}: no {text} to change (the fixture of this test is stale)")
                return 1
            path.write_text(body.replace(text, fault, 1))
        result = subprocess.run([tool, str(copy)], capture_output=True, text=True)
        lines = result.stdout.splitlines()
        if result.returncode != 1:
            failures.append(f"exit status {result.returncode}, expected 1")
        for file, _, _, said, *reported in FAULTS:
            file = reported[0] if reported else file
            if not any(line.startswith(file + ": ") and line.endswith(said) for line in lines):
                failures.append(f"nothing says {file}: ...{said}")
    for f in failures:
        print(f)
    if failures:
        print("the check printed:\n" + result.stdout)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
