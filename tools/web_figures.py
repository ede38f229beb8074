#!/usr/bin/env python3
"""Writes the page's figures into bench/README.md, between its "web figures" markers, from what the
benchmarks last wrote to build/bench (web_play.json, web_lighthouse.json) and the built page's served sizes
(tools/web_size.py's reading), so the figures there are the last measured ones, never typed.
    python3 tools/web_figures.py [--site build/web/site] [--bench build/bench] [--readme bench/README.md]"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_size  # noqa: E402

BEGIN, END = "<!-- web figures: tools/web_figures.py -->", "<!-- end of web figures -->"


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def shown(value, unit=""):
    return "none" if value is None else f"{value}{unit}"


def lines(site, bench):
    out = []
    play = read(os.path.join(bench, "web_play.json"))
    if play:
        out.append(f"- In play at 390x844, three pixels a point (canvas {play['canvas'][0]}x{play['canvas'][1]}, "
                   f"the scene at {play['scene_scale']:.2f} of it), load {play['load']}-{play['load_after']} on "
                   f"{play['cores']} cores: {play['fps']:.1f} frames a second; a touch reaches the handler in "
                   f"{play['touch_to_handler_ms']} ms and the next game frame in {play['touch_to_frame_ms']} ms "
                   f"(medians of {play['touches']}); at most {play['draw_calls_most']} draw calls a frame "
                   f"({', '.join(f'{k} {v}' for k, v in play['draw_calls'].items())}).")
    audits = read(os.path.join(bench, "web_lighthouse.json"))
    if audits:
        for method, name in (("simulate", "simulated slowdown"), ("devtools", "real 4x CPU slowdown")):
            runs = [r for r in audits["runs"] if r["method"] == method]
            if runs:
                out.append(f"- Lighthouse mobile, {name}: " + "; ".join(
                    f"{shown(r['score'])} (TBT {shown(r['tbt_ms'], ' ms')}, SI {shown(r['si_ms'], ' ms')}, "
                    f"TTI {shown(r['tti_ms'], ' ms')}, load {r['load']})"
                    for r in runs) + ".")
    if os.path.isdir(site):
        rows = web_size.served(site)
        out.append(f"- The page as served: {sum(r[2] for r in rows) / 1024:.1f} KB gzip, "
                   f"{sum(r[3] for r in rows) / 1024:.1f} KB Brotli ({len(rows)} files).")
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default="build/web/site")
    parser.add_argument("--bench", default="build/bench")
    parser.add_argument("--readme", default="bench/README.md")
    a = parser.parse_args()
    with open(a.readme, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        sys.exit(f"web_figures: {a.readme} has no {BEGIN} ... {END} block")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    body = lines(a.site, a.bench) or ["- (no figures yet: make bench)"]
    with open(a.readme, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + "\n".join(body) + "\n" + END + tail)


if __name__ == "__main__":
    main()
