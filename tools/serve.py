#!/usr/bin/env python3
"""Serves the built web page as a careful static host would (`make play`).

- A file with a precompressed sibling (NAME.br, NAME.gz, written by the build) goes out as that sibling
  with its Content-Encoding: Brotli when the browser offers it, else gzip, else the file itself.
- Every answer carries an ETag and Cache-Control: no-cache, so a browser keeps what it downloaded and
  asks again with If-None-Match (304, no body) instead of downloading the same bytes.
- X-Content-Type-Options: nosniff, the types browsers need (application/wasm for streaming
  compilation), and the page's content security policy as a header, read from index.html's meta tag
  (a meta tag cannot carry all of it). Framing stays allowed: portals embed the page in a frame.
- Nothing a client sends or leaves unsent holds the server: a request's line and headers must all arrive
  within --timeout seconds of the server starting to wait for them (a silent, dripping or idle connection
  is closed then), each read and write of an answer gets as long, and past --max-connections open at once
  a newcomer is told 503 at once and closed. Errors are answers too, with nosniff like every other.
- POST /events is the page's analytics collector (tools/collector.py): JSON lines, each checked, the good
  ones appended to one file a day under --events DIR (build/events); the answer counts what was taken and
  refused. A body must say its length, at most collector.MAX_BODY bytes, and arrive within --timeout.
"""
import argparse
import hashlib
import http.server
import os
import re
import socket
import sys
import threading
import json
import time
from pathlib import Path

import collector

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
         ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".pack": "application/octet-stream"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
TIMEOUT = 10.0
MAX_CONNECTIONS = 256
BUSY = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\n"
        b"X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n")
# A weight as HTTP writes one: 0 to 1 with up to three decimals.
QVALUE = re.compile(r"(0(\.[0-9]{0,3})?|1(\.0{0,3})?)")


def page_policy(root):
    """The content security policy of the page's meta tag, or None."""
    index = Path(root) / "index.html"
    if not index.exists():
        return None
    found = re.search(r'<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"', index.read_text())
    return found.group(1) if found else None


def offered(accept_encoding):
    """The codings a browser accepts (a q of 0 refuses one; so does a weight that is not one)."""
    codings = set()
    for part in (accept_encoding or "").split(","):
        name, _, params = part.strip().partition(";")
        q = re.search(r"q\s*=\s*([^;\s]*)", params)
        if q and (not QVALUE.fullmatch(q.group(1)) or float(q.group(1)) == 0):
            continue
        if name.strip():
            codings.add(name.strip().lower())
    return codings


class DeadlineReader:
    """The connection's input with a deadline over a request's line and headers, not each read alone:
    a client that drips a byte at a time is cut off as surely as one that sends nothing."""

    def __init__(self, raw, connection, timeout):
        self.raw, self.connection, self.timeout = raw, connection, timeout
        self.deadline = None

    def start(self):
        self.deadline = time.monotonic() + self.timeout

    def stop(self):
        self.deadline = None
        self.connection.settimeout(self.timeout)

    def readline(self, limit=-1):
        if self.deadline is None:
            return self.raw.readline(limit)
        # A line from what is buffered, one read of the connection at a time, each allowed what is left.
        line = b""
        while limit < 0 or len(line) < limit:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("request headers too slow")
            self.connection.settimeout(left)
            buffered = self.raw.peek(1)
            if not buffered:
                break
            end = buffered.find(b"\n")
            take = len(buffered) if end < 0 else end + 1
            if limit >= 0:
                take = min(take, limit - len(line))
            line += self.raw.read(take)
            if line.endswith(b"\n"):
                break
        return line

    def __getattr__(self, name):
        return getattr(self.raw, name)


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    events = os.path.join("build", "events")
    policy = None
    server_version = "zorv-serve"
    sys_version = ""
    timeout = TIMEOUT

    def setup(self):
        super().setup()
        self.rfile = DeadlineReader(self.rfile, self.connection, self.timeout)

    def handle_one_request(self):
        self.rfile.start()
        super().handle_one_request()

    def parse_request(self):
        ok = super().parse_request()
        self.rfile.stop()
        self.headed()
        return ok

    def send_error(self, *args, **kwargs):
        self.headed()
        super().send_error(*args, **kwargs)

    def headed(self):
        """Answers carry headers even to a request of HTTP's first form (or one too broken to tell)."""
        if self.request_version == "HTTP/0.9":
            self.request_version = "HTTP/1.0"

    def end_headers(self):
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def do_POST(self):
        if self.path.split("?", 1)[0] != "/events":
            self.send_error(404)
            return
        length = self.headers.get("Content-Length", "")
        if not length.isdigit():
            self.send_error(411, "a body of a stated length")
            return
        if int(length) > collector.MAX_BODY:
            self.close_connection = True  # the body is left unread
            self.send_error(413, f"more than {collector.MAX_BODY} bytes")
            return
        body = self.read_body(int(length))
        if body is None:
            self.close_connection = True  # the client went before sending it all
            return
        status, answer = collector.collect(body, self.events)
        data = json.dumps(answer).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_body(self, length):
        """The body, all of it within the timeout (a dripping client is cut off as with the headers)."""
        deadline = time.monotonic() + self.timeout
        chunks, left = [], length
        while left:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError("request body too slow")
            self.connection.settimeout(remaining)
            chunk = self.rfile.read1(min(left, 1 << 16))
            if not chunk:
                return None
            chunks.append(chunk)
            left -= len(chunk)
        self.connection.settimeout(self.timeout)
        return b"".join(chunks)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if "\0" in path:
            self.send_error(400, "NUL in path")
            return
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


class Server(http.server.ThreadingHTTPServer):
    """A thread a connection, at most max_connections of them at once."""
    max_connections = MAX_CONNECTIONS
    request_queue_size = 128  # connections the system holds until they are taken (5 drops a page's burst)

    def __init__(self, *args):
        super().__init__(*args)
        self.open_connections = 0
        self.lock = threading.Lock()

    def process_request(self, request, client_address):
        with self.lock:
            busy = self.open_connections >= self.max_connections
            if not busy:
                self.open_connections += 1
        if busy:
            try:
                request.setblocking(False)
                request.send(BUSY)
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.release()

    def release(self):
        with self.lock:
            self.open_connections -= 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--timeout", type=float, default=TIMEOUT,
                        help="seconds a request's line and headers may take, and an idle connection stays open")
    parser.add_argument("--max-connections", type=int, default=MAX_CONNECTIONS)
    parser.add_argument("--events", default=Handler.events, help="where POST /events appends the analytics lines")
    parser.add_argument("root")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit(f"serve: no folder {args.root} (make web builds it)")
    Handler.root = args.root
    Handler.policy = page_policy(args.root)
    Handler.timeout = args.timeout
    Handler.events = os.path.abspath(args.events)
    Server.max_connections = args.max_connections
    server = Server((args.host, args.port), Handler)
    print(f"serving {args.root} on http://{args.host}:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
