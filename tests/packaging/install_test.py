#!/usr/bin/env python3
"""`cmake --install` into a temporary prefix, then the installed programmer from an empty working
folder reads a K1 on korvan-sim's pseudo-terminal: it finds its data beside its own folder,
writes the file and its log into the working folder and nothing into the prefix. The menu entry
validates, and its command starts `programmer` in the user's data home.

Usage: install_test.py BUILD_FOLDER
"""

import json
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

BUILD = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build")
PACKAGE = "korvan-programmer"


def files_under(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


class Simulator:
    """korvan-sim on a pseudo-terminal; its first line names the port."""

    def __init__(self, arguments):
        self.process = subprocess.Popen(
            [str(BUILD / "korvan-sim"), "--radio-interval", "0", *arguments],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline().strip()
        self.port = first[len("port: "):] if first.startswith("port: ") else None

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.prefix = Path(cls.temporary.name) / "prefix"
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)],
                       check=True, stdout=subprocess.DEVNULL)
        cls.entry = cls.prefix / "share/applications" / f"{PACKAGE}.desktop"

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_everything_lands_in_its_place(self):
        for path in ("bin/programmer", f"share/{PACKAGE}/Interface/interface.h",
                     f"share/{PACKAGE}/Configs/406.set",
                     f"share/icons/hicolor/scalable/apps/{PACKAGE}.svg"):
            self.assertTrue((self.prefix / path).is_file(), path)
        self.assertFalse((self.prefix / "bin/korvan-sim").exists())

    def test_a_read_from_an_empty_working_folder_finds_the_installed_data(self):
        installed = files_under(self.prefix)
        simulator = Simulator(["--hw", "406"])
        self.addCleanup(simulator.stop)
        self.assertIsNotNone(simulator.port)
        with tempfile.TemporaryDirectory() as work:
            job = subprocess.run(
                [str(self.prefix / "bin/programmer"), "--port", simulator.port,
                 "--read", "out.set", "--wait", "20"],
                cwd=work, capture_output=True, text=True, timeout=120)
            self.assertEqual(job.returncode, 0, job.stdout + job.stderr)
            read = json.loads((Path(work) / "out.set").read_text(encoding="cp1251"))
            factory = json.loads((self.prefix / f"share/{PACKAGE}/Configs/406.set")
                                 .read_text(encoding="cp1251"))
            self.assertEqual(read[0], {"HW": 406})
            self.assertEqual(len(read), len(factory))  # every parameter of the pages
            self.assertTrue((Path(work) / "log.txt").is_file())
        self.assertEqual(files_under(self.prefix), installed)

    def test_the_menu_entry_validates(self):
        check = subprocess.run(["desktop-file-validate", str(self.entry)],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout + check.stderr, "")

    # A stand-in `programmer` first on the PATH says where the entry's command started it.
    def test_the_menu_entry_starts_the_program_in_the_user_data_home(self):
        with tempfile.TemporaryDirectory() as home:
            stand_in = Path(home) / "bin/programmer"
            stand_in.parent.mkdir()
            stand_in.write_text('#!/bin/sh\npwd > "$HOME/started-in"\n')
            stand_in.chmod(0o755)
            data_home = Path(home) / "data home"
            environment = {"PATH": f"{stand_in.parent}:/usr/bin:/bin", "HOME": home,
                           "XDG_DATA_HOME": str(data_home)}
            subprocess.run(["gio", "launch", str(self.entry)], env=environment, check=True,
                           capture_output=True, timeout=30)
            started_in = Path(home) / "started-in"
            deadline = time.monotonic() + 10
            while not started_in.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(started_in.read_text().strip(), str(data_home / PACKAGE))


if __name__ == "__main__":
    unittest.main()
