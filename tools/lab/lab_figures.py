"""The lab's figures from its plays and the content (lab.py runs the plays, lab_page.py draws the page)."""
import json
import re
from collections import defaultdict
from pathlib import Path

from stats import wilson

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
SKILLS = ["novice", "casual", "expert"]
MILESTONES = [5, 10, 20]
DEFAULT_LIST = 1  # the level list, shop list and unlock schedule the remote defaults select

# The balance the shipped levels keep (tests/lab/balance_test.py asserts them; the page draws them):
BOUNDS = {
    "fail_step": 0.34,  # no level fails casual players more than this much more often than the next
    "fail_most": 0.9,  # every level is won by casual players now and then: its fail rate stays below this
    "first_fail": 0.1,  # the first level is seldom lost
    "payout_ratio": 2.0,  # the level that pays most pays at most this many times what the least pays
    "owned_levels": 20,  # after this many levels a casual player who buys with coins only owns
    "owned_share": (0.25, 0.42),  # this share of the catalogue
    "jackpot": 50,  # every level holds a prop that pays more than this
    "first_crushes": 4,  # the first level's one hazard comes after its jackpot and at least these crushes
}

# The player model's rewarded videos: the chance that a player of each skill watches a video when one is
# offered (the level-complete multiplier, a video item in the shop or on the unlock screen). A guess to
# tune against the real players' watch rate (the page shows it when given their lines).
WATCH_RATES = {"novice": 0.45, "casual": 0.3, "expert": 0.15}


class Content:
    """What the lab reads from the content folder: the level lists, each level's props, finish sets, road
    and scenery, the shop lists' items, the unlock schedules and the level-complete screen's video offer."""

    def __init__(self, root):
        self.root = Path(root)
        game = json.loads((self.root / "game" / "game.json").read_text())
        self.level_lists, self.schedules = [], {}
        self._walk_game(game)
        self.scene_files, self.prefab_files = {}, {}
        for folder in ("levels", "sections"):
            f = self.root / folder / "manifest.json"
            if f.exists():
                manifest = json.loads(f.read_text())
                self.scene_files.update(manifest.get("scenes", {}))
                self.prefab_files.update(manifest.get("prefabs", {}))
        self._prefab_coins = {}
        self.levels = {}
        for names in self.level_lists:
            for name in names:
                if name not in self.levels and name in self.scene_files:
                    self.levels[name] = self._read_level(name)
        self.finish_sets = max([len(lv["finish_sets"]) for lv in self.levels.values()] or [1])
        self.shop_lists = []
        for i in range(8):
            f = self.root / "shop" / ("shop_list_%d.json" % i)
            if f.exists():
                self.shop_lists.append(self._read_shop_list(json.loads(f.read_text())))
        ui = self.root / "ui" / "ui_canvas.json"
        self.video_offer = video_offer(json.loads(ui.read_text()) if ui.exists() else {})

    def _walk_game(self, game):
        def walk(node):
            for c in node.get("components", []):
                if c.get("type") == "Level_List":
                    self.level_lists.append(list(c.get("Levels", [])))
            for name, patch in (node.get("overrides") or {}).items():
                m = re.match(r"Unlock_List_(\d+)$", name)
                if m:
                    for c in patch.get("components", []):
                        self.schedules[int(m.group(1))] = [(a["Shop_Item"].rsplit("/", 1)[-1], a["Unlock_Level"])
                                                           for a in c.get("Achievements", [])]
            for child in node.get("children", []):
                walk(child)
        for o in game.get("objects", [game]):
            walk(o)

    def _coins_of(self, prefab):
        if prefab not in self._prefab_coins:
            kind, coins = "scenery", 0
            f = self.prefab_files.get(prefab)
            if f:
                text = (self.root / f).read_text()
                m = re.search(r'"Coins":\s*(-?\d+)', text)
                if m:
                    coins = int(m.group(1))
                    kind = "hazard" if re.search(r'"Fail":\s*true', text) else "prop"
            self._prefab_coins[prefab] = (kind, coins)
        return self._prefab_coins[prefab]

    def _read_level(self, name):
        scene = json.loads((self.root / self.scene_files[name]).read_text())
        level = {"props": [], "finish_sets": [], "road": None, "scenery": []}

        def walk(node, parent):
            pos = node.get("position", [0, 0, 0])
            if node.get("prefab", "").startswith(("Prop_", "Hazard_")):
                kind, coins = self._coins_of(node["prefab"])
                for c in node.get("components", []):  # what this level pays for it
                    if c.get("type") == "Crush_Object" and "Coins" in c:
                        coins = c["Coins"]
                level["props"].append({"name": node.get("name", node["prefab"]), "kind": kind, "coins": coins,
                                       "x": pos[0], "z": pos[2]})
            if parent == "Finish" and node.get("prefab", "").startswith("Finish_"):
                blocks = []
                for block, patch in (node.get("overrides") or {}).items():
                    m = re.search(r"_x(\d+)$", block)
                    p = patch.get("position", [0, 0, 0])
                    if m:
                        blocks.append({"name": block, "multiply": int(m.group(1)), "x": p[0], "z": p[2],
                                       "moving": block.startswith("Mover")})
                level["finish_sets"].append({"name": node.get("name", node["prefab"]), "blocks": blocks})
            for c in node.get("components", []):
                if node.get("name") == "Road" and c.get("type") == "Mesh_Renderer" and "Size" in c:
                    size = c["Size"]
                    level["road"] = {"half_width": size[0] / 2, "z_from": pos[2] - size[2] / 2,
                                     "z_to": pos[2] + size[2] / 2}
                if c.get("type") == "Scenery_Rows":
                    for row in c.get("Rows", []):
                        if row.get("Far", 2) <= 0:
                            continue  # marks on the road itself
                        level["scenery"].append({"near": row.get("Near", 1), "far": row.get("Far", 2),
                                                 "left": row.get("Left", True), "right": row.get("Right", True),
                                                 "z_from": c.get("Start_Z", -6), "z_to": c.get("End_Z", 20)})
            for child in node.get("children", []):
                walk(child, node.get("name", ""))

        for o in scene.get("objects", []):
            walk(o, "")
        level["coins_on_offer"] = sum(p["coins"] for p in level["props"] if p["kind"] == "prop")
        return level

    @staticmethod
    def _read_shop_list(root):
        items = []

        def walk(node):
            for c in node.get("components", []):
                if c.get("type") == "Shop_Item":  # the item's own defaults where the catalogue sets nothing
                    items.append({"name": node["name"], "state": c.get("State", "RV_Locked"),
                                  "price": c.get("Price", 0), "video": bool(c.get("Watch_Ads", True))})
            for child in node.get("children", []):
                walk(child)
        walk(root)
        return items

    def schedule_for(self, shop_list):
        return self.schedules.get(shop_list, [])

    def catalogue_for(self, level_list):
        """The shop list (and its unlock schedule) authored beside a level list: the same position, else the
        default."""
        if level_list < len(self.shop_lists):
            return level_list
        return DEFAULT_LIST if DEFAULT_LIST < len(self.shop_lists) else 0


def video_offer(ui):
    """The level-complete screen's video multiplier as a player who presses at any moment meets it: the
    fixed button's x3, or the reward gauge's bands weighed by the time its needle spends over each."""
    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "Level_Completed_Screen":
                found.setdefault("screen", c)
            elif c.get("type") == "RV_Gauge_Claimer":
                found.setdefault("claimer", (node, c))
        for child in node.get("children", []):
            walk(child)
    found = {}
    for o in ui.get("objects", [ui]):
        walk(o)
    screen = found.get("screen")
    if not screen or screen.get("RV_Multiplier_Type", "Button") != "Gauge" or "claimer" not in found:
        return {"form": "Button", "multiplier": 3.0, "shares": {"3": 1.0}}
    gauge, claimer = found["claimer"]
    indicator = str(claimer.get("Indicator_Animator", "")).rsplit("/", 1)[-1]
    keys, smooth = None, False

    def find(node):
        nonlocal keys, smooth
        if node.get("name") == indicator:
            for c in node.get("components", []):
                for clip in c.get("Clips", []) if c.get("type") == "Animator" else []:
                    rot = clip.get("Rotation", [])
                    if len(rot) >= 2 and keys is None:
                        keys, smooth = (rot[0]["Value"][2], rot[-1]["Value"][2]), clip.get("Interpolation") == "Smooth"
        for child in node.get("children", []):
            find(child)
    find(gauge)
    if keys is None:
        return {"form": "Gauge", "multiplier": 3.0, "shares": {"3": 1.0}}
    shares, steps = defaultdict(float), 2000
    for i in range(steps):
        u = (i + 0.5) / steps
        if smooth:
            u = u * u * (3 - 2 * u)
        a = abs(keys[0] + (keys[1] - keys[0]) * u)  # the gauge's bands: x5 inside 19 degrees, x3 to 56, x2 beyond
        shares["5" if a < 19 else "3" if a <= 56 else "2"] += 1.0 / steps
    multiplier = sum(int(m) * share for m, share in shares.items())
    return {"form": "Gauge", "multiplier": round(multiplier, 3), "shares": {k: round(v, 3) for k, v in shares.items()}}


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else 0.0


def economy(shop_items, schedule, coins_by_level, levels=max(MILESTONES), watch_rate=0.0, video_multiplier=1.0):
    """A player who earns coins_by_level[i] on the i-th level (repeating the list when it runs out; a level the
    skill never completes pays nothing), takes the level-complete video with chance watch_rate (its expected
    coins: earned x (1 + rate x (multiplier - 1))), buys the cheapest coin item whenever the wallet allows,
    is given the schedule's items as they fall due (a video gift waits for a video), and watches a video for
    an item with chance watch_rate at each offer: one a level in the shop while a video item is left, and one
    on the unlock screen for each video gift. Expected offers add up; each whole one owns the first video item
    left, in catalogue order. Returns how many items are owned after each level (the curve, with the wallet
    and the next coin price), after the milestones, and after how many levels each item is owned."""
    owned = {i["name"] for i in shop_items if i["state"] in ("Owned", "In_Use")}
    by_name = {i["name"]: i for i in shop_items}
    order = {i["name"]: n for n, i in enumerate(shop_items)}

    def for_coins(i):
        return i["price"] > 0 and not i["video"]
    buyable = {i["name"] for i in shop_items if for_coins(i) and i["state"] != "Level_Locked"}
    videos = {i["name"] for i in shop_items if i["state"] == "RV_Locked"}
    waiting = [(name, level) for name, level in schedule
               if name in by_name and by_name[name]["state"] == "Level_Locked"]
    wallet, earned, credit = 0.0, 0.0, 0.0
    levels_needed, owned_after, curve = {}, {}, []
    for n in range(levels):
        coins = coins_by_level[n % len(coins_by_level)] if coins_by_level else 0
        coins *= 1 + watch_rate * (video_multiplier - 1)
        wallet += coins
        earned += coins
        offers = 1 if videos - owned else 0
        for name, level in list(waiting):
            if n < level:
                continue
            waiting.remove((name, level))
            item = by_name[name]
            if item["video"]:
                videos.add(name)
                offers += 1
            elif item["price"] > 0:
                buyable.add(name)
            else:
                owned.add(name)
                levels_needed.setdefault(name, n + 1)
        credit += watch_rate * offers
        while credit >= 1 and videos - owned:
            name = min(videos - owned, key=order.get)
            owned.add(name)
            levels_needed[name] = n + 1
            credit -= 1
        left = sorted((by_name[b] for b in buyable - owned), key=lambda i: (i["price"], i["name"]))
        for item in left:
            if wallet >= item["price"]:
                wallet -= item["price"]
                owned.add(item["name"])
                levels_needed[item["name"]] = n + 1
        left = [i["price"] for i in left if i["name"] not in owned]
        curve.append([len(owned), round(wallet), min(left) if left else None])
        if n + 1 in MILESTONES or n + 1 == levels:
            owned_after[str(n + 1)] = len(owned)
    return {"items": len(shop_items), "owned_after": owned_after, "levels_needed": levels_needed,
            "coins_after": round(earned), "curve": curve}


def horizon(content):
    """How many levels the economy follows: the longest list, and at least the last milestone."""
    return max([max(MILESTONES)] + [len(names) for names in content.level_lists])


def build(content, results, lists, finishes, events=None, watch_rates=None):
    """The report's figures: per level and skill, per list, the economy per list and skill against the list's
    own catalogue (coins only, and with the model's videos), the variants and the real players."""
    watch_rates = dict(WATCH_RATES, **(watch_rates or {}))
    by = defaultdict(list)
    for r in results:
        by[(r["list"], r["index"], r["skill"])].append(r)
    report = {"skills": SKILLS, "lists": {}, "levels": {}, "finishes": finishes, "bounds": BOUNDS,
              "watch_rates": watch_rates, "video_offer": content.video_offer, "default_list": DEFAULT_LIST}
    for name, level in content.levels.items():
        report["levels"][name] = {k: level[k] for k in ("coins_on_offer", "props", "finish_sets", "road", "scenery")}
    for li in lists:
        rows = []
        for i, name in enumerate(content.level_lists[li]):
            row = {"index": i, "level": name, "skills": {}}
            for s in SKILLS:
                plays = by.get((li, i, s), [])
                done = [p for p in plays if p["outcome"] == "completed"]
                fails = [p for p in plays if p["outcome"] != "completed"]
                where = defaultdict(int)
                for p in fails:
                    where[p["failed_on"] or p["outcome"]] += 1
                fail_rate = len(fails) / len(plays) if plays else 0.0
                low, high = wilson(len(fails), len(plays))
                # The mean of each finish set's payout: the set a remote value picks is the player's for every
                # level, so a set won less often in these plays must not weigh less in the level's payout.
                by_finish = defaultdict(list)
                for p in done:
                    by_finish[p["finish"]].append(p["coins"])
                coins = mean(mean(c) for c in by_finish.values())
                row["skills"][s] = {
                    "plays": len(plays), "fails": len(fails), "fail_rate": round(fail_rate, 4),
                    "interval": [round(low, 4), round(high, 4)],
                    "coins_per_completion": round(coins, 1), "seconds": round(mean(p["seconds"] for p in done), 2),
                    "fails_on": dict(sorted(where.items())),
                    "fail_z": [round(p["fail_at"], 3) for p in fails if p.get("fail_at") is not None],
                }
                if done and "path" not in row:
                    row["path"] = done[0]["path"]
                    row["path_finish"] = done[0]["finish"]
            rows.append(row)
        k = content.catalogue_for(li)
        shop, sched = (content.shop_lists[k] if content.shop_lists else []), content.schedule_for(k)
        coins_only, videos = {}, {}
        for s in SKILLS:
            coins = [r["skills"][s]["coins_per_completion"] for r in rows]
            coins_only[s] = economy(shop, sched, coins, horizon(content))
            videos[s] = economy(shop, sched, coins, horizon(content), watch_rates[s],
                                content.video_offer["multiplier"])
        report["lists"][str(li)] = {"levels": rows, "catalogue": k, "economy": coins_only,
                                    "economy_videos": videos}
    report["variants"] = variants(content, report)
    report["breaches"] = breaches(content, report)
    if events is not None:
        report["players"] = events
    return report


def variants(content, report=None):
    """The remote variants side by side: each level list, each shop list with its unlock schedule (and, where
    the default list was played, what a casual player owns of it after the owned bound's levels)."""
    out = {"level_list": [], "shop_list": [], "achievement_list": [], "level_finish": []}
    for i, names in enumerate(content.level_lists):
        out["level_list"].append({"index": i, "levels": len(names),
                                  "coins_on_offer": sum(content.levels[n]["coins_on_offer"] for n in names
                                                        if n in content.levels)})
    default = (report or {}).get("lists", {}).get(str(DEFAULT_LIST))
    for i, items in enumerate(content.shop_lists):
        priced = [x["price"] for x in items if x["price"] > 0 and not x["video"]]
        row = {"index": i, "items": len(items), "coin_items": len(priced), "coins_for_all": sum(priced),
               "video_items": sum(1 for x in items if x["video"])}
        if default:
            coins = [r["skills"]["casual"]["coins_per_completion"] for r in default["levels"]]
            n = BOUNDS["owned_levels"]
            row["casual_owns_after_%d" % n] = economy(items, content.schedule_for(i), coins, n)["owned_after"][str(n)]
        out["shop_list"].append(row)
    for i, sched in sorted(content.schedules.items()):
        out["achievement_list"].append({"index": i, "gifts": len(sched),
                                        "levels": [lv for _, lv in sched]})
    for f in range(content.finish_sets):
        mults = [max((b["multiply"] for b in lv["finish_sets"][f]["blocks"]), default=0)
                 for lv in content.levels.values() if f < len(lv["finish_sets"])]
        names = {lv["finish_sets"][f]["name"] for lv in content.levels.values() if f < len(lv["finish_sets"])}
        out["level_finish"].append({"index": f, "sets": sorted(names), "best_multiplier": max(mults or [0])})
    return out


def breaches(content, report):
    """Where the figures leave the balance's bounds: the casual player on every list played, and the
    content's own rules on every list. [{"list", "level", "rule", "text"}]; the default list's are the
    ones the balance test fails on."""
    out = []
    b = BOUNDS
    for li, lst in report["lists"].items():
        rows = lst["levels"]
        fails = [r["skills"]["casual"]["fail_rate"] for r in rows]
        for i in range(len(rows) - 1):
            if fails[i] - fails[i + 1] > b["fail_step"]:
                out.append({"list": li, "level": rows[i]["level"], "rule": "fail_step",
                            "text": "fails %.0f %% of casual plays, %s after it %.0f %% (a drop of at most %.0f points)"
                            % (100 * fails[i], rows[i + 1]["level"], 100 * fails[i + 1], 100 * b["fail_step"])})
        for r, f in zip(rows, fails):
            if f >= b["fail_most"]:
                out.append({"list": li, "level": r["level"], "rule": "fail_most",
                            "text": "fails %.0f %% of casual plays (below %.0f %%)" % (100 * f, 100 * b["fail_most"])})
        if rows and fails[0] > b["first_fail"]:
            out.append({"list": li, "level": rows[0]["level"], "rule": "first_fail",
                        "text": "the first level fails %.0f %% of casual plays (at most %.0f %%)"
                        % (100 * fails[0], 100 * b["first_fail"])})
        pays = [(r["skills"]["casual"]["coins_per_completion"], r["level"]) for r in rows]
        if pays:
            (low, low_at), (high, high_at) = min(pays), max(pays)
            if low <= 0 or high > b["payout_ratio"] * low:
                out.append({"list": li, "level": high_at, "rule": "payout_ratio",
                            "text": "pays %.0f coins, %s %.0f (at most %g times)"
                            % (high, low_at, low, b["payout_ratio"])})
        e = lst["economy"]["casual"]
        n = str(b["owned_levels"])
        if e["items"] and n in e["owned_after"]:
            share = e["owned_after"][n] / e["items"]
            lo, hi = b["owned_share"]
            if not lo <= share <= hi:
                out.append({"list": li, "level": "", "rule": "owned_share",
                            "text": "a casual player buying with coins owns %d of %d items after %s levels "
                            "(%.0f-%.0f %%)" % (e["owned_after"][n], e["items"], n, 100 * lo, 100 * hi)})
    for li, names in enumerate(content.level_lists):
        for name in names:
            level = content.levels.get(name)
            if level is None:
                out.append({"list": str(li), "level": name, "rule": "jackpot", "text": "is in no manifest"})
                continue
            best = max([p["coins"] for p in level["props"] if p["kind"] == "prop"] or [0])
            if best <= b["jackpot"]:
                out.append({"list": str(li), "level": name, "rule": "jackpot",
                            "text": "its best prop pays %d (more than %d)" % (best, b["jackpot"])})
    first = content.level_lists[DEFAULT_LIST][0] if len(content.level_lists) > DEFAULT_LIST else None
    if first in content.levels:
        props = sorted(content.levels[first]["props"], key=lambda p: p["z"])
        hazards = [p for p in props if p["kind"] == "hazard"]
        before = [p for p in props if p["kind"] == "prop" and hazards and p["z"] < hazards[0]["z"]]
        jackpot = max([p["coins"] for p in before] or [0])
        if len(hazards) != 1 or len(before) < b["first_crushes"] or jackpot <= b["jackpot"]:
            out.append({"list": str(DEFAULT_LIST), "level": first, "rule": "first_hazard",
                        "text": "holds %d hazards, the first after %d props (one, after the jackpot and %d crushes)"
                        % (len(hazards), len(before), b["first_crushes"])})
    return out


def compare(report, base, threshold=0.1):
    """What changed against a saved run, level by level: for each list both played, each level both hold
    and each skill, a fail rate whose 90 % intervals no longer overlap (harder, easier), coins per completion
    or seconds that moved by more than threshold (pays more or less, longer, shorter); for the casual player
    on the list's own catalogue (with the model's videos, coins only against a run from before them), the
    items owned sooner (cheaper) or later (dearer); levels new or gone."""
    changes = []

    def interval(k):
        if "interval" in k:
            return k["interval"]
        return list(wilson(round(k["fail_rate"] * k["plays"]), k["plays"]))

    for li, lst in report["lists"].items():
        then_list = base.get("lists", {}).get(li)
        if then_list is None:
            changes.append({"list": li, "level": "", "skill": "", "what": "new list", "now": "", "then": ""})
            continue
        then_rows = {r["level"]: r for r in then_list["levels"]}
        now_names = {r["level"] for r in lst["levels"]}
        for r in lst["levels"]:
            t = then_rows.get(r["level"])
            if t is None:
                changes.append({"list": li, "level": r["level"], "skill": "", "what": "new level",
                                "now": r["index"] + 1, "then": ""})
                continue
            for s in SKILLS:
                now, then = r["skills"][s], t["skills"].get(s)
                if not then or not now["plays"] or not then["plays"]:
                    continue
                a, b = interval(now), interval(then)
                if a[0] > b[1] or a[1] < b[0]:
                    changes.append({"list": li, "level": r["level"], "skill": s,
                                    "what": "harder" if a[0] > b[1] else "easier",
                                    "now": now["fail_rate"], "then": then["fail_rate"]})
                for key, up, down in (("coins_per_completion", "pays more", "pays less"),
                                      ("seconds", "longer", "shorter")):
                    x, y = now[key], then[key]
                    if y and x and abs(x - y) > threshold * y:
                        changes.append({"list": li, "level": r["level"], "skill": s, "what": up if x > y else down,
                                        "now": x, "then": y})
        for name in then_rows:
            if name not in now_names:
                changes.append({"list": li, "level": name, "skill": "", "what": "level gone", "now": "", "then": ""})
        kind = "economy_videos" if "economy_videos" in lst and "economy_videos" in then_list else "economy"
        now_e, then_e = lst[kind]["casual"]["levels_needed"], then_list[kind]["casual"]["levels_needed"]
        for item in sorted(set(now_e) | set(then_e)):
            x, y = now_e.get(item), then_e.get(item)
            if x != y:
                cheaper = y is None or (x is not None and x < y)
                changes.append({"list": li, "level": "", "skill": "casual", "item": item,
                                "what": "cheaper" if cheaper else "dearer",
                                "now": x if x is not None else "never", "then": y if y is not None else "never"})
    counts = defaultdict(int)
    for c in changes:
        counts[c["what"]] += 1
    return {"changes": changes, "counts": dict(counts)}
