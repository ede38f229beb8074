#!/usr/bin/env python3
"""The real players' figures from the analytics lines in tests/lab/events: two days of the collector's files
(three players, one line sent twice, a revived level, a hazard named with underscores, an item with a
space, two broken lines) and, below them, a desktop file from before the transport added its fields.

    python3 tests/lab/lab_events_test.py
"""
import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "lab"))
import lab_events  # noqa: E402

EVENTS = Path(__file__).resolve().parent / "events"
LEVEL_LISTS = [["A", "B"], ["A", "B", "C"]]
VIDEO_ITEMS = {"1": {"Video"}}


def read(path=EVENTS):
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        figures = lab_events.figures(path, LEVEL_LISTS, VIDEO_ITEMS)
    return figures, err.getvalue()


class Real_Players_From_A_Folder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.figures, cls.err = read()

    def funnel_row(self, level_list, level_finish, level):
        for g in self.figures["funnel"]:
            if g["level_list"] == level_list and g["variant"]["level_finish"] == level_finish:
                return next((r for r in g["levels"] if r["level"] == level), None)
        return None

    def test_every_line_counts_once_and_older_lines_are_one_unknown_player(self):
        t = self.figures["totals"]
        self.assertEqual((t["lines"], t["players"], t["sessions"], t["versions"]), (26, 4, 5, 1))
        self.assertEqual(len(self.figures["files"]), 3)
        self.assertEqual(self.figures["sessions_per_player"], [{"sessions": 1, "players": 3},
                                                               {"sessions": 2, "players": 1}])

    def test_the_funnel_is_split_by_level_list_and_remote_variant(self):
        cases = [  # list, finish set, level: scene, starts, completions, fails, players started, fail rate
            ("1", 0, "Level000", ("A", 1, 1, 0, 1, 0.0)),
            ("1", 0, "Level001", ("B", 2, 1, 2, 1, 1.0)),  # the line sent twice counts once; a revive
            ("1", 2, "Level000", ("A", 1, 1, 0, 1, 0.0)),
            ("0", 0, "Level000", ("A", 1, 0, 1, 1, 1.0)),
            ("unknown", None, "Level000", ("", 2, 1, 1, 1, 0.5)),
        ]
        for level_list, finish, level, expected in cases:
            r = self.funnel_row(level_list, finish, level)
            self.assertIsNotNone(r, (level_list, finish, level))
            self.assertEqual((r["scene"], r["starts"], r["completions"], r["fails"], r["players_started"],
                              r["fail_rate"]), expected, (level_list, finish, level))
            self.assertLessEqual(r["interval"][0], r["fail_rate"])
            self.assertGreaterEqual(r["interval"][1], r["fail_rate"])
        self.assertEqual(len(self.figures["funnel"]), 4)

    def test_players_reaching_each_level_count_once_across_sessions(self):
        self.assertEqual(self.figures["reach"]["1"], [{"level": "Level000", "scene": "A", "players": 2},
                                                      {"level": "Level001", "scene": "B", "players": 1}])

    def test_fails_are_told_by_the_hazard_the_line_names(self):
        fails = {(r["level_list"], r["level"], r["hazard"]): r["fails"] for r in self.figures["fails_by_hazard"]}
        self.assertEqual(fails, {("1", "Level001", "Mine_1"): 1, ("1", "Level001", "Spike_Wall_2"): 1,
                                 ("0", "Level000", "Mine_1"): 1, ("unknown", "Level000", "Mine_1"): 1})

    def test_shop_and_unlock_choices_keep_the_item_name(self):
        design = {(r["action"], r["item"]): (r["events"], r["players"]) for r in self.figures["design"]}
        self.assertEqual(design, {("Buy_Now_On_Shop", "Cheap"): (1, 1), ("Buy_Now_On_Shop", "Top Hat"): (1, 1),
                                  ("Watch_Ads_On_Unlock", "Video"): (2, 1), ("Skip_On_Unlock", "Video"): (1, 1),
                                  ("Skip_On_Unlock", "Dear"): (1, 1)})
        # One player watched the video item and one skipped it; the skipped priced item is no video offer.
        u = self.figures["unlock_videos"]
        self.assertEqual((u["watched"], u["offers"], u["watch_rate"]), (1, 2, 0.5))

    def test_a_broken_line_is_told_by_file_and_line_and_skipped(self):
        self.assertIn("events-2027-01-05.jsonl: 2 lines were not JSON objects", self.err)
        self.assertIn("(the first on line 10)", self.err)


class Real_Players_From_Other_Paths(unittest.TestCase):
    def test_one_older_file_is_read_alone(self):
        figures, err = read(EVENTS / "older" / "analytics.jsonl")
        self.assertEqual(err, "")
        self.assertEqual(figures["totals"]["players"], 1)
        self.assertEqual([(g["level_list"], [r["starts"] for r in g["levels"]]) for g in figures["funnel"]],
                         [("unknown", [2])])

    def test_a_missing_path_is_an_error_naming_it(self):
        with self.assertRaisesRegex(FileNotFoundError, "no_such_folder"):
            lab_events.figures("/nonexistent/no_such_folder", LEVEL_LISTS)

    def test_an_empty_folder_gives_empty_figures(self):
        with tempfile.TemporaryDirectory() as tmp:
            figures, _ = read(tmp)
        self.assertEqual((figures["totals"]["lines"], figures["funnel"], figures["unlock_videos"]["watch_rate"]),
                         (0, [], None))

    def test_odd_values_are_kept_as_text_and_group_and_whole_numbers_name_their_list(self):
        with tempfile.TemporaryDirectory() as tmp:
            Path(tmp, "a.jsonl").write_text(
                '{"event":"progression","type":"Start","level":7,"player":"p","session":"s","seq":"x",'
                '"remote":{"level_list":"1.5","level_finish":[0]}}\n'
                '{"event":"progression","type":"Start","level":"Level000","remote":"none"}\n'
                '{"event":"progression","type":"Start","level":"Level001","remote":{"level_list":1.0}}\n')
            figures, err = read(tmp)
        self.assertEqual(err, "")
        self.assertEqual(sorted((g["level_list"], g["variant"]["level_finish"]) for g in figures["funnel"]),
                         [("1", None), ("1.5", "[0]"), ("unknown", None)])
        # A whole number as a fraction is the list the game plays: its levels are named.
        self.assertEqual(figures["reach"]["1"], [{"level": "Level001", "scene": "B", "players": 1}])


if __name__ == "__main__":
    unittest.main()
