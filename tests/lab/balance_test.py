#!/usr/bin/env python3
"""The shipped levels' balance, as the lab measures it with the casual player on the default list (the
list and the shop list in force before the remote values say otherwise), the seeds the lab uses, within the
bounds the lab draws on its page (BOUNDS in tools/lab/lab_figures.py):
  - difficulty rises smoothly: no level fails casual players far more often than the next;
  - payouts are even: the level that pays most pays at most twice what the level that pays least pays;
  - after 20 levels a casual player who buys with coins only owns about a third of the default catalogue;
  - the first level is seldom lost (a casual player fails it at most 1 in 10);
and, read from the content alone, every level of every list holds a jackpot: a prop that pays more than 50
coins, the crush that sounds "Crush_Coin"; and the first level of the default list holds one hazard, after the
jackpot and a few ordinary crushes.
A test of the content: the plays are seeded, so a change to these figures is a change to the levels.

    python3 tests/lab/balance_test.py ZORV_SIM [CONTENT]
"""
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "lab"))
import lab  # noqa: E402
import lab_figures as figures  # noqa: E402

SIM = sys.argv.pop(1) if len(sys.argv) > 1 else ""
CONTENT = sys.argv.pop(1) if len(sys.argv) > 1 else str(figures.CONTENT)
DEFAULT_LIST = figures.DEFAULT_LIST
BOUNDS = figures.BOUNDS
PLAYS = 4  # per level and finish set, as make lab plays by default


@unittest.skipUnless(SIM, "needs the path of zorv-sim")
class Shipped_Balance(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        content = figures.Content(CONTENT)
        jobs = lab.jobs_for(content, [DEFAULT_LIST], list(range(content.finish_sets)), ["casual"], PLAYS)
        with ThreadPoolExecutor(4) as pool:
            results = list(pool.map(lambda j: lab.play(SIM, CONTENT, j), jobs))
        report = figures.build(content, results, [DEFAULT_LIST], list(range(content.finish_sets)))
        cls.rows = report["lists"][str(DEFAULT_LIST)]["levels"]
        cls.economy = report["lists"][str(DEFAULT_LIST)]["economy"]["casual"]

    def test_no_level_is_far_harder_than_the_next(self):
        fails = [r["skills"]["casual"]["fail_rate"] for r in self.rows]
        for i in range(len(fails) - 1):
            self.assertLessEqual(fails[i] - fails[i + 1], BOUNDS["fail_step"], "%s fails %.2f, %s %.2f: %s" % (
                self.rows[i]["level"], fails[i], self.rows[i + 1]["level"], fails[i + 1], fails))
        self.assertLess(max(fails), BOUNDS["fail_most"], fails)  # every level is won by casual players now and then

    def test_the_first_level_is_seldom_lost(self):
        first = self.rows[0]["skills"]["casual"]
        self.assertLessEqual(first["fail_rate"], BOUNDS["first_fail"],
                             "%s: %s" % (self.rows[0]["level"], first["fails_on"]))

    def test_payouts_are_even_along_the_list(self):
        pays = {r["level"]: r["skills"]["casual"]["coins_per_completion"] for r in self.rows}
        lowest, highest = min(pays, key=pays.get), max(pays, key=pays.get)
        self.assertGreater(pays[lowest], 0, pays)
        self.assertLessEqual(pays[highest], BOUNDS["payout_ratio"] * pays[lowest], "%s pays %.0f, %s %.0f: %s" % (
            highest, pays[highest], lowest, pays[lowest], pays))

    def test_a_casual_player_owns_about_a_third_of_the_catalogue_after_20_levels(self):
        after = self.economy["owned_after"][str(BOUNDS["owned_levels"])]
        low, high = BOUNDS["owned_share"]
        self.assertTrue(low <= after / self.economy["items"] <= high, "owns %d of %d" % (after, self.economy["items"]))


class Shipped_Jackpots(unittest.TestCase):
    def test_every_level_of_every_list_holds_a_prop_worth_more_than_50(self):
        content = figures.Content(CONTENT)
        names = sorted({name for names in content.level_lists for name in names})
        self.assertTrue(names)
        for name in names:
            self.assertIn(name, content.levels, "%s is in a list but not in a manifest" % name)
            best = max([p["coins"] for p in content.levels[name]["props"] if p["kind"] == "prop"] or [0])
            self.assertGreater(best, BOUNDS["jackpot"], "%s: its best prop pays %d" % (name, best))


class Shipped_First_Level(unittest.TestCase):
    def test_the_first_level_holds_one_hazard_after_the_jackpot_and_a_few_crushes(self):
        content = figures.Content(CONTENT)
        name = content.level_lists[DEFAULT_LIST][0]
        props = sorted(content.levels[name]["props"], key=lambda p: p["z"])
        hazards = [p for p in props if p["kind"] == "hazard"]
        self.assertEqual(len(hazards), 1, "%s: %s" % (name, [h["name"] for h in hazards]))
        before = [p for p in props if p["kind"] == "prop" and p["z"] < hazards[0]["z"]]
        self.assertGreater(max(p["coins"] for p in before), BOUNDS["jackpot"],
                           "%s: no jackpot before its hazard" % name)
        self.assertGreaterEqual(len(before), BOUNDS["first_crushes"],
                                "%s: %s before its hazard" % (name, [p["name"] for p in before]))


if __name__ == "__main__":
    unittest.main()
