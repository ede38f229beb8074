"""The pieces every content generator builds its scenes and prefabs from, and the one way they write them.

A generator imports it with

    sys.path.insert(0, str(Path(__file__).resolve().parents[N] / "tools"))
    import content_kit as kit

Objects and components are plain dicts in the form the scene loader reads (engine/core/scene_loader.h).
Colours may be "#rrggbb" texts (the loader reads them exactly) or [r, g, b, a] lists.
"""
import json
import os
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"


def vec(values, digits=4):
    return [round(v, digits) for v in values]


def color(value, alpha=1.0):
    """"#rrggbb" with an alpha of 1 stays a text; another alpha makes it a list."""
    if isinstance(value, str) and alpha != 1.0:
        h = value.lstrip("#")
        return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [alpha]
    return value


# ---------------------------------------------------------------- objects and 3D components
def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = vec(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def instance(prefab, name=None, **patch):
    """An object made from a prefab; `patch` holds what differs (position, components, overrides...)."""
    o = {"prefab": prefab}
    if name is not None:
        o["name"] = name
    o.update(patch)
    return o


def mesh(shape, size, colour, shadow=False, kind="Mesh_Renderer", offset=None, **fields):
    c = {"type": kind, "Shape": shape, "Size": vec(size), "Color": color(colour)}
    if shadow:
        c["Cast_Shadow"] = True
    if offset:
        c["Offset"] = vec(offset)
    c.update(fields)
    return c


def box_collider(size, center=(0, 0, 0), trigger=False):
    return {"type": "Box_Collider", "Size": vec(size), "Center": vec(center), "Is_Trigger": trigger}


def clip(name, position=None, rotation=None, scale=None, interpolation="Smooth"):
    """An animation clip: each channel a list of (time, value) keys."""
    c = {"Name": name, "Interpolation": interpolation}
    for key, keys in (("Position", position), ("Rotation", rotation), ("Scale", scale)):
        if keys:
            c[key] = [{"Time": t, "Value": vec(v)} for t, v in keys]
    return c


# ---------------------------------------------------------------- user interface (1080 x 1920 canvas)
def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "Rect_Transform", "Anchor_Min": list(anchor), "Anchor_Max": list(anchor_max or anchor),
            "Pivot": list(pivot), "Anchored_Position": list(pos), "Size_Delta": list(size)}


def fill():
    """Stretched over the whole parent."""
    return rect((0, 0), size=(0, 0), anchor_max=(1, 1))


def ui(name, components, children=None, active=True, rotation=None, **extra):
    """An object on the UI layer; `rotation` turns it in the canvas's plane, in degrees."""
    o = {"name": name, "layer": "UI", "components": list(components)}
    if not active:
        o["active"] = False
    if rotation is not None:
        o["rotation"] = [0, 0, rotation]
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def image(sprite="Rect", colour=(1, 1, 1, 1), raycast=False, **fields):
    c = {"type": "Image", "Sprite": sprite, "Color": color(colour) if isinstance(colour, str) else list(colour),
         "Raycast_Target": raycast}
    c.update(fields)
    return c


def coin_widget(name, text_name, extra=()):
    """The player's coins, the same on every screen: a fixed pill at the top right, the coin beside the digits,
    both laid out from the right by the pill's horizontal group (so the pill never moves as the number grows)."""
    height = 110
    return ui(name, [rect((1, 1), (-40, -125), (310, height), (1, 0.5)), image("Pill", (0, 0, 0, 0.45)),
                     {"type": "Horizontal_Layout_Group", "Spacing": 14, "Child_Alignment": "Middle_Right",
                      "Child_Control_Width": True, "Padding": {"Left": 22, "Right": 34, "Top": 0, "Bottom": 0}}]
              + list(extra),
              [ui("Coin_Icon", [rect(size=(86, 86)), image("Coin"), {"type": "Layout_Element", "Preferred_Width": 86}]),
               ui(text_name, [rect(size=(120, height)), text("0", 68, (1, 1, 1, 1), "Middle_Left", Wrap=False),
                              shadow((0, -4), 0.4)])])


def text(value, size=56, colour=(1, 1, 1, 1), align="Middle_Center", **fields):
    c = {"type": "Text", "Text": value, "Font_Size": size,
         "Color": color(colour) if isinstance(colour, str) else list(colour), "Alignment": align}
    c.update(fields)
    return c


def shadow(distance=(0, -8), alpha=0.35, softness=6, tint=(0, 0, 0)):
    return {"type": "Shadow", "Effect_Color": list(tint) + [alpha], "Effect_Distance": list(distance),
            "Softness": softness}


def click(target, call):
    return {"type": "Button", "On_Click": [{"target": target, "call": call}]}


def on_ui_layer(node):
    node["layer"] = "UI"
    for child in node.get("children", []):
        on_ui_layer(child)
    return node


# ---------------------------------------------------------------- writing
def dumps(data):
    """JSON one key a line, with lists of numbers (vectors, colours) and other short flat lists inline."""
    out = []

    def flat(value):
        return isinstance(value, list) and all(not isinstance(v, (list, dict)) for v in value)

    def emit(value, depth):
        pad = " " * depth
        if isinstance(value, dict):
            if not value:
                out.append("{}")
                return
            out.append("{\n")
            for i, (key, v) in enumerate(value.items()):
                out.append(pad + " " + json.dumps(key) + ": ")
                emit(v, depth + 1)
                out.append(",\n" if i + 1 < len(value) else "\n")
            out.append(pad + "}")
        elif isinstance(value, list):
            if flat(value) and (all(isinstance(v, (int, float)) for v in value) or len(json.dumps(value)) <= 100):
                out.append(json.dumps(value))
                return
            out.append("[\n")
            for i, v in enumerate(value):
                out.append(pad + " ")
                emit(v, depth + 1)
                out.append(",\n" if i + 1 < len(value) else "\n")
            out.append(pad + "]")
        else:
            out.append(json.dumps(value))

    emit(data, 0)
    return "".join(out) + "\n"


def write(path, data):
    """Writes one generated file (and notes it for `make content`'s check, which lists what was written)."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dumps(data))
    log = os.environ.get("ZORV_CONTENT_WRITTEN")
    if log:
        with open(log, "a") as f:
            f.write(str(path.resolve()) + "\n")


def read(path):
    return json.loads(Path(path).read_text())


def update_manifest(path, scenes=None, prefabs=None):
    """Adds entries to a folder's manifest, keeping what other generators put there."""
    path = Path(path)
    manifest = read(path) if path.exists() else {}
    if scenes:
        manifest.setdefault("scenes", {}).update(scenes)
    if prefabs:
        manifest.setdefault("prefabs", {}).update(prefabs)
    write(path, manifest)


# ---------------------------------------------------------------- prefab instances from built objects
class Not_An_Override(Exception):
    pass


def overrides(prefab, built):
    """The patch that turns an instance of `prefab` into `built` (both object dicts): the instance's
    own keys, plus "overrides" by child path. Raises Not_An_Override when the loader could not express
    the difference (a removed component, field or child, children in another order)."""
    patch = {}
    _diff(prefab, built, "", patch)
    own = patch.pop("", {})
    if patch:
        own["overrides"] = patch
    return own


def _diff(base, want, path, patch):
    here = {}
    for key in set(base) | set(want):
        if key in ("children", "components", "prefab"):
            continue
        if key not in want:
            raise Not_An_Override(f"{path or 'root'}: {key} is set in the prefab but not here")
        if base.get(key) != want[key]:
            if key == "name" and path:
                raise Not_An_Override(f"{path}: renamed")
            here[key] = want[key]
    components = []
    base_c, want_c = base.get("components", []), want.get("components", [])
    types = [c["type"] for c in base_c]
    if len(set(types)) != len(types) or [c["type"] for c in want_c[:len(base_c)]] != types:
        raise Not_An_Override(f"{path or 'root'}: components differ in kind or order")
    for b, w in zip(base_c, want_c):
        if set(b) - set(w):
            raise Not_An_Override(f"{path or 'root'}: {b['type']} loses fields")
        changed = {k: v for k, v in w.items() if k != "type" and b.get(k) != v}
        if changed:
            components.append({"type": w["type"], **changed})
    extra = want_c[len(base_c):]
    if any(c["type"] in types for c in extra):
        raise Not_An_Override(f"{path or 'root'}: a second component of one kind")
    components += extra
    if components:
        here["components"] = components
    base_k, want_k = base.get("children", []), want.get("children", [])
    names = [c.get("name") for c in base_k]
    if len(set(names)) != len(names) or [c.get("name") for c in want_k[:len(base_k)]] != names:
        raise Not_An_Override(f"{path or 'root'}: children differ in name or order")
    if len(want_k) > len(base_k):
        here["children"] = want_k[len(base_k):]
    if here:
        patch[path] = here
    for b, w in zip(base_k, want_k):
        _diff(b, w, (path + "/" if path else "") + b["name"], patch)
