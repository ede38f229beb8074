#!/usr/bin/env python3
"""Prints every file of the built page as it is served: raw, gzip (zopfli's) and Brotli (the precompressed
siblings the build writes; a file without one travels as it is), the totals against the page's budgets,
and what the content pack holds, by folder; and writes the same reading to build/bench/web_size.json
(tools/web_figures.py puts it in bench/README.md).
    python3 tools/web_size.py [SITE_DIR] [--out FILE]"""
import collections
import json
import os
import struct
import sys

BUDGETS_KB = {"gzip": 400, "brotli": 320}


def served(root):
    """(name, raw, gzip, brotli) bytes of every file the page may download."""
    rows = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith((".br", ".gz")):
                continue
            path = os.path.join(folder, name)
            raw = os.path.getsize(path)
            size = lambda suffix: os.path.getsize(path + suffix) if os.path.exists(path + suffix) else raw
            rows.append((os.path.relpath(path, root), raw, size(".gz"), size(".br")))
    return sorted(rows, key=lambda r: -r[2])


def reading(rows):
    """What web_size.json holds: the totals and every file, in bytes."""
    return {"gzip": sum(r[2] for r in rows), "brotli": sum(r[3] for r in rows), "raw": sum(r[1] for r in rows),
            "files": {name: {"raw": raw, "gzip": gz, "brotli": br} for name, raw, gz, br in rows}}


def main():
    args = sys.argv[1:]
    out = "build/bench/web_size.json"
    if "--out" in args:
        at = args.index("--out")
        out = args[at + 1] if at + 1 < len(args) else sys.exit("web-size: --out needs a file")
        del args[at:at + 2]
    root = args[0] if args else "build/web/site"
    if not os.path.isdir(root):
        sys.exit(f"web-size: no built page in {root} (make web)")
    rows = served(root)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        json.dump(reading(rows), f, indent=1)
    os.replace(out + ".tmp", out)
    width = max([len(r[0]) for r in rows] + [5])
    print(f"{'file':<{width}} {'raw KB':>10} {'gzip KB':>10} {'brotli KB':>10}")
    for name, raw, gz, br in rows:
        print(f"{name:<{width}} {raw / 1024:>10.1f} {gz / 1024:>10.1f} {br / 1024:>10.1f}")
    totals = {"raw": sum(r[1] for r in rows) / 1024, "gzip": sum(r[2] for r in rows) / 1024,
              "brotli": sum(r[3] for r in rows) / 1024}
    print(f"{'total':<{width}} {totals['raw']:>10.1f} {totals['gzip']:>10.1f} {totals['brotli']:>10.1f}")
    for coding, budget in BUDGETS_KB.items():
        verdict = "within" if totals[coding] <= budget else "OVER"
        print(f"budget: {budget} KB {coding}, {verdict} by {abs(budget - totals[coding]):.1f} KB")

    pack_path = os.path.join(root, "content.pack")
    if os.path.exists(pack_path):
        data = open(pack_path, "rb").read()
        if data[:8] == b"ZORVPACK":
            folders = collections.Counter()
            count, at = struct.unpack("<I", data[8:12])[0], 12
            for _ in range(count):
                (size,) = struct.unpack("<I", data[at:at + 4])
                name = data[at + 4:at + 4 + size].decode("utf-8", "replace")
                at += 4 + size
                (size,) = struct.unpack("<I", data[at:at + 4])
                at += 4 + size
                folders["/".join(name.split("/")[:2]) if "/" in name else name] += size
            print("\ncontent.pack, by folder:")
            for name, size in folders.most_common():
                print(f"  {name:<{width}} {size / 1024:>10.1f} KB")


if __name__ == "__main__":
    main()
