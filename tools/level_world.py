"""The world around a level's road: the themes (palette, sky, light and scenery), the ground, the road
with its kerbs and markings, and the scenery along both sides. Used by generate_levels.py.

No two surfaces share a plane: the ground's top lies at GROUND_TOP, the road's at 0 (where the giant
walks), the kerbs and the markings above it, each at its own height.
"""
import math
import random

import content_kit as kit

obj, mesh = kit.obj, kit.mesh

GROUND_TOP = -0.03
ROAD_WIDTH = 0.9
MARK_TOP = 0.004
KERB_TOP = 0.03

# Each theme: sky (top, horizon, bottom), ground and its patches, the road, its kerbs and markings, the
# light, and the scenery that stands along the road (near: small things by the kerb; far: big ones).
THEMES = {
    "Town": {
        "sky": ("#3f8fe0", "#dff1ff", "#cfe3f0"), "ground": "#86c96a", "patches": ("#79bd5e", "#95d279", "#a8d98a"),
        "road": "#5b6270", "kerb": "#e7e3da", "mark": "#fff8e1", "light": ("#fff3dc", 0.95, "#8fa3c4", "#6a6250"),
        "near": ("lamp", "bush", "round_tree", "hydrant"), "far": ("house", "house", "shop", "round_tree", "tower"),
        "hills": "#6fae58",
    },
    "Farm": {
        "sky": ("#5aa7e8", "#fff1cf", "#f3e2b8"), "ground": "#a9cf5f", "patches": ("#c9d96a", "#93bd4f", "#d8c46a"),
        "road": "#94643a", "kerb": "#8e6a42", "mark": "#d9b98a", "light": ("#fff0cc", 1.0, "#9aa8c0", "#7a6a44"),
        "near": ("fence", "fence", "hay", "sunflower"), "far": ("barn", "silo", "pine", "field", "field"),
        "hills": "#8fbb4e",
    },
    "Beach": {
        "sky": ("#1fa3e0", "#e6fbff", "#c9eef5"), "ground": "#f3dca2", "patches": ("#ecd08e", "#f8e6b8", "#e4c27e"),
        "road": "#9a6b48", "kerb": "#ffffff", "mark": "#fffaf0", "light": ("#fff8e6", 1.0, "#8fc1d8", "#9a8a64"),
        "near": ("umbrella", "shell", "towel", "palm"), "far": ("palm", "palm", "hut", "dune"),
        "hills": "#e8cf8e", "sea": "#2bb3d6",
    },
    "Snow": {
        "sky": ("#6f8fc6", "#eef4ff", "#dbe6f5"), "ground": "#eef3fa", "patches": ("#dfe8f3", "#f8fbff", "#d3deed"),
        "road": "#7f93ab", "kerb": "#ffffff", "mark": "#e8f2ff", "light": ("#f4f8ff", 0.9, "#9fb3d8", "#8e98aa"),
        "near": ("snowman", "snow_pine", "rock", "candy"), "far": ("snow_pine", "snow_pine", "cabin", "snow_pine"),
        "hills": "#e3ebf6",
    },
}
THEME_ORDER = ["Town", "Farm", "Beach", "Snow"]


def theme_of(number):
    """Two levels in a row share a theme, so every list (the odd, the even and all of them) meets all four."""
    return THEME_ORDER[((number - 1) // 2) % len(THEME_ORDER)]


# ---------------------------------------------------------------- scenery pieces (origin on the ground)
def piece(name, shape, size, colour, y, x=0.0, z=0.0, shadow=False, rotation=None, **fields):
    return obj(name, position=[x, 0, z], rotation=rotation,
               components=[mesh(shape, size, colour, shadow=shadow, offset=[0, y, 0], **fields)])


def lamp(rng, t):
    return [piece("Pole", "Cylinder", [0.03, 0.5, 0.03], "#3d4450", 0.25),
            piece("Arm", "Box", [0.12, 0.02, 0.02], "#3d4450", 0.49, x=-0.05),
            piece("Light", "Sphere", [0.07, 0.05, 0.07], "#fff2b3", 0.47, x=-0.1, Unlit=True)]


def bush(rng, t):
    c = rng.choice(["#4f9d48", "#5cae52", "#3f8a3c"])
    return [piece("Bush", "Sphere", [0.22, 0.16, 0.2], c, 0.07, shadow=True),
            piece("Bush_2", "Sphere", [0.16, 0.12, 0.16], c, 0.06, x=0.1, z=0.05)]


def round_tree(rng, t):
    s = rng.uniform(0.8, 1.3)
    return [piece("Trunk", "Cylinder", [0.05 * s, 0.22 * s, 0.05 * s], "#8b5e34", 0.11 * s),
            piece("Crown", "Sphere", [0.3 * s, 0.3 * s, 0.3 * s], rng.choice(["#4caf50", "#62bb47", "#3d9a4a"]),
                  0.32 * s, shadow=True)]


def hydrant(rng, t):
    return [piece("Body", "Cylinder", [0.05, 0.09, 0.05], "#e63946", 0.045),
            piece("Cap", "Sphere", [0.055, 0.04, 0.055], "#e63946", 0.095)]


def house(rng, t):
    w, h = rng.uniform(0.4, 0.6), rng.uniform(0.35, 0.7)
    wall = rng.choice(["#fefae0", "#ffe8d6", "#e9edc9", "#f1faee", "#ffd6a5", "#cdeac0"])
    roof = rng.choice(["#d1495b", "#6d597a", "#355070", "#e07a5f"])
    parts = [piece("Walls", "Box", [w, h, w], wall, h / 2, shadow=True),
             piece("Roof", "Cone", [w * 1.25, 0.22, w * 1.25], roof, h + 0.11),
             piece("Door", "Box", [0.08, 0.14, 0.01], "#7f5539", 0.07, z=-w / 2 - 0.005)]
    for i, wx in enumerate((-w / 4, w / 4)):
        parts.append(piece(f"Window_{i}", "Box", [0.08, 0.08, 0.01], "#bde0fe", h * 0.62, x=wx, z=-w / 2 - 0.005))
    return parts


def shop(rng, t):
    w, h = 0.6, rng.uniform(0.3, 0.45)
    awning = rng.choice(["#ef476f", "#06d6a0", "#ffd166", "#118ab2"])
    return [piece("Walls", "Box", [w, h, 0.45], rng.choice(["#f8f9fa", "#fff1e6", "#e2eafc"]), h / 2, shadow=True),
            piece("Awning", "Box", [w + 0.04, 0.03, 0.12], awning, h * 0.6, z=-0.27),
            piece("Glass", "Box", [w * 0.8, h * 0.35, 0.01], "#a2d2ff", h * 0.3, z=-0.23)]


def tower(rng, t):
    h = rng.uniform(0.9, 1.5)
    return [piece("Shaft", "Box", [0.45, h, 0.45], rng.choice(["#adb5bd", "#cad2c5", "#b8c0ff"]), h / 2, shadow=True),
            piece("Glass", "Box", [0.46, h * 0.8, 0.3], "#a8dadc", h / 2),
            piece("Top", "Box", [0.3, 0.06, 0.3], "#6c757d", h + 0.03)]


def fence(rng, t):
    parts = [piece(f"Post_{i}", "Box", [0.03, 0.12, 0.03], "#f4f1de", 0.06, z=(i - 1) * 0.22) for i in range(3)]
    parts += [piece(f"Rail_{i}", "Box", [0.02, 0.02, 0.48], "#f4f1de", y, x=0.0) for i, y in enumerate((0.05, 0.1))]
    return parts


def hay(rng, t):
    return [piece("Bale", "Rounded_Box", [0.18, 0.11, 0.12], "#e9c46a", 0.055, shadow=True, Corner_Radius=0.02)]


def sunflower(rng, t):
    return [piece("Stem", "Cylinder", [0.015, 0.2, 0.015], "#3a7d44", 0.1),
            piece("Petals", "Cylinder", [0.1, 0.015, 0.1], "#ffc300", 0.2, rotation=[70, 0, 0]),
            piece("Heart", "Sphere", [0.04, 0.04, 0.03], "#6f4518", 0.2)]


def barn(rng, t):
    return [piece("Walls", "Box", [0.6, 0.42, 0.7], "#c1121f", 0.21, shadow=True),
            piece("Roof", "Rounded_Box", [0.66, 0.16, 0.74], "#fdf0d5", 0.48, Corner_Radius=0.05),
            piece("Door", "Box", [0.22, 0.26, 0.01], "#fdf0d5", 0.13, z=-0.355)]


def silo(rng, t):
    h = rng.uniform(0.7, 1.0)
    return [piece("Body", "Cylinder", [0.26, h, 0.26], "#dfe7ec", h / 2, shadow=True),
            piece("Dome", "Sphere", [0.26, 0.18, 0.26], "#9aa5b1", h)]


def pine(rng, t, snow=False):
    s = rng.uniform(0.8, 1.4)
    parts = [piece("Trunk", "Cylinder", [0.05 * s, 0.14 * s, 0.05 * s], "#7f5539", 0.07 * s),
             piece("Crown", "Cone", [0.32 * s, 0.5 * s, 0.32 * s], rng.choice(["#2d6a4f", "#40916c", "#1b4332"]),
                   0.38 * s, shadow=True)]
    if snow:
        parts.append(piece("Snow", "Cone", [0.2 * s, 0.2 * s, 0.2 * s], "#ffffff", 0.55 * s))
    return parts


def field(rng, t):
    c = rng.choice(["#e9c46a", "#c9d96a", "#f4a261"])
    return [piece(f"Row_{i}", "Rounded_Box", [0.08, 0.06, 0.8], c, 0.0, x=(i - 2) * 0.13, Corner_Radius=0.02)
            for i in range(5)]


def umbrella(rng, t):
    c = rng.choice(["#ef476f", "#ffd166", "#06d6a0", "#118ab2"])
    return [piece("Pole", "Cylinder", [0.015, 0.3, 0.015], "#ffffff", 0.15),
            piece("Canopy", "Cone", [0.34, 0.1, 0.34], c, 0.33, shadow=True)]


def shell(rng, t):
    return [piece("Shell", "Sphere", [0.09, 0.04, 0.07], rng.choice(["#ffafcc", "#ffc8dd", "#fefae0"]), 0.0)]


def towel(rng, t):
    c = rng.choice(["#ef476f", "#118ab2", "#ffd166"])
    return [piece("Towel", "Box", [0.16, 0.008, 0.3], c, 0.004 + rng.uniform(0, 0.004), rotation=[0, rng.uniform(-30, 30), 0])]


def palm(rng, t):
    s = rng.uniform(0.9, 1.4)
    lean = rng.uniform(-12, 12)
    parts = [piece("Trunk", "Cylinder", [0.05 * s, 0.7 * s, 0.05 * s], "#a47148", 0.35 * s, rotation=[0, 0, lean])]
    top = 0.7 * s
    dx = -math.sin(math.radians(lean)) * top
    for i in range(5):
        a = i * 72
        parts.append(obj(f"Leaf_{i}", position=[dx, top, 0], rotation=[0, a, 0], children=[
            piece("Blade", "Sphere", [0.07 * s, 0.03 * s, 0.34 * s], "#2a9d4a", 0.0, z=0.15 * s, shadow=i == 0,
                  rotation=[18, 0, 0])]))
    return parts


def hut(rng, t):
    return [piece("Walls", "Box", [0.45, 0.3, 0.45], "#e9c891", 0.15, shadow=True),
            piece("Roof", "Cone", [0.65, 0.28, 0.65], "#b08968", 0.44)]


def dune(rng, t):
    return [piece("Dune", "Sphere", [1.2, 0.3, 0.8], "#eed49c", 0.0)]


def snowman(rng, t):
    return [piece("Base", "Sphere", [0.18, 0.17, 0.18], "#ffffff", 0.085, shadow=True),
            piece("Body", "Sphere", [0.13, 0.12, 0.13], "#ffffff", 0.22),
            piece("Head", "Sphere", [0.09, 0.09, 0.09], "#ffffff", 0.32),
            piece("Nose", "Cone", [0.02, 0.06, 0.02], "#f77f00", 0.32, z=-0.05, rotation=[-90, 0, 0]),
            piece("Hat", "Cylinder", [0.07, 0.06, 0.07], "#22223b", 0.39)]


def snow_pine(rng, t):
    return pine(rng, t, snow=True)


def rock(rng, t):
    c = rng.choice(["#adb5bd", "#ced4da", "#8d99ae"])
    return [piece("Rock", "Sphere", [0.26, 0.16, 0.22], c, 0.03, shadow=True)]


def candy(rng, t):
    return [piece("Stick", "Cylinder", [0.025, 0.3, 0.025], "#ffffff", 0.15),
            piece(f"Stripe", "Cylinder", [0.028, 0.04, 0.028], "#e63946", 0.2),
            piece(f"Stripe_2", "Cylinder", [0.028, 0.04, 0.028], "#e63946", 0.1)]


def cabin(rng, t):
    return [piece("Walls", "Box", [0.5, 0.32, 0.5], "#8b5e34", 0.16, shadow=True),
            piece("Roof", "Cone", [0.7, 0.3, 0.7], "#ffffff", 0.47),
            piece("Window", "Box", [0.12, 0.1, 0.01], "#ffd166", 0.17, z=-0.255, Unlit=True)]


# How far each piece reaches from its origin on the ground, so that no two stand in each other.
REACH = {"house": 0.45, "shop": 0.42, "tower": 0.34, "barn": 0.5, "silo": 0.16, "pine": 0.22, "field": 0.55,
         "palm": 0.3, "hut": 0.36, "dune": 0.65, "cabin": 0.4, "round_tree": 0.22, "snow_pine": 0.22}
SMALL_REACH = 0.16

def reach_of(prefab):
    """How far a scenery prefab reaches (a piece's variants reach as far as the piece)."""
    for kind, reach in REACH.items():
        if any(prefab == prefab_name(kind, v) for v in range(VARIANTS)):
            return reach
    return SMALL_REACH


BUILDERS = {f.__name__: f for f in (lamp, bush, round_tree, hydrant, house, shop, tower, fence, hay, sunflower, barn,
                                     silo, pine, field, umbrella, shell, towel, palm, hut, dune, snowman, snow_pine,
                                     rock, candy, cabin)}


# ---------------------------------------------------------------- prefabs
VARIANTS = 3  # of every scenery piece, so the sides do not repeat while a level stays short


def prefab_name(kind, variant):
    return "Scenery_" + "_".join(w.title() for w in kind.split("_")) + f"_{variant}"


def prefabs():
    """Every piece a level places by name: scenery variants, and per theme its ground patches, hills and dashes."""
    out = {}
    kinds = sorted({k for t in THEMES.values() for k in t["near"] + t["far"]})
    for kind in kinds:
        for v in range(VARIANTS):
            rng = random.Random(f"{kind}/{v}")
            name = prefab_name(kind, v)
            out[name] = obj(name, children=BUILDERS[kind](rng, None))
    for theme, t in THEMES.items():
        for i, colour in enumerate(t["patches"]):
            name = f"Patch_{theme}_{i}"
            # A low mound, scaled by each level: no flat top to share a plane with the ground.
            out[name] = obj(name, components=[mesh("Sphere", [1, 0.04, 1], colour)])
        out[f"Hill_{theme}"] = obj(f"Hill_{theme}", components=[mesh("Sphere", [1, 1, 1], t["hills"])])
        out[f"Dash_{theme}"] = obj(f"Dash_{theme}", components=[
            mesh("Box", [0.05, MARK_TOP, 0.28], t["mark"], offset=[0, MARK_TOP / 2, 0])])
    return out


# ---------------------------------------------------------------- the world of one level
def light(theme):
    colour, intensity, sky, ground = THEMES[theme]["light"]
    return obj("Sun", rotation=[42, -35, 0], components=[{
        "type": "Directional_Light", "Light_Color": kit.color(colour), "Intensity": intensity,
        "Sky_Ambient": kit.color(sky), "Ground_Ambient": kit.color(ground), "Shadow_Strength": 0.42}])


def sky(theme):
    top, horizon, bottom = THEMES[theme]["sky"]
    return obj("Sky", components=[{"type": "Sky_Material", "Mode": "Gradient", "Top_Color": kit.color(top),
                                   "Horizon_Color": kit.color(horizon), "Bottom_Color": kit.color(bottom),
                                   "Gradient_Power": 0.5, "Fog_Start": 9, "Fog_End": 32}])


def world(theme, rng, start_z, end_z, keep_clear=()):
    """Ground, road and scenery from behind the start to past the finish. The rows with a reach keep clear
    of the places in `keep_clear` ((x, z, reach) each: what a level pinned)."""
    t = THEMES[theme]
    first, last = start_z - 6, end_z + 8
    length, middle = last - first, (first + last) / 2
    objects = []
    ground_width = 60
    sea = t.get("sea")
    shore = 3.2
    if sea:  # the sand stops at the sea on the right
        objects.append(obj("Ground", position=[(shore - ground_width / 2) / 2, GROUND_TOP - 0.25, middle],
                           components=[mesh("Box", [ground_width / 2 + shore, 0.5, length + 60], t["ground"])]))
        objects.append(obj("Sea", position=[(shore + ground_width / 2) / 2, GROUND_TOP - 0.3, middle],
                           components=[mesh("Box", [ground_width / 2 - shore, 0.5, length + 60], sea)]))
    else:
        objects.append(obj("Ground", position=[0, GROUND_TOP - 0.25, middle],
                           components=[mesh("Box", [ground_width, 0.5, length + 60], t["ground"])]))
    road_length = end_z - first + 2
    road_middle = first + road_length / 2
    objects.append(obj("Road", position=[0, -0.025, road_middle], components=[
        mesh("Box", [ROAD_WIDTH, 0.05, road_length], t["road"])]))
    kerb_h = KERB_TOP - GROUND_TOP
    for s, side in ((-1, "L"), (1, "R")):
        objects.append(obj(f"Kerb_{side}", position=[s * (ROAD_WIDTH / 2 + 0.032), GROUND_TOP + kerb_h / 2, road_middle],
                           components=[mesh("Box", [0.06, kerb_h, road_length], t["kerb"])]))
    # Everything else is laid out by the level as it loads (Scenery_Rows), from these rows.
    variants = lambda kinds: [prefab_name(k, v) for k in kinds for v in range(VARIANTS)]
    patches = [f"Patch_{theme}_{i}" for i in range(len(t["patches"]))]
    rows = [
        # Dashes down the middle, a stride apart, so the walk's speed reads.
        {"Pieces": [f"Dash_{theme}"], "Near": 0, "Far": 0, "Step": 0.6, "Step_Jitter": 0, "Right": False},
        # Mounds of another green (or sand, or snow) make the ground less of a sheet.
        {"Pieces": patches, "Near": 0.9, "Far": 7, "Step": 2.4, "Right": not sea, "Scale_Min": [0.8, 1, 0.8],
         "Scale_Max": [2.2, 1, 2.6]},
        # Small things by the kerb, big ones behind them, on both sides all the way.
        {"Pieces": variants(t["near"]), "Near": 0.75, "Far": 1.05, "Step": 0.55, "Turn": 360, "Reach": 0.26},
        {"Pieces": variants(t["far"]), "Near": 1.35, "Far": 2.6, "Step": 0.75, "Face_Road": True, "Reach": 0.55},
        {"Pieces": variants(t["far"]), "Near": 2.8, "Far": 4.2, "Step": 1.0, "Face_Road": True, "Reach": 0.55,
         "Right": not sea},
        # Hills far off, into the fog.
        {"Pieces": [f"Hill_{theme}"], "Near": 7, "Far": 12, "Step": 6, "Right": not sea, "Scale_Min": [3, 1, 2.5],
         "Scale_Max": [7, 2.6, 8]},
    ]
    if sea:  # the right side's mounds stop short of the water
        rows.insert(2, dict(rows[1], Left=False, Right=True, Far=shore - 0.4))
    scenery = {"type": "Scenery_Rows", "Rows": rows, "Start_Z": round(first, 2), "End_Z": round(last, 2),
               "Ground_Y": GROUND_TOP, "Seed": rng.randrange(1, 1 << 30)}
    if keep_clear:
        scenery["Keep_Clear"] = [{"X": x, "Z": z, "Reach": reach} for x, z, reach in keep_clear]
    objects.append(obj("Scenery", components=[scenery]))
    return objects
