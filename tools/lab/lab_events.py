"""The real players' figures: the analytics lines (docs/analytics.md) of a file or a folder of files loaded
into SQLite, one row a line, and the queries of events.sql run over them."""
import json
import re
import sqlite3
import sys
from collections import defaultdict
from pathlib import Path

from stats import wilson

QUERIES = Path(__file__).resolve().parent / "events.sql"
TEXT_FIELDS = ["event", "type", "level", "sub_level", "id", "value", "player", "session", "version"]
NUMBER_FIELDS = ["score", "seq", "time"]
REMOTE_KEYS = ["level_list", "achievement_list", "shop_list", "shop_screen", "level_finish"]
COLUMNS = TEXT_FIELDS + NUMBER_FIELDS + REMOTE_KEYS


def files_of(path):
    """The file itself, or every .jsonl file in the folder and below it, in name order."""
    p = Path(path)
    if p.is_dir():
        return sorted(f for f in p.rglob("*.jsonl") if f.is_file())
    if p.is_file():
        return [p]
    raise FileNotFoundError("%s: no such file or folder of analytics lines" % path)


def _row(e):
    """A line's columns: text fields as text, numbers as integers, the remote values as the service gave
    them (a value of another shape as its JSON text, so it still groups)."""
    row = {}
    for k in TEXT_FIELDS:
        v = e.get(k)
        row[k] = v if isinstance(v, str) or v is None else json.dumps(v)
    for k in NUMBER_FIELDS:
        v = e.get(k)
        row[k] = int(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else None
    remote = e.get("remote") if isinstance(e.get("remote"), dict) else {}
    for k in REMOTE_KEYS:
        v = remote.get(k)
        row[k] = v if isinstance(v, (str, int, float)) and not isinstance(v, bool) or v is None else json.dumps(v)
    if row["event"] is None:
        row["event"] = "progression"  # the first sink wrote progression lines without the field
    return row


def load(path):
    """An in-memory database holding every line of the file or folder in analytics_lines; prints what it
    skipped (not a JSON object), naming the file and the first such line."""
    db = sqlite3.connect(":memory:")
    db.execute("CREATE TABLE analytics_lines (%s)" % ", ".join(
        "%s %s" % (c, "INTEGER" if c in NUMBER_FIELDS else "") for c in COLUMNS))
    insert = "INSERT INTO analytics_lines VALUES (%s)" % ", ".join("?" * len(COLUMNS))
    files = files_of(path)
    for f in files:
        rows, bad, first_bad = [], 0, 0
        with open(f, encoding="utf-8", errors="replace") as text:
            for n, line in enumerate(text, 1):
                if not line.strip():
                    continue
                try:
                    e = json.loads(line)
                except ValueError:
                    e = None
                if not isinstance(e, dict):
                    bad += 1
                    first_bad = first_bad or n
                    continue
                r = _row(e)
                rows.append([r[c] for c in COLUMNS])
        db.executemany(insert, rows)
        if bad:
            print("lab: %s: %d lines were not JSON objects and were skipped (the first on line %d)" % (
                f, bad, first_bad), file=sys.stderr)
    db.commit()
    return db, files


def queries(text=None):
    """The named queries of events.sql, in order: [(name, sql)]."""
    text = QUERIES.read_text() if text is None else text
    out = []
    for block in re.split(r"^-- query: ", text, flags=re.M)[1:]:
        name, _, sql = block.partition("\n")
        out.append((name.strip(), sql.strip()))
    return out


def run(db):
    """Each query's rows as dicts, by name (a statement without rows gives an empty list)."""
    results = {}
    for name, sql in queries():
        cur = db.execute(sql)
        cols = [d[0] for d in cur.description] if cur.description else []
        results[name] = [dict(zip(cols, r)) for r in cur.fetchall()]
    return results


def level_index(level):
    m = re.match(r"Level(\d+)$", level or "")
    return int(m.group(1)) if m else None


def list_key(value):
    """A remote value as the lists are named: a whole number of any type as its digits (the game takes 1.0
    as list 1), nothing as "unknown", anything else as given."""
    if value is None:
        return "unknown"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def figures(path, level_lists, video_items=None):
    """The real players' figures from the lines at path; level_lists are the content's lists, so a level
    index of a list can be named by its scene (an index past the list's end is a reshuffled replay);
    video_items names each shop list's video items ({"1": {"Hair_Bun", ...}})."""
    video_items = video_items or {}
    db, files = load(path)
    q = run(db)
    db.close()

    def scene(li, level):
        i = level_index(level)
        lists = {str(n): names for n, names in enumerate(level_lists)}
        names = lists.get(list_key(li))
        return names[i] if names is not None and i is not None and i < len(names) else ""

    variants = defaultdict(list)
    for r in q["funnel"]:
        variant = tuple((k, r[k]) for k in REMOTE_KEYS[1:])
        starts, fails = r["starts"], r["fails"]
        # A start that met a hazard; a revived level that fails again counts once per start at most.
        failed = min(fails, starts) if starts else fails
        plays = max(starts, failed)
        low, high = wilson(failed, plays)
        variants[(list_key(r["level_list"]), variant)].append(dict(
            level=r["level"], index=level_index(r["level"]), scene=scene(r["level_list"], r["level"]),
            starts=starts, completions=r["completions"], fails=fails, players_started=r["players_started"],
            players_completed=r["players_completed"], plays=plays,
            fail_rate=round(failed / plays, 4) if plays else None, interval=[round(low, 4), round(high, 4)]))
    funnel = [{"level_list": li, "variant": dict(v), "levels": rows} for (li, v), rows in variants.items()]
    reach = defaultdict(list)
    for r in q["reach"]:
        reach[list_key(r["level_list"])].append({"level": r["level"], "scene": scene(r["level_list"], r["level"]),
                                                 "players": r["players"]})
    hazards = [dict(r, level_list=list_key(r["level_list"]), scene=scene(r["level_list"], r["level"]))
               for r in q["fails_by_hazard"]]
    design = []
    for r in q["design"]:
        action, _, item = r["id"].partition(":")
        design.append({"shop_list": list_key(r["shop_list"]), "achievement_list": list_key(r["achievement_list"]),
                       "action": action, "item": item, "events": r["events"], "players": r["players"]})
    # The unlock screen offers a video item to each player once, who watches (the press is sent) or skips it:
    # the players who pressed watch of those shown one, over every video item of the catalogue in force.
    watched = skipped = 0
    for d in design:
        video = d["item"] in video_items.get(d["shop_list"], ())
        if d["action"] == "Watch_Ads_On_Unlock":
            watched += d["players"]
        elif d["action"] == "Skip_On_Unlock" and video:
            skipped += d["players"]
    low, high = wilson(watched, watched + skipped)
    return {"files": [str(f) for f in files], "totals": q["totals"][0],
            "funnel": funnel, "reach": dict(reach), "sessions_per_player": q["sessions_per_player"],
            "fails_by_hazard": hazards, "design": design,
            "unlock_videos": {"offers": watched + skipped, "watched": watched,
                              "watch_rate": round(watched / (watched + skipped), 4) if watched + skipped else None,
                              "interval": [round(low, 4), round(high, 4)]}}
