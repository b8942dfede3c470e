#!/usr/bin/env python3
"""scripts/check-layers against a small planted tree: it names every include that points up or
sideways or brings widgets where they are barred, and passes the ones that point down."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# (file, include line, what the error says; None when the include is allowed)
CASES = [
    ("src/ui/Window.cpp", '#include "session/CPort.h"', None),
    ("src/ui/Window.cpp", "#include <QLabel>", None),
    ("src/link/Port.cpp", '#include "Local.h"', None),
    ("src/link/Port.cpp", '#include "qtsupport/QtText.h"', None),
    ("src/session/Session.cpp", '#include "link/ComPort.h"', None),
    ("sim/main.cpp", '#include "sim/model/DeviceModel.h"', None),
    ("src/link/Port.h", '#include "session/CPort.h"', "points up or sideways: link may use"),
    ("src/session/Batch.cpp", '#include "upload/Boot.h"', "points up or sideways: session"),
    ("src/config/Pages.cpp", '#  include "devices/Status.h"', "points up or sideways: config"),
    ("sim/model/Device.cpp", '#include "session/CPort.h"', "points up or sideways: sim/model"),
    ("src/support/Text.h", "#include <QtWidgets/QLabel>", "is a widget header: support"),
    ("src/link/Line.cpp", "#include <QComboBox>", "is a widget header: link"),
    ("src/link/Line.cpp", "#include <qcombobox.h>", "is a widget header: link"),
    ("src/session/View.h", "#include <QWidget>", "is a widget header: session"),
    ("src/gadgets/Thing.cpp", '#include "support/TString.h"', "has no place in the layer list"),
]


def plant(root, widgets):
    for name in ("QComboBox", "QLabel", "QWidget", "qcombobox.h"):
        (widgets / name).touch()
    for path, include, _ in CASES:
        source = root / path
        source.parent.mkdir(parents=True, exist_ok=True)
        with source.open("a", encoding="utf-8") as file:
            file.write(include + "\n")


def run_checker(root, widgets):
    return subprocess.run([sys.executable, str(CHECKER), "--widget-headers", str(widgets),
                           str(root)], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = Path(folder.name) / "tree"
        self.widgets = Path(folder.name) / "QtWidgets"
        self.widgets.mkdir()

    def test_names_every_bad_include_and_no_good_one(self):
        plant(self.root, self.widgets)
        result = run_checker(self.root, self.widgets)
        self.assertEqual(result.returncode, 1, result.stderr)
        errors = result.stderr.splitlines()
        for path, include, expected in CASES:
            with self.subTest(path=path, include=include):
                spelled = include.split("include", 1)[1].strip()
                lines = [e for e in errors if path in e and spelled in e]
                if expected is None:
                    self.assertEqual(lines, [])
                else:
                    self.assertTrue(any(expected in e for e in errors if path in e),
                                    f"{expected!r} not among {errors}")
                    if "layer list" not in expected:
                        self.assertEqual(len(lines), 1, errors)

    def test_a_tree_that_points_down_passes(self):
        plant(self.root, self.widgets)
        for path, include, expected in CASES:
            if expected is not None:
                (self.root / path).unlink(missing_ok=True)
        result = run_checker(self.root, self.widgets)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
