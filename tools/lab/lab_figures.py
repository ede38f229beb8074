"""The lab's figures from its plays and the content, and the page that shows them (lab.py runs the plays)."""
import html
import io
import json
import re
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
SKILLS = ["novice", "casual", "expert"]
MILESTONES = [5, 10, 20]


class Content:
    """What the lab reads from the content folder: the level lists, each level's props and finish sets,
    the shop lists' prices and states, and the unlock schedules."""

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
        level = {"props": [], "finish_sets": []}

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
                if c.get("type") == "Shop_Item":
                    items.append({"name": node["name"], "state": c.get("State"), "price": c.get("Price", 0),
                                  "video": bool(c.get("Watch_Ads", False))})
            for child in node.get("children", []):
                walk(child)
        walk(root)
        return items


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else 0.0


def economy(shop_items, schedule, coins_by_level, milestones=MILESTONES):
    """A player who earns coins_by_level[i] on the i-th level (repeating the list when it runs out; a level the
    skill never completes pays nothing), buys the cheapest coin item whenever the wallet allows and is given
    the schedule's items: after how many levels each item is owned, and how many items of the catalogue the
    player owns after each milestone."""
    owned = {i["name"] for i in shop_items if i["state"] in ("Owned", "In_Use")}
    by_name = {i["name"]: i for i in shop_items}
    gifts = defaultdict(list)
    for name, level in schedule:
        gifts[level].append(name)

    def for_coins(i):
        return i["price"] > 0 and not i["video"]
    # A gift is owned when it is free, offered for coins when it has a price; a video item is never watched.
    buyable = {i["name"] for i in shop_items if for_coins(i) and i["state"] != "Level_Locked"}
    wallet, earned, total_levels = 0, 0, max(milestones)
    levels_needed, owned_after = {}, {}
    for n in range(total_levels):
        coins = coins_by_level[n % len(coins_by_level)] if coins_by_level else 0
        wallet += coins
        earned += coins
        for name in gifts.get(n, []):
            item = by_name.get(name)
            if not item or name in owned or item["video"]:
                continue
            if for_coins(item):
                buyable.add(name)
            else:
                owned.add(name)
                levels_needed.setdefault(name, n + 1)
        for item in sorted((by_name[b] for b in buyable - owned), key=lambda i: (i["price"], i["name"])):
            if wallet >= item["price"]:
                wallet -= item["price"]
                owned.add(item["name"])
                levels_needed[item["name"]] = n + 1
        if n + 1 in milestones:
            owned_after[str(n + 1)] = len(owned)
    return {"items": len(shop_items), "owned_after": owned_after, "levels_needed": levels_needed,
            "coins_after": earned}


def build(content, results, lists, finishes, events=None):
    """The report's figures: per level and skill, per list, the economy per list and skill, the variants."""
    by = defaultdict(list)
    for r in results:
        by[(r["list"], r["index"], r["skill"])].append(r)
    report = {"skills": SKILLS, "lists": {}, "levels": {}, "finishes": finishes}
    for name, level in content.levels.items():
        report["levels"][name] = {"coins_on_offer": level["coins_on_offer"],
                                  "props": level["props"], "finish_sets": level["finish_sets"]}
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
                # The mean of each finish set's payout: the set a remote value picks is the player's for every
                # level, so a set won less often in these plays must not weigh less in the level's payout.
                by_finish = defaultdict(list)
                for p in done:
                    by_finish[p["finish"]].append(p["coins"])
                coins = mean(mean(c) for c in by_finish.values())
                row["skills"][s] = {
                    "plays": len(plays), "fail_rate": round(fail_rate, 4),
                    "coins_per_completion": round(coins, 1), "seconds": round(mean(p["seconds"] for p in done), 2),
                    "fails_on": dict(sorted(where.items())),
                    "fail_z": [round(p["fail_at"], 3) for p in fails if p.get("fail_at") is not None],
                }
                if done and "path" not in row:
                    row["path"] = done[0]["path"]
                    row["path_finish"] = done[0]["finish"]
            rows.append(row)
        econ = {}
        for s in SKILLS:
            coins = [r["skills"][s]["coins_per_completion"] for r in rows]
            sched = content.schedules.get(1, [])
            shop = content.shop_lists[1] if len(content.shop_lists) > 1 else (content.shop_lists or [[]])[0]
            econ[s] = economy(shop, sched, coins)
        report["lists"][str(li)] = {"levels": rows, "economy": econ}
    report["variants"] = variants(content)
    if events is not None:
        report["players"] = events
    return report


def variants(content):
    """The remote variants side by side: each level list, each shop list with its unlock schedule."""
    out = {"level_list": [], "shop_list": [], "achievement_list": [], "level_finish": []}
    for i, names in enumerate(content.level_lists):
        out["level_list"].append({"index": i, "levels": len(names),
                                  "coins_on_offer": sum(content.levels[n]["coins_on_offer"] for n in names
                                                        if n in content.levels)})
    for i, items in enumerate(content.shop_lists):
        priced = [x["price"] for x in items if x["price"] > 0 and not x["video"]]
        out["shop_list"].append({"index": i, "items": len(items), "coin_items": len(priced),
                                 "coins_for_all": sum(priced), "video_items": sum(1 for x in items if x["video"])})
    for i, sched in sorted(content.schedules.items()):
        out["achievement_list"].append({"index": i, "gifts": len(sched),
                                        "levels": [lv for _, lv in sched]})
    for f in range(content.finish_sets):
        mults = [max((b["multiply"] for b in lv["finish_sets"][f]["blocks"]), default=0)
                 for lv in content.levels.values() if f < len(lv["finish_sets"])]
        names = {lv["finish_sets"][f]["name"] for lv in content.levels.values() if f < len(lv["finish_sets"])}
        out["level_finish"].append({"index": f, "sets": sorted(names), "best_multiplier": max(mults or [0])})
    return out


def read_events(path):
    """The analytics sink's lines ({"event":"progression","type":"Start","level":"Level000",...}): Start,
    Complete and Fail counted by level (the game's "Level" and the level's number from 0), and fails by
    hazard where a line names one."""
    funnel = defaultdict(lambda: {"starts": 0, "completions": 0, "fails": 0, "fails_on": defaultdict(int)})
    bad = 0
    for n, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip():
            continue
        try:
            e = json.loads(line)
        except ValueError:
            bad += 1
            continue
        if not isinstance(e, dict):
            bad += 1
            continue
        if e.get("event", "progression") != "progression":
            continue
        kind = str(e.get("type", e.get("status", "")))
        level = str(e.get("level", ""))
        if not level:
            continue
        f = funnel[level]
        if kind == "Start":
            f["starts"] += 1
        elif kind == "Complete":
            f["completions"] += 1
        elif kind == "Fail":
            f["fails"] += 1
            f["fails_on"][str(e.get("hazard", e.get("sub", "")) or "?")] += 1
    if bad:
        print("lab: %s: %d lines were not JSON objects and were skipped" % (path, bad))
    return {k: dict(v, fails_on=dict(v["fails_on"])) for k, v in sorted(funnel.items())}


# ---------------------------------------------------------------- the page
def svg(fig):
    import matplotlib.pyplot as plt
    buf = io.StringIO()
    fig.savefig(buf, format="svg", bbox_inches="tight")
    plt.close(fig)
    text = buf.getvalue()
    return text[text.find("<svg"):]


def page(content, report):
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as plt
    colours = {"novice": "#d62728", "casual": "#ff7f0e", "expert": "#2ca02c"}
    parts = ["<!doctype html><meta charset=utf-8><title>Zorv lab</title><style>body{font:14px sans-serif;"
             "margin:1em 2em;max-width:1200px}table{border-collapse:collapse}td,th{border:1px solid #ccc;"
             "padding:2px 6px;text-align:right}svg{max-width:100%;height:auto}</style><h1>Zorv level and economy lab</h1>"]
    for li, lst in report["lists"].items():
        rows = lst["levels"]
        x = list(range(1, len(rows) + 1))
        parts.append("<h2>Level list %s (%d levels)</h2>" % (li, len(rows)))
        fig, axes = plt.subplots(1, 3, figsize=(15, 3.6))
        nan = float("nan")
        for s in SKILLS:
            won = [r["skills"][s]["fail_rate"] < 1 for r in rows]  # time and coins only where the skill won
            axes[0].plot(x, [r["skills"][s]["fail_rate"] for r in rows], "o-", color=colours[s], label=s)
            axes[1].plot(x, [r["skills"][s]["seconds"] if w else nan for r, w in zip(rows, won)], "o-",
                         color=colours[s], label=s)
            axes[2].plot(x, [r["skills"][s]["coins_per_completion"] if w else nan for r, w in zip(rows, won)], "o-",
                         color=colours[s], label=s)
        for ax, title in zip(axes, ["fail rate", "seconds to finish", "coins per completion (finish sets alike)"]):
            ax.set_title(title)
            ax.set_xlabel("level")
            ax.legend()
        axes[0].set_ylim(-0.02, 1.02)
        if "players" in report:
            funnel = report["players"]
            names = ["Level%03d" % i for i in range(len(rows))]
            rate = [(funnel[n]["fails"] / max(1, funnel[n]["fails"] + funnel[n]["completions"])) if n in funnel
                    else float("nan") for n in names]
            axes[0].plot(x, rate, "s--", color="#1f77b4", label="real players")
            axes[0].legend()
        parts.append(svg(fig))
        parts.append("<h3>Economy (shop list 1, unlock schedule 1)</h3><table><tr><th>skill</th>" +
                     "".join("<th>items owned after %d levels</th>" % m for m in MILESTONES) +
                     "<th>coins after 20</th><th>catalogue items</th></tr>")
        for s in SKILLS:
            e = lst["economy"][s]
            parts.append("<tr><td>%s</td>%s<td>%d</td><td>%d</td></tr>" % (
                s, "".join("<td>%d</td>" % e["owned_after"].get(str(m), 0) for m in MILESTONES),
                e["coins_after"], e["items"]))
        parts.append("</table>")
        e = lst["economy"]["casual"]["levels_needed"]
        if e:
            parts.append("<p>Levels a casual player needs for each item: " +
                         ", ".join("%s %d" % (html.escape(k), v) for k, v in sorted(e.items(), key=lambda kv: kv[1])) + "</p>")
        parts.append("<h3>Levels</h3>")
        for r in rows:
            level = report["levels"].get(r["level"])
            if not level:
                continue
            fig, ax = plt.subplots(figsize=(14, 1.8))
            props = [p for p in level["props"] if p["kind"] == "prop"]
            hazards = [p for p in level["props"] if p["kind"] == "hazard"]
            ax.scatter([p["z"] for p in props], [p["x"] for p in props], s=[20 + p["coins"] * 2 for p in props],
                       c="#e9c46a", edgecolors="#7f5539", label="props (size: coins)")
            ax.scatter([p["z"] for p in hazards], [p["x"] for p in hazards], marker="X", s=90, c="#d62728",
                       label="hazards")
            f = r.get("path_finish", 0)
            if f < len(level["finish_sets"]):
                blocks = level["finish_sets"][f]["blocks"]
                ax.scatter([b["z"] for b in blocks], [b["x"] for b in blocks], marker="s", s=60, c="#6a4c93",
                           label="finish blocks (set %d)" % f)
            for s in SKILLS:
                zs = r["skills"][s]["fail_z"]
                if zs:
                    ax.scatter(zs, [0.35 + 0.1 * SKILLS.index(s)] * len(zs), marker="|", s=80, c=colours[s],
                               label="%s fails" % s)
            if r.get("path"):
                ax.plot([p[1] for p in r["path"]], [p[0] for p in r["path"]], ".-", color="#264653", lw=1,
                        label="one play's steps")
            ax.set_ylim(-1, 1)
            ax.set_xlabel("z")
            ax.legend(loc="upper left", fontsize=7, ncol=6, bbox_to_anchor=(0, -0.35))
            parts.append("<h4>%d. %s: %d coins on offer</h4>" % (r["index"] + 1, html.escape(r["level"]),
                                                               level["coins_on_offer"]))
            parts.append(svg(fig))
            parts.append("<table><tr><th>skill</th><th>plays</th><th>fail rate</th><th>coins earned</th>"
                         "<th>seconds</th><th>fails on</th></tr>")
            for s in SKILLS:
                k = r["skills"][s]
                parts.append("<tr><td>%s</td><td>%d</td><td>%.0f%%</td><td>%.0f</td><td>%.1f</td><td>%s</td></tr>" % (
                    s, k["plays"], 100 * k["fail_rate"], k["coins_per_completion"], k["seconds"],
                    html.escape(", ".join("%s %d" % kv for kv in k["fails_on"].items()))))
            parts.append("</table>")
    parts.append("<h2>Remote variants</h2>")
    for key, rows in report["variants"].items():
        if not rows:
            continue
        cols = list(rows[0].keys())
        parts.append("<h3>%s</h3><table><tr>%s</tr>" % (key, "".join("<th>%s</th>" % c for c in cols)))
        for row in rows:
            parts.append("<tr>%s</tr>" % "".join("<td>%s</td>" % html.escape(str(row[c])) for c in cols))
        parts.append("</table>")
    if "players" in report:
        parts.append("<h2>Real players</h2><table><tr><th>level</th><th>starts</th><th>completions</th>"
                     "<th>fails</th><th>fails on</th></tr>")
        for name, f in report["players"].items():
            parts.append("<tr><td>%s</td><td>%d</td><td>%d</td><td>%d</td><td>%s</td></tr>" % (
                html.escape(name), f["starts"], f["completions"], f["fails"],
                html.escape(", ".join("%s %d" % kv for kv in f["fails_on"].items()))))
        parts.append("</table>")
    parts.append("<p>Figures as JSON: <a href=lab.json>lab.json</a></p>")
    return "\n".join(parts)
