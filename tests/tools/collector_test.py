#!/usr/bin/env python3
"""The analytics collector: which lines it takes, which it refuses and why, and what it writes.

    python3 tests/tools/collector_test.py
"""
import datetime
import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import collector  # noqa: E402

PLAYER, SESSION = "5f0c2a9be3d14c7f8a21e0b6d9c4f311", "a3e1f0c97b2d4e58b6c0f1a2d3e4b5c6"
REMOTE = {"achievement_list": 1, "level_finish": 0, "level_list": 1, "shop_list": 1, "shop_screen": 0}
DAY = datetime.datetime(2027, 1, 4, 23, 59, tzinfo=datetime.timezone.utc)


def line(event="progression", **changes):
    fields = {"event": event}
    fields.update({"progression": {"type": "Fail", "level": "Level004", "sub_level": "Spike_Wall_2", "score": -1},
                   "design": {"id": "Buy_Now_On_Shop:Red Cap", "value": ""}, "initialize": {}}[event])
    fields.update(player=PLAYER, session=SESSION, seq=3, time=1798963200123, version="8c00888", remote=dict(REMOTE))
    for name, value in changes.items():
        if value is ...:
            del fields[name]
        else:
            fields[name] = value
    return json.dumps(fields, ensure_ascii=False)


class Collector(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def written(self):
        files = sorted(Path(self.folder.name).iterdir())
        return {f.name: f.read_text(encoding="utf-8") for f in files}

    def test_good_lines_are_appended_to_the_day_file_in_the_documented_order(self):
        reordered = json.dumps(dict(reversed(list(json.loads(line()).items()))))
        body = "\n".join([line("initialize"), reordered, line("design")]).encode() + b"\n\n"
        self.assertEqual(collector.collect(body, self.folder.name, DAY), (200, {"accepted": 3, "refused": 0}))
        self.assertEqual(collector.collect(line("design").encode(), self.folder.name, DAY)[0], 200)
        files = self.written()
        self.assertEqual(list(files), ["events-2027-01-04.jsonl"])
        lines = files["events-2027-01-04.jsonl"].splitlines()
        self.assertEqual(len(lines), 4, "appended")
        self.assertEqual(lines[1], json.dumps(json.loads(line()), ensure_ascii=False, separators=(",", ":")),
                         "written again compact, fields in their order")
        self.assertIn("Red Cap", lines[2], "texts kept as sent")

    def test_each_bad_line_is_refused_with_its_reason_and_the_good_ones_still_written(self):
        cases = [  # (line, what the reason says)
            (b"x" * (collector.MAX_LINE + 1), "longer than"),
            (b"\xff\xfe", "not UTF-8"),
            (b"{\"event\":", "not JSON"),
            (b"[1, 2]", "not a JSON object"),
            (line().replace('"progression"', '"purchase"').encode(),
             "is not initialize"),
            (line(score=...).encode(), "missing score"),
            (line(player=...).encode(), "missing player"),
            (line(admin=True).encode(), "unknown admin"),
            (line("initialize", type="Start").encode(), "unknown type"),
            (line(score="-1").encode(), "score is not a whole number"),
            (line(score=True).encode(), "score is not a whole number"),
            (line(time=1.5).encode(), "time is not a whole number"),
            (line(level=7).encode(), "level is not str"),
            (line(remote=[1]).encode(), "remote is not dict"),
            (line(type="Skip").encode(), "is not Start, Complete or Fail"),
            (line("design", id="x" * 300).encode(), "longer than 256"),
            (line(player="PLAYER").encode(), "player is not 32"),
            (line(session=SESSION.upper()).encode(), "session is not 32"),
            (line(seq=-1).encode(), "out of range"),
            (line(time=0).encode(), "out of range"),
            (line(remote={"level_list": {"a": 1}}).encode(), "remote 'level_list'"),
            (line(remote={f"k{i}": 0 for i in range(17)}).encode(), "more than 16"),
            (line().replace("-1", "NaN").encode(), "not a JSON number"),
        ]
        body = b"\n".join([line().encode()] + [raw for raw, _ in cases])
        status, answer = collector.collect(body, self.folder.name, DAY)
        self.assertEqual(status, 200, "a good line was taken")
        self.assertEqual(answer["accepted"], 1)
        self.assertEqual(answer["refused"], len(cases))
        self.assertEqual(len(answer["reasons"]), collector.MAX_REASONS)
        for raw, reason in cases:
            with self.subTest(reason=reason):
                status, answer = collector.collect(raw, self.folder.name, DAY)
                self.assertEqual((status, answer["accepted"], answer["refused"]), (400, 0, 1))
                self.assertIn(reason, answer["reasons"][0])
        self.assertEqual(len(self.written()["events-2027-01-04.jsonl"].splitlines()), 1, "only the good line")

    def test_a_body_of_bad_lines_writes_nothing_at_all(self):
        status, answer = collector.collect(b"nonsense\n{}\n", self.folder.name, DAY)
        self.assertEqual((status, answer["accepted"], answer["refused"]), (400, 0, 2))
        self.assertEqual(self.written(), {})

    def test_lines_flushed_before_the_remote_values_exist_are_taken(self):
        self.assertEqual(collector.collect(line("initialize", remote={}).encode(), self.folder.name, DAY)[0], 200)


if __name__ == "__main__":
    unittest.main()
