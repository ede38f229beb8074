#!/usr/bin/env python3
"""tools/web_figures.py: the READMEs' web figures are the benchmarks' last ones, written between the markers
and nowhere else, and a README without the markers is an error, not a silent skip.

    python3 tests/tools/web_figures_test.py
"""
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "web_figures.py"
BEGIN, END = "<!-- web figures: tools/web_figures.py -->", "<!-- end of web figures -->"

RUNS = {
    "web_start.json": {"runs": 5, "cores": 15, "load": 3.1, "load_after": 4.2, "figures": [
        {"name": "first game frame after navigation", "unit": "ms", "median": 412.5, "worst": 455.0, "budget": 300}]},
    "web_frame.json": {"runs": 3, "seconds": 60, "levels": [19, 19, 19], "load": 2.0, "load_after": 2.5, "figures": [
        {"name": "page CPU per frame, update + render", "unit": "ms", "median": 1.234, "worst": 1.5, "budget": 1.5},
        {"name": "page CPU per frame, mean", "unit": "ms", "median": float("nan"), "worst": float("nan"), "budget": None}]},
    "web_lighthouse.json": {"runs": [
        {"method": "simulate", "score": 0.93, "tbt_ms": 120, "si_ms": 1400, "tti_ms": 3100, "load": 5.5},
        {"method": "devtools", "score": None, "tbt_ms": None, "si_ms": 6100, "tti_ms": None, "load": 6.0}]},
    "web_size.json": {"gzip": 348160, "brotli": 286720, "raw": 1048576, "files": {
        "zorv.wasm": {"raw": 700000, "gzip": 296960, "brotli": 245760},
        "content.pack": {"raw": 348576, "gzip": 51200, "brotli": 40960}}},
    # A run that saw no frames of play: the benchmark writes null for what it could not measure.
    "web_play.json": {"canvas": [585, 1266], "scene_scale": 0.5, "load": 7.0, "load_after": 8.0, "cores": 15,
                      "fps": None, "touch_to_handler_ms": 90, "touch_to_frame_ms": 95, "touches": 20,
                      "draw_calls": {"play": 37}, "draw_calls_most": 37},
}


class Web_Figures(unittest.TestCase):
    def run_tool(self, folder, *readmes):
        args = [sys.executable, str(TOOL), "--site", str(folder / "no-site"), "--bench", str(folder / "bench")]
        for readme in readmes:
            args += ["--readme", str(readme)]
        return subprocess.run(args, capture_output=True, text=True)

    def test_the_block_holds_the_last_figures_and_the_rest_of_each_readme_stays(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = Path(tmp)
            (folder / "bench").mkdir()
            for name, run in RUNS.items():
                (folder / "bench" / name).write_text(json.dumps(run))
            readmes = [folder / "README.md", folder / "bench.md"]
            for readme in readmes:
                readme.write_text(f"before\n{BEGIN}\n- typed by hand: 999 KB\n{END}\nafter\n")
            result = self.run_tool(folder, *readmes)
            self.assertEqual(result.returncode, 0, result.stderr)
            for readme in readmes:
                text = readme.read_text()
                self.assertTrue(text.startswith("before\n") and text.endswith(f"{END}\nafter\n"), text)
                self.assertNotIn("typed by hand", text)
                self.assertIn("first game frame after navigation 412.5 ms (worst 455)", text)
                self.assertIn("load 3.1-4.2 on 15 cores", text)
                self.assertIn("update + render 1.234 ms (worst 1.5)", text)
                self.assertNotIn("nan", text.lower())
                self.assertIn("0.93 (TBT 120 ms, SI 1400 ms, TTI 3100 ms, load 5.5)", text)
                self.assertIn("none (TBT none, SI 6100 ms, TTI none, load 6.0)", text)
                self.assertIn("The page as served: 340.0 KB gzip, 280.0 KB Brotli (2 files: wasm 290 / 240 KB, "
                              "content pack 50 / 40 KB)", text)
                self.assertIn("15 cores: none frames a second; a touch reaches the handler in 90 ms", text)
            # Again from the same runs: the same text, one block.
            before = readmes[0].read_text()
            self.run_tool(folder, *readmes)
            self.assertEqual(readmes[0].read_text(), before)
            self.assertEqual(before.count(BEGIN), 1)

    def test_no_figures_and_no_markers(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = Path(tmp)
            readme = folder / "README.md"
            readme.write_text(f"{BEGIN}\n{END}\n")
            self.assertEqual(self.run_tool(folder, readme).returncode, 0)
            self.assertIn("no figures yet", readme.read_text())
            readme.write_text("no markers here\n")
            result = self.run_tool(folder, readme)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("has no", result.stderr)
            self.assertEqual(readme.read_text(), "no markers here\n")


if __name__ == "__main__":
    unittest.main()
