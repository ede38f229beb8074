"""What `make content` tells: what the generators rewrote, what changed since the last commit (levels and
their lists, props and hazards, shop items, sounds), and the content checks, each stopped at its first fault
with the file, the key and what to do. Used by make_content.py.
"""
import json
import subprocess
import time
from pathlib import Path

LEVEL_SCENES = ("content/levels/scenes/", "content/sections/scenes/")
SHOP_LISTS = [f"content/shop/shop_list_{i}.json" for i in range(3)]
SOUNDS = ["content/sounds.json"]

# The checks, in order: what each keeps, the ctest names it runs, and what to do when it fails.
CHECKS = [
    ("every name resolves", "^content_names$",
     "fix the name in the file and key it shows, or add what it names (a prefab, a sound, an icon)"),
    ("every level loads, no two surfaces share a plane, the bot finishes and fails every level",
     r"^Shipped_Levels\.",
     "a level that does not load or finish: look at its line in content/levels/levels.json (its pins, its seed); "
     "two tops at one height: raise or lower one of the two objects named by a few millimetres where it is made"),
    ("every shop item has an icon and its pieces on the giant", r"^Shipped_Catalogue\.",
     "a piece missing: add it to WARDROBES in content/shop/make_wardrobe.py (named like the item, in its slots); "
     "the icons' atlas stale: `make icons` (or `make content` where there is EGL) draws it anew, commit it; "
     "an icon that does not show its item: look at its pieces, or its side in ICON_TURNS in "
     "content/shop/make_shop_lists.py"),
    ("every sound is made and audible", r"^Sound_Bank\.The_Shipped_Sounds",
     "fix the sound's description in content/sounds.json"),
    ("the balance stays within its bounds", "^content_balance$",
     "the level named is too hard or pays too much or too little beside the others: change its difficulty or "
     "seed in content/levels/levels.json, or the prices in content/shop/make_shop_lists.py; `make lab` shows "
     "the figures"),
]


# What the checks run (a target this build does not have is left out, and so is its check).
CHECK_TARGETS = ["item_icons", "content_names", "zorv_game_tests", "zorv_engine_audio_tests", "zorv-sim"]


def snapshot(root):
    return {p.relative_to(root).as_posix(): p.read_bytes() for p in (root / "content").rglob("*.json")}


def committed(root, path):
    """The file as the last commit has it, or None (new, or no repository)."""
    done = subprocess.run(["git", "-C", str(root), "show", f"HEAD:{path}"], capture_output=True)
    return done.stdout if done.returncode == 0 else None


def load(data):
    try:
        return json.loads(data) if data is not None else None
    except ValueError:
        return None


def prefab_coins(files):
    """What each prop pays unless a level says otherwise, from the props' prefabs."""
    out = {}
    for path, data in files.items():
        if path.startswith("content/levels/prefabs/prop_"):
            prop = load(data) or {}
            pay = [c.get("Coins", 0) for c in prop.get("components", []) if c.get("type") == "Crush_Object"]
            out[prop.get("name")] = pay[0] if pay else 0
    return out


def level_summary(scene, coins_of):
    """Props, hazards, the coins they pay and the walk's length, read from a level's file."""
    props = hazards = coins = 0
    end = 0.0

    def walk(node):
        nonlocal props, hazards, coins, end
        prefab = str(node.get("prefab", ""))
        if prefab.startswith("Prop_"):
            props += 1
            pay = [c["Coins"] for c in node.get("components", []) if c.get("type") == "Crush_Object" and "Coins" in c]
            coins += pay[0] if pay else coins_of.get(prefab, 0)
            end = max(end, node.get("position", [0, 0, 0])[2])
        elif prefab.startswith("Hazard_"):
            hazards += 1
        for child in node.get("children", []):
            walk(child)

    for root in (scene or {}).get("objects", []):
        walk(root)
    return {"props": props, "hazards": hazards, "coins": coins, "length": round(end, 1)}


def describe_change(old, new):
    parts = []
    for key in ("props", "hazards", "coins", "length"):
        if old[key] != new[key]:
            parts.append(f"{key} {old[key]} -> {new[key]}")
    return ", ".join(parts) or "laid out otherwise"


def shop_items(data):
    out = {}

    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "Shop_Item":
                out[node["name"]] = c
        for child in node.get("children", []):
            walk(child)

    if data:
        walk(data)
    return out


def level_lists(game):
    control = next((o for o in (game or {}).get("objects", []) if o.get("name") == "Game_Control"), {})
    return {c["name"]: c["components"][0].get("Levels", []) for c in control.get("children", [])
            if c.get("name", "").startswith("Level_List_") and c.get("components")}


def compare_named(old, new):
    """New, gone and changed names between two {name: value} maps."""
    return ([n for n in new if n not in old], [n for n in old if n not in new],
            [n for n in new if n in old and new[n] != old[n]])


def tell(root, before):
    after = snapshot(root)
    rewritten = [p for p in after if p not in before or before[p] != after[p]]
    removed = [p for p in before if p not in after]
    print(f"make content: {len(after)} files; this run changed {len(rewritten)}"
          + (": " + ", ".join(rewritten[:8]) + (" ..." if len(rewritten) > 8 else "") if rewritten else "")
          + (f"; removed {', '.join(removed)}" if removed else ""))
    lines = []
    # Levels, one line each.
    coins_of = prefab_coins(after)
    scenes = sorted({p for p in list(after) + _committed_paths(root) if p.startswith(LEVEL_SCENES)})
    for path in scenes:
        old, new = committed(root, path), after.get(path)
        name = Path(path).stem.title()
        if old == new:
            continue
        if old is None:
            s = level_summary(load(new), coins_of)
            lines.append(f"  level {name}: new, {s['props']} props, {s['hazards']} hazards, {s['coins']} coins, "
                         f"{s['length']} long")
        elif new is None:
            lines.append(f"  level {name}: removed")
        else:
            lines.append(f"  level {name}: {describe_change(level_summary(load(old), coins_of), level_summary(load(new), coins_of))}")
    old_lists, new_lists = level_lists(load(committed(root, "content/game/game.json"))), \
        level_lists(load(after.get("content/game/game.json")))
    for list_name, names in new_lists.items():
        was = old_lists.get(list_name, [])
        if names != was:
            added, gone = [n for n in names if n not in was], [n for n in was if n not in names]
            lines.append(f"  {list_name}: {len(was)} -> {len(names)} levels" +
                         (f", + {' '.join(added)}" if added else "") + (f", - {' '.join(gone)}" if gone else "") +
                         ("" if added or gone else ", in another order"))
    # Props, hazards and the other prefabs of the levels.
    for path in sorted(p for p in after if p.startswith("content/levels/prefabs/")):
        old = committed(root, path)
        if old != after[path]:
            lines.append(f"  prefab {Path(path).stem}: {'new' if old is None else 'changed'}")
    # Shop items, by list.
    for path in SHOP_LISTS:
        old, new = shop_items(load(committed(root, path))), shop_items(load(after.get(path)))
        added, gone, changed = compare_named(old, new)
        for what, names in (("new", added), ("removed", gone), ("changed", changed)):
            if names:
                lines.append(f"  items of {Path(path).stem}, {what}: {' '.join(names)}")
    # Sounds (written by hand).
    for path in SOUNDS:
        old = (load(committed(root, path)) or {}).get("sounds", {})
        new = (load(after.get(path)) or {}).get("sounds", {})
        added, gone, changed = compare_named(old, new)
        for what, names in (("new", added), ("removed", gone), ("changed", changed)):
            if names:
                lines.append(f"  sounds, {what}: {' '.join(names)}")
    if lines:
        print("make content: since the last commit:")
        print("\n".join(lines))
    else:
        print("make content: no level, prop, item or sound differs from the last commit")


def _committed_paths(root):
    done = subprocess.run(["git", "-C", str(root), "ls-tree", "-r", "--name-only", "HEAD", "content"],
                          capture_output=True, text=True)
    return done.stdout.split() if done.returncode == 0 else []


def run_checks(build, jobs=4):
    """Builds what the checks run, then each check; the first that fails stops them with what to do."""
    print(f"make content: building the checks in {build} ...")
    for target in CHECK_TARGETS:
        built = subprocess.run(["cmake", "--build", str(build), "-j", str(jobs), "--target", target],
                               capture_output=True, text=True)
        if built.returncode != 0 and "unknown target" not in built.stdout + built.stderr:
            print(f"make content: the build of {target} failed, so the checks cannot run:")
            print("\n".join(built.stdout.splitlines()[-20:]))
            return False
    if not draw_icons(build):
        return False
    for label, pattern, what_to_do in CHECKS:
        start = time.monotonic()
        done = subprocess.run(["ctest", "--test-dir", str(build), "-R", pattern, "-j", str(jobs), "--output-on-failure"],
                              capture_output=True, text=True)
        seconds = time.monotonic() - start
        if "No tests were found" in done.stdout + done.stderr:
            print(f"make content: check: {label}: no such test in this build, left out")
            continue
        count = sum(1 for line in done.stdout.splitlines() if " Test " in line and "#" in line)
        if done.returncode == 0:
            print(f"make content: check: {label}: ok ({count} tests, {seconds:.0f} s)")
            continue
        print(f"make content: check: {label}: FAILED")
        print("\n".join(_fault_lines(done.stdout)))
        print(f"make content: what to do: {what_to_do}")
        return False
    print("make content: every check passed")
    return True


def draw_icons(build):
    """Draws the shop's item icons from the giant's pieces (tools/item_icons); where there is no offscreen
    renderer the checked-in atlas stays, and the catalogue's check tells whether it is stale."""
    tool = build / "tools" / "item_icons" / "item_icons"
    if not tool.exists():
        print("make content: icons: no tools/item_icons in this build, the checked-in atlas stays")
        return True
    root = Path(__file__).resolve().parent.parent
    done = subprocess.run([str(tool), str(root / "content")], capture_output=True, text=True)
    if done.returncode == 0:
        print("make content: icons: drawn from the giant's pieces into content/shop/item_icons.png")
        return True
    if done.returncode == 2:
        print("make content: icons: " + done.stderr.strip().removeprefix("item_icons: "))
        return True
    print("make content: icons: FAILED")
    print("\n".join("    " + line for line in done.stderr.splitlines()))
    return False


def _fault_lines(output):
    """The lines of a failed run that say what is wrong: those naming a content file or a level (each once), or
    else the end of the run."""
    said, keep = set(), []
    for line in output.splitlines():
        text = line.strip()
        if ("content/" in text or text.startswith(("AssertionError", "FAIL:"))) and text not in said:
            said.add(text)
            keep.append("    " + text)
    if keep:
        return keep[:30]
    return ["    " + line.strip() for line in output.splitlines() if line.strip()][-40:]
