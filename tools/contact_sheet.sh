#!/usr/bin/env bash
# Plays the game headless at a phone's size (390 x 844 points at scale 3: 1170 x 2532 pixels) through
# the stages a player meets, takes a frame of each and lays them out on one contact sheet.
#   tools/contact_sheet.sh ZORV_SIM OUT_DIR      (writes OUT_DIR/stages/*.png and OUT_DIR/contact_sheet.png)
set -euo pipefail
cd "$(dirname "$0")/.."
sim=$1
out=$2
here=tools/screenshots
mkdir -p "$out/stages"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run SCRIPT NAME [zorv-sim options...]: the script with {out} and {name} filled in.
run() {
    local script=$1 name=$2
    shift 2
    sed -e "s|{out}|$out/stages|g" -e "s|{name}|$name|g" -e "s|{for}|${play_for:-0}|g" "$here/$script" \
        > "$scratch/$name.jsonl"
    "$sim" --screen 1170x2532 --seed 3 --ads success --trace "$scratch/$name.trace" "$@" "$scratch/$name.jsonl"
}
# A saved game that stands at a level of the default list (index from 0).
at_level() {
    printf '{"Save_Data_Version": 3, "Coins": %d, "Current_Level_Index": %d}\n' "$2" "$1" > "$scratch/prefs_$1.json"
    echo "$scratch/prefs_$1.json"
}

run play_stages.jsonl play
# The crush: a first run finds when the bot's first crush pays, the second stops just after it.
play_for=30 run crush_stage.jsonl crush_probe 2>/dev/null || true
rm -f "$out/stages/04_crush.png"
play_for=$(python3 - "$scratch/crush_probe.trace" <<'PY'
import json, sys
start = None
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["event"] == "snapshot" and start is None:
        start = e["t"]
    elif start is not None and e["event"] == "sound" and e["name"] in ("Small_Coin", "Crush_Coin"):
        print(round(e["t"] - start + 0.12, 3))
        break
PY
)
run crush_stage.jsonl crush
# The rewarded video stays up until the script answers it, as it does until the player claims it.
run fall_stages.jsonl fall --prefs "$(at_level 5 140)" --ads script
run finish_stages.jsonl finish --prefs "$(at_level 0 0)"
# One level of each theme, the level the default list plays at that index.
while read -r index name; do
    run level_stage.jsonl "$name" --prefs "$(at_level "$index" 300)"
done < "$here/themes.txt"
echo '{"level_list": 2}' > "$scratch/bonus_remote.json"
run bonus_stage.jsonl bonus --remote "$scratch/bonus_remote.json"
# A step in one item of each kind (hair, upper and lower wear, shoes, tattoo, foot trail), the rest owned.
python3 - "$scratch/worn_prefs.json" <<'PY'
import json, sys
worn = {"Hair_Spiky", "Shirt_Hoodie", "Pants_Track", "Shoes_High_Tops", "Tatoo_Flames", "FX_Fire"}
items = []
def walk(o):
    items.extend(o["name"] for c in o.get("components", []) if c["type"] == "Shop_Item")
    for child in o.get("children", []):
        walk(child)
walk(json.load(open("content/shop/shop_list_1.json")))
shop = {"Shop_Items": [{"Item_Name": n, "Item_State": 5 if n in worn else 4} for n in items]}
json.dump({"Save_Data_Version": 3, "Coins": 300, "Current_Level_Index": 1,
           "Shop_Data": json.dumps(shop, separators=(",", ":"))}, open(sys.argv[1], "w"))
PY
run worn_stage.jsonl 14_worn_items --prefs "$scratch/worn_prefs.json"

labels=()
for f in "$out"/stages/*.png; do
    labels+=(-label "$(basename "$f" .png | cut -d_ -f2- | tr '_' ' ')" "$f")
done
montage "${labels[@]}" -tile 8x -geometry 390x844+12+12 -pointsize 28 -font "$PWD/content/fonts/DejaVuSans-Bold.ttf" -background '#1d1f2b' -fill white \
    "$out/contact_sheet.png"
echo "contact sheet: $out/contact_sheet.png ($(ls "$out"/stages/*.png | wc -l) stages)"
