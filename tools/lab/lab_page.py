"""The lab's page: one HTML file with inline SVG, opened from the file system (no requests)."""
import math
import time

from lab_events import level_index
from lab_figures import BOUNDS, SKILLS
from svg_chart import Line_Chart, esc

COLOURS = {"novice": "#d62728", "casual": "#ff7f0e", "expert": "#2ca02c"}
PLAYER_COLOURS = ["#1f77b4", "#17becf", "#9467bd"]
STYLE = ("body{font:13px sans-serif;margin:1em 2em;max-width:1220px;color:#222}h2{margin-top:1.6em;"
         "border-bottom:1px solid #ccc}table{border-collapse:collapse;margin:.4em 0}td,th{border:1px solid #ddd;"
         "padding:1px 5px;text-align:right}th{background:#f4f4f4}td.l,th.l{text-align:left}.row{display:flex;"
         "flex-wrap:wrap;gap:8px}.flags{border:2px solid #b00020;background:#fff3f3;padding:.3em 1em}"
         ".ok{border:2px solid #2a7d2a;background:#f2fbf2;padding:.3em 1em}.toc{columns:3}"
         "small,.dim{color:#666}.map{display:block;margin:.2em 0}")


def pct(v):
    return "%.0f %%" % (100 * v)


def rate_cell(k):
    """A fail rate with its 90 % interval and the plays it rests on."""
    lo, hi = k["interval"]
    return "%.0f %% <small>%.0f-%.0f, %d</small>" % (100 * k["fail_rate"], 100 * lo, 100 * hi, k["plays"])


def table(cols, rows, left=()):
    out = ["<table><tr>%s</tr>" % "".join('<th class="l">%s</th>' % c if c in left else "<th>%s</th>" % c
                                          for c in cols)]
    for r in rows:
        out.append("<tr>%s</tr>" % "".join('<td class="l">%s</td>' % v if c in left else "<td>%s</td>" % v
                                           for c, v in zip(cols, r)))
    out.append("</table>")
    return "".join(out)


def list_charts(li, lst, report):
    rows = lst["levels"]
    n = len(rows)
    b = BOUNDS
    x_label = "level (place in list %s)" % li
    fail = Line_Chart("Fail rate, 90 % interval shaded", x_label, "plays failed (%)", y_range=(0, 100),
                      x_range=(1, max(2, n)))
    secs = Line_Chart("Time to finish a won play", x_label, "seconds (s)", x_range=(1, max(2, n)))
    coins = Line_Chart("Coins per completion (mean of the finish sets)", x_label, "coins", x_range=(1, max(2, n)))
    for s in SKILLS:
        ks = [r["skills"][s] for r in rows]
        won = [k["fail_rate"] < 1 and k["plays"] > 0 for k in ks]
        fail.line(s, COLOURS[s], [(i + 1, 100 * k["fail_rate"]) for i, k in enumerate(ks)],
                  band=[(i + 1, 100 * k["interval"][0], 100 * k["interval"][1]) for i, k in enumerate(ks)])
        secs.line(s, COLOURS[s], [(i + 1, k["seconds"] if w else None) for i, (k, w) in enumerate(zip(ks, won))])
        coins.line(s, COLOURS[s], [(i + 1, k["coins_per_completion"] if w else None)
                                   for i, (k, w) in enumerate(zip(ks, won))])
    casual = [r["skills"]["casual"]["fail_rate"] for r in rows]
    fail.bound(100 * b["fail_most"], "casual players fail every level less often than %s" % pct(b["fail_most"]))
    if n:
        fail.span(1, 0, 100 * b["first_fail"],
                  "the first level: casual players fail it at most %s" % pct(b["first_fail"]))
    for i in range(n - 1):
        if casual[i] - casual[i + 1] > b["fail_step"]:
            fail.ring(i + 1, 100 * casual[i])
    for i, c in enumerate(casual):
        if c >= b["fail_most"] or (i == 0 and c > b["first_fail"]):
            fail.ring(i + 1, 100 * c)
    pays = [r["skills"]["casual"]["coins_per_completion"] for r in rows]
    if pays and min(pays) > 0:
        top = b["payout_ratio"] * min(pays)
        coins.bound(top, "no level pays casual players more than %g times the lowest payout" % b["payout_ratio"])
        for i, p in enumerate(pays):
            if p > top:
                coins.ring(i + 1, p)
    for v, (label, line) in enumerate(players_lines(li, report)):
        fail.line(label, PLAYER_COLOURS[v % len(PLAYER_COLOURS)], [(x, y) for x, y, _, _ in line],
                  band=[(x, lo, hi) for x, _, lo, hi in line], dash=True)
    return '<div class="row">%s%s%s</div>' % (fail.svg(), secs.svg(), coins.svg())


def variant_label(v):
    if all(x is None for x in v.values()):
        return "remote values unknown (lines from before the transport added them)"
    return "shop %s, unlock %s, screen %s, finish %s" % (v.get("shop_list"), v.get("achievement_list"),
                                                       v.get("shop_screen"), v.get("level_finish"))


def players_lines(li, report):
    """The real players' fail rate on the levels of this list, one line per remote variant (the three with
    the most starts)."""
    players = report.get("players")
    if not players:
        return []
    n = len(report["lists"][li]["levels"])
    groups = [g for g in players["funnel"] if g["level_list"] == li]
    groups.sort(key=lambda g: -sum(r["starts"] for r in g["levels"]))
    out = []
    for g in groups[:3]:
        line = [(r["index"] + 1, 100 * r["fail_rate"], 100 * r["interval"][0], 100 * r["interval"][1])
                for r in sorted(g["levels"], key=lambda r: r["index"] or 0)
                if r["index"] is not None and r["index"] < n and r["fail_rate"] is not None]
        if line:
            out.append(("players: " + variant_label(g["variant"]), line))
    return out


def levels_table(lst, report):
    cols = ["#", "level", "coins on offer"]
    for s in SKILLS:
        cols += ["%s fails" % s, "%s coins" % s, "%s s" % s]
    rows = []
    for r in lst["levels"]:
        level = report["levels"].get(r["level"], {})
        row = [r["index"] + 1, '<a href="#map-%s">%s</a>' % (esc(r["level"]), esc(r["level"])),
               level.get("coins_on_offer", "")]
        for s in SKILLS:
            k = r["skills"][s]
            row += [rate_cell(k), "%.0f" % k["coins_per_completion"], "%.1f" % k["seconds"]]
        rows.append(row)
    return table(cols, rows, left=("level",))


def economy_section(li, lst, report, content):
    k = lst["catalogue"]
    items = lst["economy"]["casual"]["items"]
    levels = len(lst["economy"]["casual"]["curve"])
    x_label = "levels played (list %s, repeated)" % li
    owned = Line_Chart("Items owned, of %d in shop list %d" % (items, k), x_label, "items owned",
                       x_range=(1, levels), y_range=(0, items))
    money = Line_Chart("A casual player's coins", x_label, "coins",
                       x_range=(1, levels))
    for s in SKILLS:
        owned.line(s, COLOURS[s], [(i + 1, c[0]) for i, c in enumerate(lst["economy_videos"][s]["curve"])],
                   marker=False)
        owned.line("", COLOURS[s], [(i + 1, c[0]) for i, c in enumerate(lst["economy"][s]["curve"])],
                   dash=True, marker=False)
    lo, hi = BOUNDS["owned_share"]
    if BOUNDS["owned_levels"] <= levels:
        owned.span(BOUNDS["owned_levels"], lo * items, hi * items,
                   "a casual player buying with coins owns %s-%s of the catalogue after %d levels"
                   % (pct(lo), pct(hi), BOUNDS["owned_levels"]))
    for key, dash in (("economy_videos", False), ("economy", True)):
        curve = lst[key]["casual"]["curve"]
        money.line("" if dash else "wallet after buying", COLOURS["casual"],
                   [(i + 1, c[1]) for i, c in enumerate(curve)], dash=dash, marker=False)
        money.line("" if dash else "cheapest coin item left", "#555", [(i + 1, c[2]) for i, c in enumerate(curve)],
                   dash=dash, marker=False)
    offer = report["video_offer"]
    rates = report["watch_rates"]
    parts = ['<h3 id="economy-%s">Economy of list %s: shop list %d and unlock schedule %d</h3>' % (li, li, k, k),
             "<p>Solid: a player who also watches rewarded videos, at %s of the offers (%s); the level-complete "
             "offer multiplies by %.2f on average (the %s; %s). Dashed: coins only, as the balance test counts."
             "</p>" % (", ".join("%s %s" % (s, pct(rates[s])) for s in SKILLS),
                       "one a level in the shop while a video item is left, one per video gift on the unlock screen",
                       offer["multiplier"], "reward gauge pressed at any moment" if offer["form"] == "Gauge"
                       else "fixed video button", ", ".join("x%s %s" % (m, pct(v)) for m, v in
                                                            sorted(offer["shares"].items()))),
             '<div class="row">%s%s</div>' % (owned.svg(), money.svg())]
    cols = ["skill"] + ["owned after %s" % m for m in sorted(lst["economy"]["casual"]["owned_after"], key=int)] + [
        "coins earned in %d" % levels, "with videos: owned after %d" % levels, "coins earned"]
    rows = []
    for s in SKILLS:
        e, v = lst["economy"][s], lst["economy_videos"][s]
        rows.append([s] + [e["owned_after"][m] for m in sorted(e["owned_after"], key=int)] +
                    [e["coins_after"], v["curve"][-1][0] if v["curve"] else 0, v["coins_after"]])
    parts.append(table(cols, rows, left=("skill",)))
    need = lst["economy_videos"]["casual"]["levels_needed"]
    if need:
        parts.append("<p>Levels a casual player (with videos) needs for each item: " + ", ".join(
            "%s %d" % (esc(k), v) for k, v in sorted(need.items(), key=lambda kv: (kv[1], kv[0]))) + "</p>")
    return "".join(parts)


def level_map(name, level, row, player_fails=None):
    """The level from above: the road and the scenery band, props sized by the coins they pay, hazards (with
    the real players' fails on each, when given), the finish blocks of the default finish set, where each skill
    fell and one won play's steps."""
    player_fails = player_fails or {}
    props = level["props"]
    blocks = level["finish_sets"][0]["blocks"] if level["finish_sets"] else []
    zs = [p["z"] for p in props] + [b["z"] for b in blocks] + [0]
    z0, z1 = min(zs) - 0.6, max(zs) + 0.6
    x_half = 1.5
    width, height, left, top = 1180, 92, 34, 4
    w, h = width - left - 8, height - top - 26

    def px(z):
        return left + (z - z0) / (z1 - z0) * w

    def py(x):
        return top + (x + x_half) / (2 * x_half) * h

    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d" font-size="9" '
           'font-family="sans-serif" class="map">' % (width, height, width, height),
           '<rect x="%d" y="%d" width="%d" height="%d" fill="#eef6e8"/>' % (left, top, w, h)]
    for band in level.get("scenery") or []:
        a, b = px(max(z0, band["z_from"])), px(min(z1, band["z_to"]))
        for side, on in ((-1, band["left"]), (1, band["right"])):
            near, far = band["near"], min(band["far"], x_half)
            if on and near < x_half and b > a:
                y0, y1 = sorted((py(side * near), py(side * far)))
                out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#8fbf6f" fill-opacity="0.25"/>'
                           % (a, y0, b - a, y1 - y0))
    road = level.get("road")
    if road:
        a, b = px(max(z0, road["z_from"])), px(min(z1, road["z_to"]))
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#c9ccd2"/>' % (
            a, py(-road["half_width"]), b - a, py(road["half_width"]) - py(-road["half_width"])))
    for t in range(int(math.ceil(z0)), int(z1) + 1):
        out.append('<text x="%.1f" y="%d" text-anchor="middle" fill="#555">%d</text>' % (px(t), height - 14, t))
    out.append('<text x="%d" y="%d" fill="#555">along the road (units; the giant walks to the right)</text>'
               '<text x="2" y="%.1f" fill="#555">left</text><text x="2" y="%.1f" fill="#555">right</text>' % (
                   left, height - 3, py(-1.1), py(1.25)))
    best = max([p["coins"] for p in props if p["kind"] == "prop"] or [1])
    for p in props:
        if p["kind"] == "prop":
            r = 2.5 + 7 * math.sqrt(max(p["coins"], 0) / max(best, 1))
            colour = "#d4a017" if p["coins"] > BOUNDS["jackpot"] else "#e9c46a"
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="#7f5539"><title>%s: %d coins</title>'
                       '</circle>' % (px(p["z"]), py(p["x"]), r, colour, esc(p["name"]), p["coins"]))
        elif p["kind"] == "hazard":
            x, y = px(p["z"]), py(p["x"])
            fails = player_fails.get(p["name"].replace(" ", "_"))
            out.append('<path d="M%.1f %.1fl10 10m0 -10l-10 10" stroke="#b00020" stroke-width="3"><title>%s: a '
                       'hazard%s</title></path>' % (x - 5, y - 5, esc(p["name"]),
                                                    ", real players failed on it %d times" % fails if fails else ""))
            if fails:
                out.append('<text x="%.1f" y="%.1f" fill="#b00020" font-weight="bold">%d</text>' % (x + 7, y + 12, fails))
    for b in blocks:
        x, y = px(b["z"]), py(b["x"])
        out.append('<rect x="%.1f" y="%.1f" width="9" height="9" fill="%s"/><text x="%.1f" y="%.1f" '
                   'text-anchor="middle">x%d</text>' % (x - 4.5, y - 4.5, "#9b7fc4" if b["moving"] else "#6a4c93",
                                                        x, y - 7, b["multiply"]))
    if row:
        for s_i, s in enumerate(SKILLS):
            for z in row["skills"][s]["fail_z"]:
                y = py(-0.62 - 0.2 * s_i)
                out.append('<path d="M%.1f %.1fv8" stroke="%s" stroke-width="2"/>' % (px(z), y - 4, COLOURS[s]))
        steps = row.get("path") or []
        if steps:
            out.append('<g fill="#264653">%s</g>' % "".join(
                '<circle cx="%.1f" cy="%.1f" r="1.6"/>' % (px(z), py(x)) for x, z in steps))
    out.append("</svg>")
    return "".join(out)


def levels_section(content, report):
    """Every level once, from the list the balance is kept on where it is in it, else the first that has it."""
    where = {}
    order = sorted(report["lists"], key=lambda li: (li != str(report["default_list"]), int(li)))
    for li in order:
        for r in report["lists"][li]["levels"]:
            where.setdefault(r["level"], (li, r))
    parts = ['<h2 id="levels">Levels from above</h2><p>Road grey, scenery band green, props gold (area by the '
             'coins they pay; darker: more than %d), hazards red crosses, the default finish set\'s blocks purple '
             '(lighter: moving), where each skill fell (<span style="color:%s">novice</span>, <span style="color:%s">'
             'casual</span>, <span style="color:%s">expert</span> ticks) and the steps of one won play (dots); '
             'given the real players, the number of their fails beside each hazard. Hover a mark for its name.</p>'
             % (BOUNDS["jackpot"], COLOURS["novice"], COLOURS["casual"], COLOURS["expert"])]
    names = list(dict.fromkeys([r["level"] for li in order for r in report["lists"][li]["levels"]] +
                               sorted(report["levels"])))
    for name in names:
        level = report["levels"].get(name)
        if level is None:
            continue
        li, row = where.get(name, (None, None))
        hazards = sum(1 for p in level["props"] if p["kind"] == "hazard")
        props = sum(1 for p in level["props"] if p["kind"] == "prop")
        head = "%s: %d coins on offer, %d prop%s, %d hazard%s" % (
            name, level["coins_on_offer"], props, "" if props == 1 else "s", hazards, "" if hazards == 1 else "s")
        if row:
            head += " (list %s, level %d)" % (li, row["index"] + 1)
        parts.append('<h4 id="map-%s">%s</h4>' % (esc(name), esc(head)))
        fails = {}
        for f in (report.get("players") or {}).get("fails_by_hazard", []):
            if row and f["level_list"] == li and level_index(f["level"]) == row["index"]:
                fails[f["hazard"]] = fails.get(f["hazard"], 0) + f["fails"]
        parts.append(level_map(name, level, row, fails))
        if row:
            parts.append("<small>%s</small>" % " &middot; ".join(
                "%s: %s, fails on %s" % (s, rate_cell(row["skills"][s]),
                                          esc(", ".join("%s %d" % kv for kv in row["skills"][s]["fails_on"].items()))
                                          or "nothing") for s in SKILLS) +
                         (" &middot; real players fail on %s" % esc(", ".join(
                             "%s %d" % kv for kv in sorted(fails.items(), key=lambda kv: -kv[1]))) if fails else ""))
    return "".join(parts)


def flags(report):
    out = []
    default = str(report["default_list"])
    bad = report["breaches"]
    if bad:
        items = []
        for b in sorted(bad, key=lambda b: (b["list"] != default, b["list"])):
            test = " <b>(the balance test fails on this)</b>" if b["list"] == default else ""
            items.append("<li>list %s%s: %s%s</li>" % (
                esc(b["list"]), (", " + esc(b["level"])) if b["level"] else "", esc(b["text"]), test))
        out.append('<div class="flags" id="flags"><b>%d outside the balance bounds</b><ul>%s</ul></div>'
                   % (len(bad), "".join(items)))
    else:
        out.append('<div class="ok" id="flags">Every list is within the balance bounds.</div>')
    base = report.get("baseline")
    if base:
        counts = base["counts"]
        words = ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items(), key=lambda kv: -kv[1])) or "no change"
        out.append('<p><b>Against the baseline</b> (%s): %s. <a href="#baseline">Level by level</a>.</p>'
                   % (esc(base["path"]), esc(words)))
    return "".join(out)


def baseline_section(report):
    base = report.get("baseline")
    if not base:
        return ""
    rows = []
    for c in base["changes"]:
        now, then = c["now"], c["then"]
        if c["what"] in ("harder", "easier"):
            now, then = pct(now), pct(then)
        elif isinstance(now, float):
            now, then = "%.1f" % now, "%.1f" % then
        what = c["what"] + ((": " + esc(c["item"]) + " (levels needed)") if c.get("item") else "")
        rows.append([esc(c["list"]), esc(c["level"]), esc(c["skill"]), what, esc(then), esc(now)])
    return ('<h2 id="baseline">Against the baseline</h2><p>%s. A fail rate counts as changed when the 90 %% '
            'intervals of the two runs no longer overlap; coins and seconds when they moved by more than 10 %%; an '
            'item when a casual player (with videos) owns it after another number of levels.</p>%s' % (
                esc(base["path"]), table(["list", "level", "skill", "what", "then", "now"], rows,
                                         left=("level", "skill", "what"))
                if rows else "<p>Nothing changed.</p>"))


def players_section(report):
    p = report.get("players")
    if not p:
        return ""
    t = p["totals"]
    span = ""
    if t.get("first_time") and t.get("last_time"):
        span = ", %s to %s UTC" % (time.strftime("%Y-%m-%d %H:%M", time.gmtime(t["first_time"] / 1000)),
                                   time.strftime("%Y-%m-%d %H:%M", time.gmtime(t["last_time"] / 1000)))
    parts = ['<h2 id="players">Real players</h2><p>%d lines from %d files: %d players, %d sessions, builds: %d%s. '
             'Sessions per player: %s.</p>' % (
                 t["lines"], len(p["files"]), t["players"], t["sessions"], t["versions"], span,
                 ", ".join("%d session%s %d player%s" % (r["sessions"], "s" if r["sessions"] != 1 else "",
                                                          r["players"], "s" if r["players"] != 1 else "")
                           for r in p["sessions_per_player"]))]
    u = p["unlock_videos"]
    if u["offers"]:
        parts.append("<p>Video items on the unlock screen: %d of %d players shown one pressed watch (%s, 90 %% "
                     "interval %.0f-%.0f %%); the model's casual player watches %s.</p>" % (
                         u["watched"], u["offers"], pct(u["watch_rate"]), 100 * u["interval"][0],
                         100 * u["interval"][1], pct(report["watch_rates"]["casual"])))
    for li in sorted({g["level_list"] for g in p["funnel"]} | set(p["reach"])):
        parts.append('<h3 id="players-%s">Level list %s</h3>' % (esc(li), esc(li)))
        reach = p["reach"].get(li, [])
        if len(reach) > 1:
            chart = Line_Chart("Players who reached each level", "level (the game's index + 1)", "players",
                               whole=True)
            chart.line("players", PLAYER_COLOURS[0], [(level_index(r["level"]) + 1, r["players"])
                                                      for r in reach if level_index(r["level"]) is not None])
            parts.append(chart.svg())
        for g in [g for g in p["funnel"] if g["level_list"] == li]:
            parts.append("<p><b>%s</b></p>" % esc(variant_label(g["variant"])))
            rows = [[esc(r["level"]), esc(r["scene"]), r["starts"], r["completions"], r["fails"],
                     rate_cell(r) if r["fail_rate"] is not None else "", r["players_started"], r["players_completed"]]
                    for r in g["levels"]]
            parts.append(table(["level", "scene", "starts", "completions", "fails", "starts failed",
                                "players started", "players completed"], rows, left=("level", "scene")))
    if p["fails_by_hazard"]:
        parts.append('<h3 id="players-hazards">Fails by hazard</h3>')
        parts.append(table(["list", "level", "scene", "hazard", "fails", "players"],
                           [[esc(r["level_list"]), esc(r["level"]), esc(r["scene"]), esc(r["hazard"]), r["fails"],
                             r["players"]] for r in p["fails_by_hazard"]], left=("level", "scene", "hazard")))
    if p["design"]:
        parts.append('<h3 id="players-design">Shop and unlock choices</h3>')
        parts.append(table(["shop list", "unlock list", "choice", "item", "events", "players"],
                           [[esc(r["shop_list"]), esc(r["achievement_list"]), esc(r["action"]), esc(r["item"]),
                             r["events"], r["players"]] for r in p["design"]], left=("choice", "item")))
    return "".join(parts)


def variants_section(report):
    parts = ['<h2 id="variants">Remote variants</h2>']
    for key, rows in report["variants"].items():
        if not rows:
            continue
        cols = list(rows[0].keys())
        parts.append("<h3>%s</h3>" % esc(key))
        parts.append(table([esc(c.replace("_", " ")) for c in cols], [[esc(r.get(c, "")) for c in cols] for r in rows]))
    return "".join(parts)


def page(content, report):
    default = str(report["default_list"])
    lists = sorted(report["lists"].items(), key=lambda kv: (kv[0] != default, int(kv[0])))
    plays = {li: sum(r["skills"][s]["plays"] for r in lst["levels"] for s in SKILLS) for li, lst in lists}
    toc = ['<li><a href="#flags">Bounds</a></li>']
    for li, lst in lists:
        toc.append('<li><a href="#list-%s">Level list %s</a> (%d levels), <a href="#economy-%s">its economy</a></li>'
                   % (li, li, len(lst["levels"]), li))
    toc.append('<li><a href="#levels">Levels from above</a></li>')
    if report.get("baseline"):
        toc.append('<li><a href="#baseline">Against the baseline</a></li>')
    if report.get("players"):
        toc.append('<li><a href="#players">Real players</a></li>')
    toc.append('<li><a href="#variants">Remote variants</a></li><li><a href="lab.json">lab.json</a></li>')
    parts = ["<!doctype html><meta charset=utf-8><title>Zorv lab</title><style>%s</style>" % STYLE,
             "<h1>Zorv level and economy lab</h1>",
             "<p class=dim>%s plays by the player model (%s), every finish set; rates with their 90 %% interval "
             "and the plays they rest on. The balance test keeps the casual player on list %s within the bounds "
             "drawn red.</p>" % (", ".join("list %s: %d" % kv for kv in plays.items()), ", ".join(SKILLS),
                                 report["default_list"]),
             flags(report), '<ul class="toc">%s</ul>' % "".join(toc)]
    for li, lst in lists:
        parts.append('<h2 id="list-%s">Level list %s (%d levels)%s</h2>' % (
            li, li, len(lst["levels"]), ", the default" if li == default else ""))
        parts.append(list_charts(li, lst, report))
        parts.append("<p class=dim>Fails: the rate, <small>its 90 % interval and the plays</small>; coins per "
                     "completion; seconds to finish a won play. Red rings: outside the bounds.</p>")
        parts.append(levels_table(lst, report))
        parts.append(economy_section(li, lst, report, content))
    parts.append(levels_section(content, report))
    parts.append(baseline_section(report))
    parts.append(players_section(report))
    parts.append(variants_section(report))
    return "\n".join(parts)
