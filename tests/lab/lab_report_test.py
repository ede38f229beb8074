#!/usr/bin/env python3
"""The lab's figures for a small fixture content (two lists, three levels, one shop list with an unlock
schedule) and canned plays: the economy with and without videos, the bounds it breaches, a run against a
baseline, the page; and, given a zorv-sim, one real play of each skill read back from its trace.

    python3 tests/lab/lab_report_test.py [ZORV_SIM]
"""
import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "lab"))
import lab  # noqa: E402
import lab_events  # noqa: E402
import lab_figures as figures  # noqa: E402
import lab_page  # noqa: E402

SIM = sys.argv.pop(1) if len(sys.argv) > 1 else ""


def write(root, rel, data):
    p = Path(root) / rel
    p.parent.mkdir(parents=True, exist_ok=True)
    p.write_text(json.dumps(data))


def item(name, state, price=0, video=False):
    return {"name": name, "components": [{"type": "Shop_Item", "State": state, "Price": price, "Watch_Ads": video}]}


def level(props, finish_z):
    return {"objects": [{"name": "Level_Control", "children": [
        {"name": "Giant", "prefab": "Giant", "children": [
            {"name": n, "prefab": p, "position": [0, 0, z]} for n, p, z in props]},
        {"name": "Finish", "children": [
            {"name": "Finish_Row", "prefab": "Finish_Row",
             "overrides": {"Block_x1": {"position": [0, 0, finish_z]}, "Block_x5": {"position": [0, 0, finish_z + 1]}}},
            {"name": "Finish_Movers", "prefab": "Finish_Movers",
             "overrides": {"Mover_x10": {"position": [0, 0, finish_z]}}}]}]}]}


def fixture(root):
    write(root, "game/game.json", {"objects": [
        {"name": "Game_Control", "children": [
            {"name": "Level_List_0", "components": [{"type": "Level_List", "Levels": ["A", "B"]}]},
            {"name": "Level_List_1", "components": [{"type": "Level_List", "Levels": ["A", "B", "C"]}]}]},
        {"prefab": "Achievement_Control", "overrides": {"Unlock_List_1": {"components": [
            {"type": "Achievement_List", "Achievements": [{"Shop_Item": "Shop_Catalogue/Shop_List_1/Gift",
                                                           "Unlock_Level": 6}]}]}}}]})
    write(root, "levels/manifest.json", {
        "scenes": {"A": "levels/a.json", "B": "levels/b.json", "C": "levels/c.json"},
        "prefabs": {"Prop_Car": "levels/car.json", "Prop_Castle": "levels/castle.json", "Hazard_Mine": "levels/mine.json"}})
    write(root, "levels/car.json", {"components": [{"type": "Crush_Object", "Coins": 10}]})
    write(root, "levels/castle.json", {"components": [{"type": "Crush_Object", "Coins": 80}]})
    write(root, "levels/mine.json", {"components": [{"type": "Crush_Object", "Coins": 0, "Fail": True}]})
    write(root, "levels/a.json", level([("Car_1", "Prop_Car", 1), ("Car_2", "Prop_Car", 2)], 4))
    write(root, "levels/b.json", level([("Car_1", "Prop_Car", 1), ("Mine_1", "Hazard_Mine", 2)], 5))
    write(root, "levels/c.json", level([("Castle_1", "Prop_Castle", 1), ("Mine_1", "Hazard_Mine", 2)], 6))
    shop = {"name": "Shop_List_1", "children": [
        item("Start", "In_Use"), item("Cheap", "Coins_Locked", 100), item("Dear", "Coins_Locked", 1000),
        item("Video", "RV_Locked", 0, True), item("Gift", "Level_Locked")]}
    write(root, "shop/shop_list_0.json", dict(shop, name="Shop_List_0"))
    write(root, "shop/shop_list_1.json", shop)


def plays(casual_fails_b=2, seconds_c=30.0):
    """List 1: A always completed for 100 coins; B fails twice in four for casual, on Mine_1; C times out once."""
    out = []
    for skill in figures.SKILLS:
        for seed in range(4):
            out.append({"list": 1, "index": 0, "level": "A", "finish": 0, "skill": skill, "seed": seed,
                        "outcome": "completed", "coins": 100, "seconds": 10.0 + seed, "failed_on": "",
                        "path": [[0, 1], [0, 2]], "fail_at": None})
            failed = skill == "casual" and seed < casual_fails_b
            out.append({"list": 1, "index": 1, "level": "B", "finish": 0, "skill": skill, "seed": seed,
                        "outcome": "failed" if failed else "completed", "coins": 0 if failed else 300,
                        "seconds": 20.0, "failed_on": "Mine_1" if failed else "", "path": [[0, 1.9]],
                        "fail_at": 1.9 if failed else None})
            timeout = seed == 0
            out.append({"list": 1, "index": 2, "level": "C", "finish": 0, "skill": skill, "seed": seed,
                        "outcome": "timeout" if timeout else "completed", "coins": 0 if timeout else 50,
                        "seconds": seconds_c, "failed_on": "", "path": [], "fail_at": None})
    return out


class On_The_Fixture_Content(unittest.TestCase):
    """The fixture content in a scratch folder, read once for the class's tests."""
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        fixture(cls.tmp.name)
        cls.content = figures.Content(cls.tmp.name)


class Report_For_A_Fixture_List(On_The_Fixture_Content):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.report = json.loads(json.dumps(figures.build(cls.content, plays(), [1], [0])))

    def test_levels_show_their_props_hazards_and_finish_sets(self):
        levels = self.report["levels"]
        self.assertEqual({n: lv["coins_on_offer"] for n, lv in levels.items()}, {"A": 20, "B": 10, "C": 80})
        self.assertEqual([p["kind"] for p in levels["B"]["props"]], ["prop", "hazard"])
        self.assertEqual([s["name"] for s in levels["A"]["finish_sets"]], ["Finish_Row", "Finish_Movers"])
        self.assertEqual([(b["multiply"], b["z"], b["moving"]) for b in levels["A"]["finish_sets"][1]["blocks"]],
                         [(10, 4, True)])

    def test_each_skill_has_its_fail_rate_coins_time_and_fail_places(self):
        rows = self.report["lists"]["1"]["levels"]
        cases = [  # level, skill, fail rate, coins per completion, seconds, fails on, fail places
            (0, "casual", 0.0, 100.0, 11.5, {}, []),
            (1, "casual", 0.5, 300.0, 20.0, {"Mine_1": 2}, [1.9, 1.9]),
            (1, "expert", 0.0, 300.0, 20.0, {}, []),
            (2, "novice", 0.25, 50.0, 30.0, {"timeout": 1}, []),
        ]
        for index, skill, rate, coins, seconds, fails_on, fail_z in cases:
            k = rows[index]["skills"][skill]
            self.assertEqual((k["plays"], k["fail_rate"], k["coins_per_completion"], k["seconds"], k["fails_on"],
                              k["fail_z"]), (4, rate, coins, seconds, fails_on, fail_z), (index, skill))
            self.assertTrue(k["interval"][0] <= rate <= k["interval"][1], (index, skill, k["interval"]))
        self.assertEqual(rows[0]["path"], [[0, 1], [0, 2]])

    def test_a_level_pays_the_mean_of_its_finish_sets_however_often_each_was_won(self):
        # Level A, casual: the row pays 100 and is won four times in four, the movers pay 20 and are won
        # once in four. Each set is some player's for every level, so the level pays (100 + 20) / 2.
        def one(finish, seed, won, coins):
            return {"list": 1, "index": 0, "level": "A", "finish": finish, "skill": "casual", "seed": seed,
                    "outcome": "completed" if won else "failed", "coins": coins if won else 0, "seconds": 10.0,
                    "failed_on": "" if won else "Mine_1", "path": [[0, 1]], "fail_at": None if won else 1.0}
        runs = [one(0, seed, True, 100) for seed in range(4)] + [one(1, seed, seed == 0, 20) for seed in range(4)]
        k = figures.build(self.content, runs, [1], [0, 1])["lists"]["1"]["levels"][0]["skills"]["casual"]
        self.assertEqual((k["plays"], k["fail_rate"], k["coins_per_completion"]), (8, 0.375, 60.0))

    def test_the_economy_buys_cheapest_first_and_counts_the_gifts(self):
        # 100 + 300 + 50 a run of the list: Cheap after level 1, Dear once 1,000 more are in (level 8),
        # the gift after level index 6 (the 7th level); Video never, as the player buys with coins only.
        e = self.report["lists"]["1"]["economy"]["expert"]
        self.assertEqual(e["items"], 5)
        self.assertEqual(e["levels_needed"], {"Cheap": 1, "Gift": 7, "Dear": 8})
        self.assertEqual(e["owned_after"], {"5": 2, "10": 4, "20": 4})
        self.assertEqual(e["coins_after"], 6 * 450 + 100 + 300)

    def test_the_variants_stand_side_by_side(self):
        v = self.report["variants"]
        self.assertEqual([(x["index"], x["levels"], x["coins_on_offer"]) for x in v["level_list"]],
                         [(0, 2, 30), (1, 3, 110)])
        self.assertEqual(v["shop_list"][1], {"index": 1, "items": 5, "coin_items": 2, "coins_for_all": 1100,
                                             "video_items": 1, "casual_owns_after_20": 4})
        self.assertEqual(v["achievement_list"], [{"index": 1, "gifts": 1, "levels": [6]}])
        self.assertEqual([x["best_multiplier"] for x in v["level_finish"]], [5, 10])


class Economy_With_Videos(unittest.TestCase):
    # Start worn; Cheap for 100 coins; Video for a video; the schedule frees Vgift (a video) after level index 1,
    # Pgift (150 coins) after 2, and names Never, which is Locked and so is never freed by a level.
    CATALOGUE = [{"name": "Start", "state": "In_Use", "price": 0, "video": False},
                 {"name": "Cheap", "state": "Buyable", "price": 100, "video": False},
                 {"name": "Video", "state": "RV_Locked", "price": 0, "video": True},
                 {"name": "Vgift", "state": "Level_Locked", "price": 0, "video": True},
                 {"name": "Pgift", "state": "Level_Locked", "price": 150, "video": False},
                 {"name": "Never", "state": "Locked", "price": 0, "video": False}]
    SCHEDULE = [("Vgift", 1), ("Pgift", 2), ("Never", 0)]

    def test_watched_videos_own_video_items_and_multiply_the_coins(self):
        cases = [  # watch rate, video multiplier: levels each item needs, coins earned in 4 levels, last wallet
            (0.0, 3, {"Cheap": 1, "Pgift": 3}, 400, 150),
            # 200 a level; half an offer a level for Video, and one on the unlock screen for Vgift.
            (0.5, 3, {"Cheap": 1, "Video": 2, "Vgift": 3, "Pgift": 3}, 800, 550),
            (1.0, 1, {"Cheap": 1, "Video": 1, "Vgift": 2, "Pgift": 3}, 400, 150),
        ]
        for rate, multiplier, needed, earned, wallet in cases:
            e = figures.economy(self.CATALOGUE, self.SCHEDULE, [100], 4, rate, multiplier)
            self.assertEqual((e["levels_needed"], e["coins_after"]), (needed, earned), (rate, multiplier))
            self.assertEqual(len(e["curve"]), 4)
            self.assertEqual(e["curve"][-1][:2], [1 + len(needed), wallet], (rate, multiplier))

    def test_the_next_price_is_the_cheapest_coin_item_left(self):
        e = figures.economy(self.CATALOGUE, self.SCHEDULE, [50], 4)
        self.assertEqual([c[2] for c in e["curve"]], [100, None, 150, 150])

    def test_the_level_complete_video_multiplies_by_its_form(self):
        def ui(form, keys=None, interpolation="Linear"):
            swing = [{"type": "Animator", "Clips": [{"Interpolation": interpolation, "Rotation": [
                {"Time": 0, "Value": [0, 0, keys[0]]}, {"Time": 1, "Value": [0, 0, keys[1]]}]}]}] if keys else []
            return {"objects": [{"name": "Level_Completed_Screen", "components": [
                {"type": "Level_Completed_Screen", "RV_Multiplier_Type": form}], "children": [
                {"name": "Gauge",
                 "components": [{"type": "RV_Gauge_Claimer", "Indicator_Animator": "X/Gauge/Indicator"}],
                 "children": [{"name": "Indicator", "components": swing}]}]}]}
        cases = [  # the screen, the mean multiplier of a press at any moment
            ({}, 3.0),
            (ui("Button", (76, -76)), 3.0),
            (ui("Gauge"), 3.0),  # a needle that does not move: the button's
            # Evenly from 76 to -76 degrees: 38 of 152 under 19 (x5), 74 from 19 to 56 (x3), 40 beyond (x2).
            (ui("Gauge", (76, -76)), round((5 * 38 + 3 * 74 + 2 * 40) / 152, 3)),
            (ui("Gauge", (10, -10)), 5.0),
        ]
        for screen, multiplier in cases:
            self.assertAlmostEqual(figures.video_offer(screen)["multiplier"], multiplier, places=2, msg=screen)
        # Eased, the needle lingers at the ends, over the x2 bands.
        self.assertLess(figures.video_offer(ui("Gauge", (76, -76), "Smooth"))["multiplier"], cases[3][1])


class Bounds_And_Baseline(On_The_Fixture_Content):
    def report(self, **kw):
        return json.loads(json.dumps(figures.build(self.content, plays(**kw), [1], [0])))

    def test_the_breaches_name_the_rule_list_and_level(self):
        content_rules = {("jackpot", "0", "A"), ("jackpot", "0", "B"), ("jackpot", "1", "A"), ("jackpot", "1", "B"),
                         ("first_hazard", "1", "A")}
        cases = [  # casual fails of B in four: the rules broken besides the content's
            (2, {("payout_ratio", "1", "B"), ("owned_share", "1", "")}),
            # B never won: pays nothing, fails far more than C after it, and more than the most allowed.
            (4, {("payout_ratio", "1", "A"), ("owned_share", "1", ""), ("fail_step", "1", "B"),
                 ("fail_most", "1", "B")}),
        ]
        for fails_b, rules in cases:
            got = {(b["rule"], b["list"], b["level"]) for b in self.report(casual_fails_b=fails_b)["breaches"]}
            self.assertEqual(got, rules | content_rules, fails_b)

    def test_a_run_against_a_baseline_tells_what_changed_level_by_level(self):
        base = self.report(casual_fails_b=0)
        now = self.report(casual_fails_b=4, seconds_c=40.0)
        def before_intervals_and_videos(report):
            old = json.loads(json.dumps(report))
            for r in old["lists"]["1"]["levels"]:
                for k in r["skills"].values():
                    del k["interval"], k["fails"]
            old["lists"]["1"].pop("economy_videos")
            return old
        # A run saved before the lab kept intervals and videos compares alike, its economy coins only.
        self.assertEqual(figures.compare(base, before_intervals_and_videos(base))["changes"], [])
        for b in (base, before_intervals_and_videos(base)):
            changes = {(c["level"], c["skill"], c["what"]) for c in figures.compare(now, b)["changes"]}
            # B is never won by casual players now: harder, and its coins and time are no one's to compare.
            self.assertEqual({c for c in changes if c[0] == "B"}, {("B", "casual", "harder")})
            self.assertEqual({c for c in changes if c[0] == "C"}, {("C", s, "longer") for s in figures.SKILLS})
            self.assertIn(("", "casual", "dearer"), changes)
            self.assertFalse([c for c in changes if c[0] == "A"], changes)
        self.assertEqual(figures.compare(base, base)["changes"], [])
        renamed = json.loads(json.dumps(base))
        renamed["lists"]["1"]["levels"][2]["level"] = "C_old"
        changes = {(c["level"], c["what"]) for c in figures.compare(base, renamed)["changes"]}
        self.assertEqual(changes, {("C", "new level"), ("C_old", "level gone")})

    def test_the_page_flags_before_its_contents_and_every_link_lands(self):
        import re
        report = self.report()
        report["players"] = lab_events.figures(Path(__file__).resolve().parent / "events", self.content.level_lists)
        report["baseline"] = dict(figures.compare(report, self.report(casual_fails_b=0)), path="base/lab.json")
        text = lab_page.page(self.content, report)
        ids = set(re.findall(r' id="([^"]+)"', text))
        links = set(re.findall(r' href="#([^"]+)"', text))
        self.assertTrue(links and links <= ids, links - ids)
        self.assertLess(text.index('class="flags"'), text.index("<h2"))
        for b in report["breaches"]:
            self.assertIn(lab_page.esc(b["text"]), text[:text.index("<h2")])
        self.assertIn("Against the baseline</b> (base/lab.json)", text)
        # Each level's map tells the real players' fails on that list's level only (list 0's first level and
        # the unknown list's fail on Mine_1 are not list 1's A).
        maps = {m.group(1): m.group(2) for m in re.finditer(r'<h4 id="map-(\w+)">(.*?)(?=<h4|<h2)', text, re.S)}
        self.assertNotIn("real players", maps["A"])
        self.assertIn("real players fail on Mine_1 1, Spike_Wall_2 1", maps["B"])

    def test_what_players_send_is_shown_as_text_on_the_page(self):
        hostile = '<img src=x onerror="alert(1)">'
        with tempfile.TemporaryDirectory() as tmp:
            Path(tmp, "e.jsonl").write_text("\n".join(json.dumps(e) for e in [
                {"event": "progression", "type": "Fail", "level": "Level000", "sub_level": hostile,
                 "player": hostile, "session": "s", "remote": {"level_list": 1, "shop_list": hostile}},
                {"event": "design", "id": "Buy_Now_On_Shop:" + hostile, "value": "", "remote": {"level_list": hostile}}]))
            report = self.report()
            report["players"] = lab_events.figures(tmp, self.content.level_lists)
        text = lab_page.page(self.content, report)
        self.assertNotIn("<img", text)
        self.assertIn(lab_page.esc(hostile), text)


@unittest.skipUnless(SIM, "needs the path of zorv-sim")
class A_Real_Play(unittest.TestCase):
    def test_each_skill_plays_the_first_level_and_the_same_seed_plays_the_same(self):
        for skill in figures.SKILLS:
            job = {"list": 1, "index": 0, "level": "Level_01", "finish": 0, "skill": skill, "seed": 3}
            first, again = lab.play(SIM, "", job), lab.play(SIM, "", job)
            self.assertIn(first["outcome"], ("completed", "failed"), skill)
            self.assertEqual(first["scene"], "Level_01", skill)
            self.assertGreater(len(first["path"]), 3, skill)
            self.assertEqual(first, again, skill)
            if first["outcome"] == "completed":
                self.assertGreater(first["coins"], 0, skill)
            else:
                self.assertTrue(first["failed_on"], skill)


if __name__ == "__main__":
    unittest.main()
