#!/usr/bin/env python3
"""The layer check fails on an include that reaches past a module's layer, however the include is spelled.

Each case is a small engine of three modules (math, core above it, ui above both) with a game beside it and
one include in one source; the check must pass or fail, naming the source, as the case says.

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
FILES = ["engine/math/math.h", "engine/core/object.h", "engine/ui/ui.h", "engine/ui/graphics.h", "game/zorv.h"]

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
]


def check(source, line):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for name in FILES:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("#pragma once\n")
        (root / source).parent.mkdir(parents=True, exist_ok=True)
        (root / source).write_text(line + "\n")
        result = subprocess.run([CMAKE, f"-Dengine_dir={root / 'engine'}", f"-Dlayers={LAYERS}", "-P", CHECK],
                                capture_output=True, text=True)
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
