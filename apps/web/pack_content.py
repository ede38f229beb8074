#!/usr/bin/env python3
"""Packs the content folder into one file the page fetches (the web build has no file system); the
server sends it compressed (apps/web/precompress.mjs writes its .br and .gz).
Layout: b"ZORVPACK", u32 count, then per file u32 name length, name (UTF-8), u32 size, bytes; little endian.
What a phone downloads is made smaller on the way: JSON without its indentation, fonts cut down to the
characters the user interface draws (font_subset.py). A file that does not parse goes in as it is, so the
game still names what is wrong with it."""
import io
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import font_subset  # noqa: E402

SKIP_SUFFIXES = (".py", ".md", ".pyc")


def smaller(rel, data):
    try:
        if rel.endswith(".json"):
            return json.dumps(json.loads(data.decode("utf-8")), ensure_ascii=False, separators=(",", ":")).encode("utf-8")
        if rel.endswith(".ttf"):
            return font_subset.subset(data)
    except (ValueError, UnicodeDecodeError, struct.error, KeyError, IndexError) as e:
        print(f"pack_content: {rel} goes in unchanged ({e})", file=sys.stderr)
    return data


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_content.py CONTENT_DIR OUT_FILE")
    root, out_path = sys.argv[1], sys.argv[2]
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "__pycache__")
        if folder == root and "sample" in dirs:
            dirs.remove("sample")  # the renderer's sample is the desktop build's, not the page's
        for name in sorted(names):
            if name.startswith(".") or name.endswith(SKIP_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            files.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    out = io.BytesIO()
    out.write(b"ZORVPACK")
    out.write(struct.pack("<I", len(files)))
    for rel, path in files:
        data = smaller(rel, open(path, "rb").read())
        name = rel.encode("utf-8")
        out.write(struct.pack("<I", len(name)))
        out.write(name)
        out.write(struct.pack("<I", len(data)))
        out.write(data)
    tmp = out_path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out.getvalue())
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main()
