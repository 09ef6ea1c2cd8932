"""cmake --install into a temporary prefix: the programs, the menu entry, the
icons and the metainfo land where a desktop looks for them, and the installed window starts on a
real display (it passes its own integrity check after the install's strip) and
keeps its settings beside itself."""

import configparser
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import DesktopTestCase, main

BUILD = os.environ.get("QUORVEX_BUILD_DIR", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")


class InstallTest(DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.prefix = os.path.join(self.scratch, "prefix")
        # --strip changes the program's bytes: the install stamps it again last.
        run = subprocess.run([CMAKE, "--install", BUILD, "--prefix", self.prefix, "--strip"],
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def installed(self, relative):
        path = os.path.join(self.prefix, relative)
        self.assertTrue(os.path.isfile(path), relative + " is not installed")
        return path

    def test_the_menu_entry_icons_and_metainfo_are_where_a_desktop_looks(self):
        entry_path = self.installed("share/applications/org.quorvex.Quorvex.desktop")
        self.installed("share/icons/hicolor/scalable/apps/org.quorvex.Quorvex.svg")
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            icon = self.installed("share/icons/hicolor/%dx%d/apps/org.quorvex.Quorvex.png"
                                  % (size, size))
            with open(icon, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))
        metainfo = self.installed("share/metainfo/org.quorvex.Quorvex.metainfo.xml")

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(entry_path, encoding="utf-8")
        fields = entry["Desktop Entry"]
        self.assertEqual(fields["Type"], "Application")
        self.assertEqual(fields["Name"], "Quorvex")
        self.assertEqual(fields["Name[de]"], "Quorvex")
        self.assertEqual(fields["GenericName[de]"], "Dateisuche")
        self.assertIn("Suche", fields["Keywords[de]"].split(";"))
        self.assertEqual(fields["Comment"], "Dateien finden nach Name und Inhalt")
        self.assertEqual(fields["Icon"], "org.quorvex.Quorvex")
        self.assertEqual(fields["TryExec"], "quorvex")
        self.assertEqual(fields["Exec"].split()[0], "quorvex")  # found on PATH in bin/
        for tool, args in (("desktop-file-validate", [entry_path]),
                           ("appstreamcli", ["validate", "--no-net", metainfo])):
            if not shutil.which(tool):
                print("%s is missing: %s not validated" % (tool, args[-1]))
                continue
            run = subprocess.run([tool, *args], capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_the_manual_pages_and_completions_are_where_man_and_the_shells_look(self):
        for page in ("quorvex-find", "quorvex"):
            path = self.installed(f"share/man/man1/{page}.1.gz")
            run = subprocess.run(["man", "-l", path], capture_output=True, text=True, timeout=30,
                                 env=dict(os.environ, MANWIDTH="80", LANG="C.UTF-8"))
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("BESCHREIBUNG", run.stdout)
        self.installed("share/bash-completion/completions/quorvex-find")
        self.installed("share/zsh/vendor-completions/_quorvex-find")
        self.installed("share/fish/vendor_completions.d/quorvex-find.fish")
        # bash-completion loads a command's file by its name from that folder.
        bash = os.path.join(self.prefix, "share/bash-completion/completions/quorvex-find")
        run = subprocess.run(["bash", "-c", f"source '{bash}' && complete -p quorvex-find"],
                             capture_output=True, text=True, timeout=30)
        self.assertEqual(run.stdout, "complete -F _quorvex_find quorvex-find\n", run.stderr)

    def test_the_installed_programs_run(self):
        finder = self.installed("bin/quorvex-find")
        run = subprocess.run([finder, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 0)
        self.assertTrue(run.stdout.startswith("Aufruf: quorvex-find"), run.stdout)
        for program in ("quorvex-find", "quorvex"):
            run = subprocess.run([self.installed("bin/" + program), "--version"],
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual((run.returncode, run.stdout.split(" ")[0]), (0, program))

        program = self.installed("bin/quorvex")
        app = self.start(program)  # waits for the caption on the display
        self.assertEqual(app.caption(), app.CAPTION)
        app.request_close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "bin", "quorvex.cfg")),
                        "the settings lie beside the installed program")


if __name__ == "__main__":
    if not BUILD:
        sys.exit("QUORVEX_BUILD_DIR names no build tree")
    main()
