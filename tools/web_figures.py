#!/usr/bin/env python3
"""Writes the page's figures into README.md and bench/README.md, between their "web figures" markers, from
what the benchmarks last wrote to build/bench (web_start.json, web_frame.json, web_play.json,
web_lighthouse.json, and web_size.json from `make web-size`, else the built page's served sizes read now), so
the figures there are the last measured ones, never typed.
    python3 tools/web_figures.py [--site build/web/site] [--bench build/bench] [--readme FILE ...]"""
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


def figure_list(figures):
    # A figure a run could not measure (NaN, written as null) is left out.
    return ", ".join(f"{f['name']} {f['median']:g} {f['unit']} (worst {f['worst']:g})" for f in figures
                     if f["median"] is not None and f["median"] == f["median"])


def lines(site, bench):
    out = []
    start = read(os.path.join(bench, "web_start.json"))
    if start:
        out.append(f"- The page's start in headless Chromium on loopback at 390x844, three pixels a point, medians of "
                   f"{start['runs']} runs at load {start['load']}-{start['load_after']} on {start['cores']} cores: "
                   + figure_list(start["figures"]) + ".")
    frame = read(os.path.join(bench, "web_frame.json"))
    if frame:
        out.append(f"- The page's CPU a frame while its bot plays level index {frame['levels'][0]}, medians of "
                   f"{frame['runs']} runs of {frame['seconds']} s at load {frame['load']}-{frame['load_after']}: "
                   + figure_list(frame["figures"]) + ".")
    play = read(os.path.join(bench, "web_play.json"))
    if play:
        out.append(f"- In play at 390x844, three pixels a point (canvas {play['canvas'][0]}x{play['canvas'][1]}, "
                   f"the scene at {play['scene_scale']:.2f} of it), load {play['load']}-{play['load_after']} on "
                   f"{play['cores']} cores: {shown(play['fps'] and round(play['fps'], 1))} frames a second; a touch reaches the handler in "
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
    size = read(os.path.join(bench, "web_size.json"))
    if not size and os.path.isdir(site):
        size = web_size.reading(web_size.served(site))
    if size:
        rows = [(name, f["raw"], f["gzip"], f["brotli"]) for name, f in size["files"].items()]
        kinds = {}
        for name, _, gz, br in rows:
            kind = ("wasm" if name.endswith(".wasm") else "content pack" if name.endswith(".pack")
                    else "JavaScript" if name.endswith(".js") else "page, icons and manifest")
            kinds.setdefault(kind, [0, 0])
            kinds[kind][0] += gz
            kinds[kind][1] += br
        out.append(f"- The page as served: {sum(r[2] for r in rows) / 1024:.1f} KB gzip, "
                   f"{sum(r[3] for r in rows) / 1024:.1f} KB Brotli ({len(rows)} files: "
                   + ", ".join(f"{k} {v[0] / 1024:.0f} / {v[1] / 1024:.0f} KB" for k, v in kinds.items()) + ").")
    return out


def write(readme, body):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        sys.exit(f"web_figures: {readme} has no {BEGIN} ... {END} block")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(readme, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + "\n".join(body) + "\n" + END + tail)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default="build/web/site")
    parser.add_argument("--bench", default="build/bench")
    parser.add_argument("--readme", action="append", help="README.md and bench/README.md unless given")
    a = parser.parse_args()
    body = lines(a.site, a.bench) or ["- (no figures yet: make bench)"]
    for readme in a.readme or ["README.md", "bench/README.md"]:
        write(readme, body)


if __name__ == "__main__":
    main()
