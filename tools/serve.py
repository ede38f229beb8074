#!/usr/bin/env python3
"""Serves the built web page as a careful static host would (`make play`).

- A file with a precompressed sibling (NAME.br, NAME.gz, written by the build) goes out as that sibling
  with its Content-Encoding: Brotli when the browser offers it, else gzip, else the file itself.
- Every answer carries an ETag and Cache-Control: no-cache, so a browser keeps what it downloaded and
  asks again with If-None-Match (304, no body) instead of downloading the same bytes.
- X-Content-Type-Options: nosniff, the types browsers need (application/wasm for streaming
  compilation), and the page's content security policy as a header, read from index.html's meta tag
  (a meta tag cannot carry all of it). Framing stays allowed: portals embed the page in a frame.
"""
import argparse
import hashlib
import http.server
import os
import re
import sys
from pathlib import Path

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
         ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".pack": "application/octet-stream"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def page_policy(root):
    """The content security policy of the page's meta tag, or None."""
    index = Path(root) / "index.html"
    if not index.exists():
        return None
    found = re.search(r'<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"', index.read_text())
    return found.group(1) if found else None


def offered(accept_encoding):
    """The codings a browser accepts (a q of 0 refuses one)."""
    codings = set()
    for part in (accept_encoding or "").split(","):
        name, _, params = part.strip().partition(";")
        q = re.search(r"q\s*=\s*([0-9.]+)", params)
        if name and not (q and float(q.group(1)) == 0):
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    policy = None
    server_version = "zorv-serve"
    sys_version = ""

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        relative = "index.html" if path.endswith("/") else path.lstrip("/")
        root = os.path.realpath(self.root)
        file = os.path.realpath(os.path.join(root, *[p for p in relative.split("/") if p not in ("", ".", "..")]))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            self.send_error(404)
            return
        coding, sent = None, file
        accepted = offered(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(file + suffix):
                coding, sent = name, file + suffix
                break
        stat = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(f"{sent}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20]
        status = 304 if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")] else 200
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.policy and file.endswith(".html"):
            self.send_header("Content-Security-Policy", self.policy)
        if status == 304:
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if body:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        if os.environ.get("ZORV_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("root")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit(f"serve: no folder {args.root} (make web builds it)")
    Handler.root = args.root
    Handler.policy = page_policy(args.root)
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    print(f"serving {args.root} on http://{args.host}:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
