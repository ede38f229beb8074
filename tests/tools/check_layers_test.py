#!/usr/bin/env python3
"""The layer check fails on an include that reaches past a module's layer, however the include is spelled.

Each case is a small engine of three modules (math, core above it, ui above both) with a game beside it and
one include in one source; the check must pass or fail, naming the source, as the case says. The game's
cases hold its folders (core with the registry, ui, shop, levels) to their open headers and crossings.

    python3 tests/tools/check_layers_test.py CMAKE CHECK_LAYERS_CMAKE
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CMAKE = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake"
CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else str(Path(__file__).resolve().parents[2] / "tools" / "check_layers.cmake")
LAYERS = "math=;core=math,;ui=math,core"
FILES = ["engine/math/math.h", "engine/core/object.h", "engine/ui/ui.h", "engine/ui/graphics.h", "game/zorv.h",
         "game/core/zorv.h", "game/ui/ui_control.h", "game/ui/popup.h", "game/shop/shop_item.h", "game/levels/a.h",
         "game/util/text.h"]
GAME_OPEN = "core/zorv.h,ui/ui_control.h,util/"
GAME_LAYERS = "levels=shop/shop_item.h"

# (source, include line, whether the check fails)
CASES = [
    ("engine/core/sub/a.cpp", '#include "engine/core/object.h"', False),
    ("engine/ui/a.cpp", '#include "engine/core/object.h"', False),
    ("engine/ui/a.cpp", '#include "graphics.h"', False),
    ("engine/ui/a.cpp", '#include "../core/object.h"', False),
    ("engine/core/a.cpp", '#include "../math/math.h"', False),
    ("engine/core/a.cpp", '#include "stb_truetype.h"', False),  # a library's, found on the include path
    ("engine/core/a.cpp", "#include <vector>", False),
    ("engine/core/a.cpp", '#include "engine/ui/ui.h"', True),
    ("engine/core/a.cpp", '#include "../ui/ui.h"', True),
    ("engine/core/sub/a.cpp", '#include "../../ui/ui.h"', True),
    ("engine/core/a.h", '  #  include "./../ui/graphics.h"', True),
    ("engine/core/a.cpp", "#include <engine/ui/ui.h>", True),
    ("engine/core/a.cpp", '#include "game/zorv.h"', True),
    ("engine/ui/a.cpp", '#include "../../game/zorv.h"', True),
    ("engine/core/a.cpp", '#include "engine/core/../ui/ui.h"', True),  # found from the root, not beside
    ("engine/core/a.cpp", '#include "./engine/ui/ui.h"', True),
    ("game/levels/a.cpp", '#include "game/levels/a.h"', False),
    ("game/levels/a.cpp", '#include "a.h"', False),
    ("game/levels/a.cpp", '#include "engine/ui/ui.h"', False),
    ("game/levels/a.cpp", '#include "game/core/zorv.h"', False),
    ("game/shop/a.cpp", '#include "game/ui/ui_control.h"', False),
    ("game/shop/a.cpp", '#include "game/util/text.h"', False),
    ("game/levels/a.cpp", '#include "game/shop/shop_item.h"', False),
    ("game/levels/a.cpp", '#include "../shop/shop_item.h"', False),
    ("game/shop/a.cpp", '#include "game/ui/popup.h"', True),
    ("game/shop/a.cpp", '#include "../ui/popup.h"', True),
    ("game/shop/sub/a.cpp", '#include "../../ui/popup.h"', True),
    ("game/shop/a.h", ' # include <game/ui/popup.h>', True),
    ("game/ui/a.cpp", '#include "game/shop/shop_item.h"', True),
    ("game/core/a.cpp", '#include "../levels/a.h"', True),
    ("game/shop/a.cpp", '#include "./game/ui/popup.h"', True),
    ("game/shop/a.cpp", '#include "engine/../game/ui/popup.h"', True),
    ("game/levels/a.cpp", '#include "game/ui/../shop/shop_item.h"', False),
]


def check(source, line):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for name in FILES:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("#pragma once\n")
        (root / source).parent.mkdir(parents=True, exist_ok=True)
        (root / source).write_text(line + "\n")
        if source.startswith("game/"):
            args = [f"-Dgame_dir={root / 'game'}", f"-Dopen={GAME_OPEN}", f"-Dlayers={GAME_LAYERS}"]
        else:
            args = [f"-Dengine_dir={root / 'engine'}", f"-Dlayers={LAYERS}"]
        result = subprocess.run([CMAKE, *args, "-P", CHECK], capture_output=True, text=True)
        return result.returncode != 0, result.stderr


class Check_Layers(unittest.TestCase):
    def test_each_include_passes_or_fails_as_it_should(self):
        for source, line, fails in CASES:
            with self.subTest(source=source, line=line):
                failed, said = check(source, line)
                self.assertEqual(failed, fails, said)
                if fails:
                    self.assertIn(source, said)


if __name__ == "__main__":
    unittest.main()
