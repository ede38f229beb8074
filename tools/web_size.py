#!/usr/bin/env python3
"""Prints the size of every file of the built page, raw and gzipped (what a phone downloads), the total
against the page's budget, and what the content pack holds once unzipped, by folder."""
import collections
import gzip
import os
import struct
import sys

BUDGET_KB = 500

root = sys.argv[1] if len(sys.argv) > 1 else "build/web/site"
if not os.path.isdir(root):
    sys.exit(f"web-size: no built page in {root} (make web)")
rows = []
for folder, _, names in os.walk(root):
    for name in sorted(names):
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        # The pack is gzipped already: it travels as it is.
        packed = len(data) if name.endswith(".gz") else len(gzip.compress(data, 9))
        rows.append((os.path.relpath(path, root), len(data), packed))
rows.sort(key=lambda r: -r[2])
width = max([len(r[0]) for r in rows] + [5])
print(f"{'file':<{width}} {'raw KB':>10} {'gzip KB':>10}")
for name, raw, packed in rows:
    print(f"{name:<{width}} {raw / 1024:>10.1f} {packed / 1024:>10.1f}")
total = sum(r[2] for r in rows) / 1024
print(f"{'total':<{width}} {sum(r[1] for r in rows) / 1024:>10.1f} {total:>10.1f}")
print(f"budget: {BUDGET_KB} KB gzipped, {'within' if total <= BUDGET_KB else 'OVER'} by {abs(BUDGET_KB - total):.1f} KB")

pack_path = os.path.join(root, "content.pack.gz")
if os.path.exists(pack_path):
    data = open(pack_path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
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
        print("\ncontent.pack, unzipped, by folder:")
        for name, size in folders.most_common():
            print(f"  {name:<{width}} {size / 1024:>10.1f} KB")
