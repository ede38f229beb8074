#!/usr/bin/env python3
"""Prints the size of every file of the built page, raw and gzipped (what a phone downloads)."""
import gzip
import os
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "build/web/site"
if not os.path.isdir(root):
    sys.exit(f"web-size: no built page in {root} (make web)")
rows = []
for folder, _, names in os.walk(root):
    for name in sorted(names):
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        rows.append((os.path.relpath(path, root), len(data), len(gzip.compress(data, 9))))
rows.sort(key=lambda r: -r[1])
width = max([len(r[0]) for r in rows] + [5])
print(f"{'file':<{width}} {'raw KB':>10} {'gzip KB':>10}")
for name, raw, packed in rows:
    print(f"{name:<{width}} {raw / 1024:>10.1f} {packed / 1024:>10.1f}")
print(f"{'total':<{width}} {sum(r[1] for r in rows) / 1024:>10.1f} {sum(r[2] for r in rows) / 1024:>10.1f}")
