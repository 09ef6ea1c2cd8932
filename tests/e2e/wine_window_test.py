"""quorvex.exe under wine on a real X display, driven from outside as a user
drives it: a mask typed, Rekursiv ticked, the search started by Alt+S, every
result selected and copied to the X clipboard; a close during a search that
asks and is answered; the settings file beside the exe after a close; a
changed exe that refuses to start.

    wine_window_test.py [unittest arguments]
    QUORVEX_EXE: the quorvex.exe under test
    QUORVEX_WINEPREFIX: a wine prefix that each test class copies (made here
    by wineboot when it is missing)

Each test class runs in a copy of the prefix of its own: wine keeps its
clipboard in a process per prefix, tied to the display it started on.
Skipped, with the reason, where wine, Xvfb, xdotool or xclip is missing."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import (SKIP, Display, DesktopTestCase, Quorvex, require_tools, settings_file,
                     wait_for, xdotool)

EXE = os.environ.get("QUORVEX_EXE", "")
PREFIX_TEMPLATE = os.environ.get("QUORVEX_WINEPREFIX", "")
CLIENT = (9135 // 15, 6915 // 15)  # the client area in pixels at 96 DPI
FIRST_ROW = dict(dx=600, dy=120)
EMPTY = b"(nichts kopiert)"


def wine_form(posix_path):
    """A POSIX path as the program shows it under wine: drive z: is /."""
    return "z:" + posix_path.replace("/", "\\")


class WineQuorvex(Quorvex):
    """The window of quorvex.exe: its X window holds the client area inside the
    frame that wine keeps around it, so points are taken from the client's corner."""

    def wait_window(self):
        window = super().wait_window()
        geometry = xdotool(self.display, "getwindowgeometry", str(window))
        width, height = (int(n) for n in geometry.split("Geometry: ")[1].split()[0].split("x"))
        self.border = (width - CLIENT[0]) // 2
        self.caption_height = height - CLIENT[1] - self.border
        self.width = CLIENT[0]
        return window

    def _point(self, control, dx=None, dy=None):
        x, y = super()._point(control, dx, dy)
        return str(int(x) + self.border), str(int(y) + self.caption_height)


def make_prefix_copy(scratch):
    """A copy of the template prefix in scratch; the template is made first when missing."""
    if not os.path.isdir(PREFIX_TEMPLATE):
        subprocess.run(["wineboot", "--init"], env={**os.environ, "WINEPREFIX": PREFIX_TEMPLATE,
                                                    "WINEDEBUG": "-all",
                                                    "WINEDLLOVERRIDES": "mscoree,mshtml="},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        subprocess.run(["wineserver", "-w"], env={**os.environ, "WINEPREFIX": PREFIX_TEMPLATE},
                       timeout=60)
    prefix = os.path.join(scratch, "wineprefix")
    subprocess.run(["cp", "-a", PREFIX_TEMPLATE, prefix], check=True, timeout=120)
    return prefix


class WineWindowTestCase(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        cls.prefix_folder = tempfile.mkdtemp(prefix="quorvex-wine-")
        cls.prefix = make_prefix_copy(cls.prefix_folder)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env={**os.environ, "WINEPREFIX": cls.prefix},
                       timeout=60)
        shutil.rmtree(cls.prefix_folder, ignore_errors=True)

    def setUp(self):
        super().setUp()
        # The prefix's server and its clipboard process belong to one display.
        self.addCleanup(self.end_wine)

    def end_wine(self):
        subprocess.run(["wineserver", "-k"], env={**os.environ, "WINEPREFIX": self.prefix},
                       timeout=60)
        subprocess.run(["wineserver", "-w"], env={**os.environ, "WINEPREFIX": self.prefix},
                       timeout=60)

    def start_in(self, directory, **settings):
        """A copy of quorvex.exe with a settings file of its own, started with directory
        as its argument."""
        program = os.path.join(self.folder("bin"), "quorvex.exe")
        shutil.copy2(EXE, program)
        with open(os.path.join(self.scratch, "bin", "quorvex.cfg"), "wb") as f:
            f.write(settings_file("c:\\", **settings))
        env = {"WINEPREFIX": self.prefix, "WINEDEBUG": "-all",
               "WINEDLLOVERRIDES": "mscoree,mshtml="}
        app = WineQuorvex(self.display, "wine", [program, wine_form(directory)], env,
                          cwd=self.scratch)
        self.addCleanup(app.kill)
        app.wait_window()
        return program, app

    def replace_text(self, app, control, text):
        """Clicks into a text box, selects what it holds and types text over it."""
        app.click(control)
        app.key("End", "shift+Home")
        app.type(text)

    def search(self, app, press):
        since = app.status_count()
        press()
        return app.wait_final_status(since)

    def copy(self, app, *keys):
        """Keys in the result list, then Ctrl+C; what the X clipboard receives."""
        self.clipboard.put(EMPTY)
        app.click("List3", **FIRST_ROW)
        since = app.status_count()
        app.key(*keys, "ctrl+c")
        copied = self.clipboard.wait_change(EMPTY)
        app.wait_status(lambda s: s == "Dateinamen kopiert.", since)
        return copied


class WineSearchAndCopyTest(WineWindowTestCase):

    def test_alt_s_searches_and_ctrl_c_copies_every_result(self):
        tree = self.folder("tree")
        for name in ["a.txt", "b.TXT", "e.dat", "sub/c.txt", "sub/f.txt.bak", "sub/deep/d.txt"]:
            self.write(os.path.join("tree", name), b"x")
        _, app = self.start_in(tree)

        self.replace_text(app, "Mask", "*.TXT")
        app.click("Rekursiv")
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 4 Datei(n) gefunden.")

        # The Windows clipboard holds each line with CR LF (the control tests
        # read it there); wine hands text to X with the line ends of X, LF.
        lines = self.copy(app, "ctrl+a").replace(b"\r\n", b"\n").split(b"\n")
        self.assertEqual(lines[-1], b"", "every line ends with a line end")
        expected = {wine_form(os.path.join(tree, n)).encode()
                    for n in ["a.txt", "b.TXT", "sub/c.txt", "sub/deep/d.txt"]}
        self.assertEqual(set(lines[:-1]), expected)
        self.assertEqual(len(lines[:-1]), 4)


class WineSettingsTest(WineWindowTestCase):

    def test_a_close_writes_the_settings_beside_the_exe(self):
        tree = self.folder("briefe")
        self.write("briefe/anna.txt", b"Hallo Anna")
        program, app = self.start_in(tree)
        self.replace_text(app, "Mask", "*.TXT")
        app.click("Rekursiv")
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 1 Datei(n) gefunden.")
        app.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        with open(os.path.join(os.path.dirname(program), "quorvex.cfg"), "rb") as f:
            self.assertEqual(f.read(), settings_file(wine_form(tree), rekursiv=1, mask="*.txt"))


class WineOpenTest(WineWindowTestCase):

    def register_recorder(self, extension, record):
        """The prefix's association for extension: cmd.exe appends what it is given
        to record, one line each time."""
        env = {**os.environ, **self.display.env(), "WINEPREFIX": self.prefix,
               "WINEDEBUG": "-all"}
        kind = "QuorvexTest" + extension.strip(".")
        command = "C:\\windows\\system32\\cmd.exe /c echo %%1>>%s" % wine_form(record)
        classes = "HKEY_CLASSES_ROOT\\"
        for key, value in [(classes + extension, kind),
                           (classes + kind + "\\shell\\open\\command", command)]:
            subprocess.run(["wine", "reg", "add", key, "/ve", "/d", value, "/f"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                           check=True)

    def test_a_double_click_hands_the_file_or_its_archive_to_shellexecute(self):
        record = os.path.join(self.scratch, "geoeffnet.txt")
        self.register_recorder(".qvx", record)
        self.register_recorder(".zip", record)
        self.end_wine()  # the program starts a session of its own
        tree = self.folder("tree")
        letter = self.write("tree/brief.qvx", b"Hallo")
        archive = os.path.join(tree, "paket.zip")
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("briefe/info.txt", "drin")
        _, app = self.start_in(tree)

        def opened():
            if not os.path.exists(record):
                return []
            with open(record, "rb") as f:
                return [line.strip().strip(b'"') for line in f.read().splitlines()]

        self.replace_text(app, "Mask", "brief*")
        self.assertEqual(self.search(app, lambda: app.click("Starte")),
                         "Fertig, 1 Datei(n) gefunden.")
        app.double_click("List3", **FIRST_ROW)
        wait_for("the association", lambda: len(opened()) == 1)

        self.replace_text(app, "Mask", "info.txt")
        app.click("MaskInZip")
        self.assertEqual(self.search(app, lambda: app.click("Starte")),
                         "Fertig, 1 Datei(n) gefunden.")
        app.double_click("List3", **FIRST_ROW)
        wanted = [wine_form(path).lower().encode() for path in [letter, archive]]

        def distinct():
            seen = []
            for line in opened():
                if line.lower() not in seen:
                    seen.append(line.lower())
            return seen
        # The file's name each time; for an entry inside an archive, the
        # archive. (Once in a few runs wine's cmd.exe has recorded one open
        # twice; what was opened, and in which order, is what counts here.)
        wait_for("the association", lambda: len(distinct()) == 2)
        self.assertEqual(distinct(), wanted)


class WineRunningSearchTest(WineWindowTestCase):
    """A search of many files whose long paths make each status text long, so
    that it can be held a few status texts after its start (Quorvex.hold_at).
    The paths stay below the 260 characters of the "A" functions."""

    FILES = 8000

    def setUp(self):
        super().setUp()
        self.tree = self.folder("baum")
        for d in range(10):
            folder = self.folder("baum", "verzeichnis-%02d-" % d + "v" * 60)
            for f in range(self.FILES // 10):
                open(os.path.join(folder, "datei-%03d-" % f + "d" * 60 + ".txt"), "wb").close()
        self.program, self.app = self.start_in(self.tree, rekursiv=1)
        self.config = os.path.join(os.path.dirname(self.program), "quorvex.cfg")
        os.remove(self.config)  # so that a save shows

    def start_held(self):
        self.since = self.app.status_count()
        self.app.hold_at(lambda s: s.startswith("z:"))
        self.app.click("Starte")
        self.app.wait_held()

    def found(self, status):
        prefix, suffix = "Fertig, ", " Datei(n) gefunden."
        self.assertTrue(status.startswith(prefix) and status.endswith(suffix), status)
        return int(status[len(prefix):-len(suffix)])

    def test_closing_during_the_search_asks_and_no_saves_and_searches_on(self):
        self.start_held()
        self.app.request_close()
        self.app.release()
        self.app.wait_message_box()  # "Suche abbrechen?", holding the search
        self.assertFalse(os.path.exists(self.config))
        self.app.key("n")  # &Nein
        self.app.wait_message_box_gone()
        self.assertEqual(self.found(self.app.wait_final_status(self.since)), self.FILES)
        self.assertTrue(os.path.exists(self.config))  # saved on No, the search went on
        self.app.request_close()
        self.assertEqual(self.app.wait_exit(), 0)

    def test_closing_during_the_search_asks_and_yes_stops_it_saving_nothing(self):
        self.start_held()
        self.app.request_close()
        self.app.release()
        self.app.wait_message_box()
        self.app.key("Return")  # Ja, the default button
        final = self.app.wait_final_status(self.since)
        self.assertLess(self.found(final), self.FILES)
        self.assertFalse(os.path.exists(self.config))
        self.assertTrue(self.app.windows_named(self.app.CAPTION), "the window stays open")
        self.app.request_close()  # idle now: the close goes ahead and saves
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertTrue(os.path.exists(self.config))


class WineStartCheckTest(WineWindowTestCase):

    def test_a_changed_exe_shows_why_in_a_box_and_ends_with_status_3_the_unchanged_starts(self):
        tree = self.folder("tree")
        program = os.path.join(self.folder("changed"), "quorvex.exe")
        with open(EXE, "rb") as f:
            data = bytearray(f.read())
        # A text of the engine in the constant data (.rdata), one bit flipped.
        at = data.index("Zugriff verweigert".encode("utf-16-le"))
        data[at] ^= 0x01
        with open(program, "wb") as f:
            f.write(data)
        env = {"WINEPREFIX": self.prefix, "WINEDEBUG": "-all",
               "WINEDLLOVERRIDES": "mscoree,mshtml="}
        app = WineQuorvex(self.display, "wine", [program, wine_form(tree)], env,
                          cwd=self.scratch)
        self.addCleanup(app.kill)
        # Only the box, captioned with the program's title: never the window.
        app.wait_message_box()
        self.assertEqual(app.windows_named(Quorvex.CAPTION), [])
        wait_for("the refusal on standard error", lambda: any(
            "Quorvex: Die Programmdatei wurde verändert. Das Programm wird nicht gestartet."
            in line for line in app.other_lines))
        app.key("Return")
        self.assertEqual(app.wait_exit(), 3)
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(program), "quorvex.cfg")))

        # The unchanged program, beside it, starts and shows its window.
        _, app = self.start_in(tree)
        self.assertEqual(app.windows_named(Quorvex.CAPTION), [app.window])
        app.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    require_tools("Xvfb", "xdotool", "xclip", "wine", "wineserver")
    if not EXE or not os.path.exists(EXE):
        print("SKIPPED: QUORVEX_EXE names no quorvex.exe")
        sys.exit(SKIP)
    unittest.main(verbosity=2)
