"""The analytics collector behind `POST /events` of tools/serve.py (`make play`).

A body is JSON lines as the page's transport sends them (docs/analytics.md). Each line is checked on its own:
its size, that it is one JSON object, that it carries exactly the fields of its kind of event and the
transport's, each of its type. The good lines are appended, written again as compact JSON with the fields in
their documented order, to one file a day (the UTC day they arrived) under the events folder:
`events-YYYY-MM-DD.jsonl`. A bad line is refused and counted in the answer; nothing else is written.
"""
import datetime
import json
import os
import re
import threading

MAX_BODY = 1 << 20  # bytes a request may carry; the page's batches stay under 64 KB
MAX_LINE = 4096  # bytes a line may take
MAX_TEXT = 256  # characters of an event's texts
MAX_REASONS = 10  # refusals explained in an answer

EVENT_FIELDS = {
    "initialize": (),
    "progression": (("type", str), ("level", str), ("sub_level", str), ("score", int)),
    "design": (("id", str), ("value", str)),
}
PROGRESSION_TYPES = ("Start", "Complete", "Fail")
ID = re.compile(r"[0-9a-f]{32}")
LARGEST_TIME = 1 << 53  # milliseconds; exact in every JSON reader

_write_lock = threading.Lock()  # the server answers requests on several threads


class Refused(Exception):
    pass


def _reject_constant(name):
    raise Refused(f"{name} is not a JSON number")


def _whole(value):
    return isinstance(value, int) and not isinstance(value, bool)


def check_line(raw):
    """The line as it is written, or Refused with the reason."""
    if len(raw) > MAX_LINE:
        raise Refused(f"longer than {MAX_LINE} bytes")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        raise Refused("not UTF-8")
    try:
        line = json.loads(text, parse_constant=_reject_constant)
    except ValueError as error:
        raise Refused(f"not JSON ({error})")
    if not isinstance(line, dict):
        raise Refused("not a JSON object")
    event = line.get("event")
    if event not in EVENT_FIELDS:
        raise Refused(f"event {event!r} is not initialize, progression or design")
    fields = (("event", str),) + EVENT_FIELDS[event] + (
        ("player", str), ("session", str), ("seq", int), ("time", int), ("version", str), ("remote", dict))
    names = [name for name, _ in fields]
    missing = [name for name in names if name not in line]
    unknown = [name for name in line if name not in names]
    if missing or unknown:
        raise Refused(", ".join((["missing " + ", ".join(missing)] if missing else []) +
                                (["unknown " + ", ".join(unknown)] if unknown else [])))
    for name, kind in fields:
        value = line[name]
        if kind is int and not _whole(value) or kind is not int and not isinstance(value, kind):
            raise Refused(f"{name} is not {'a whole number' if kind is int else kind.__name__}")
        if kind is str and len(value) > MAX_TEXT:
            raise Refused(f"{name} is longer than {MAX_TEXT} characters")
    if event == "progression" and line["type"] not in PROGRESSION_TYPES:
        raise Refused(f"type {line['type']!r} is not Start, Complete or Fail")
    for name in ("player", "session"):
        if not ID.fullmatch(line[name]):
            raise Refused(f"{name} is not 32 lowercase hex digits")
    if line["seq"] < 0 or not 0 < line["time"] < LARGEST_TIME:
        raise Refused("seq or time out of range")
    remote = line["remote"]
    if len(remote) > 16:
        raise Refused("remote holds more than 16 keys")
    for key, value in remote.items():
        if len(key) > 64 or not (_whole(value) or isinstance(value, float) or isinstance(value, str) and len(value) <= 64):
            raise Refused(f"remote {key[:64]!r} is not a number or a short text")
    return json.dumps({name: line[name] for name in names}, ensure_ascii=False, separators=(",", ":"))


def collect(body, folder, now=None):
    """Checks and appends the lines of `body` (bytes); returns (HTTP status, answer). 400 when nothing was taken."""
    accepted, reasons, refused = [], [], 0
    for number, raw in enumerate(body.split(b"\n"), 1):
        raw = raw.rstrip(b"\r")
        if not raw.strip():
            continue
        try:
            accepted.append(check_line(raw))
        except Refused as why:
            refused += 1
            if len(reasons) < MAX_REASONS:
                reasons.append(f"line {number}: {why}")
    if accepted:
        day = (now or datetime.datetime.now(datetime.timezone.utc)).strftime("%Y-%m-%d")
        os.makedirs(folder, exist_ok=True)
        data = ("\n".join(accepted) + "\n").encode("utf-8")
        with _write_lock, open(os.path.join(folder, f"events-{day}.jsonl"), "ab") as out:
            out.write(data)
    answer = {"accepted": len(accepted), "refused": refused}
    if reasons:
        answer["reasons"] = reasons
    return (200 if accepted or not refused else 400), answer
