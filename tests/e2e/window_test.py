"""The window on a real X display, driven from outside as a user drives it:
a search started by Alt+S and by the mouse, results selected with the keyboard
and copied to the system clipboard, a result opened through the desktop's
xdg-open, a search stopped and a close refused while a search runs (also
when SIGTERM asks for the close), and the settings file that a close leaves
beside the program or, where its folder cannot be written, in the user's
settings folder."""

import os
import signal
import stat
import subprocess
import sys
import time
import urllib.parse
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import (TIMEOUT, DesktopTestCase, FramingWindowManager, Quorvex, copy_program,
                     drive_form, leak_options_readable_in, main, settings_file, wait_for,
                     window_place, xdotool)

# The first row of the result list, in twips from the list's corner.
FIRST_ROW = dict(dx=600, dy=120)
EMPTY = b"(nichts kopiert)"  # what the clipboard holds before each copy


class WindowTestCase(DesktopTestCase):

    def start_in(self, directory, **settings):
        """A copy of the program with a settings file of its own, started with directory
        as its argument (a first start without settings takes the working directory)."""
        program = copy_program(self.program(), self.folder("bin"))
        with open(program + ".cfg", "wb") as f:
            f.write(settings_file("c:\\", **settings))
        return program, self.start(program, [directory])

    def search(self, app, press):
        """Starts a search with press() and waits for its closing status."""
        since = app.status_count()
        press()
        return app.wait_final_status(since)

    def copy(self, app, *keys):
        """Presses keys in the result list, then Ctrl+C; what the clipboard receives."""
        self.clipboard.put(EMPTY)
        app.click("List3", **FIRST_ROW)
        since = app.status_count()
        app.key(*keys, "ctrl+c")
        copied = self.clipboard.wait_change(EMPTY)
        self.assertEqual(app.wait_status(lambda s: s == "Bitte warten - Kopiere Dateinamen...",
                                         since), "Bitte warten - Kopiere Dateinamen...")
        app.wait_status(lambda s: s == "Dateinamen kopiert.", since)
        return copied


class SearchAndCopyTest(WindowTestCase):

    def test_alt_s_searches_and_ctrl_c_copies_the_selected_results(self):
        tree = self.folder("tree")
        for name in ["a.txt", "b.TXT", "e.dat", "sub/c.txt", "sub/f.txt.bak", "sub/deep/d.txt"]:
            self.write(os.path.join("tree", name), b"x")
        _, app = self.start_in(tree)

        app.replace_text("Mask", "*.TXT")
        app.click("Rekursiv")
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 4 Datei(n) gefunden.")

        # The mask box now shows the mask lower-cased.
        self.clipboard.put(EMPTY)
        app.click("Mask")
        app.key("ctrl+a", "ctrl+c")
        self.assertEqual(self.clipboard.wait_change(EMPTY), b"*.txt")

        everything = self.copy(app, "ctrl+a")
        lines = everything.split(b"\r\n")
        self.assertEqual(lines[-1], b"", "every line ends with CR LF")
        expected = {drive_form(os.path.join(tree, n)).encode()
                    for n in ["a.txt", "b.TXT", os.path.join("sub", "c.txt"),
                              os.path.join("sub", "deep", "d.txt")]}
        self.assertEqual(set(lines[:-1]), expected)
        self.assertEqual(len(lines[:-1]), 4)

        # The second and third row, chosen with the arrow keys, come in list order.
        self.assertEqual(self.copy(app, "Down", "shift+Down"), b"\r\n".join(lines[1:3]) + b"\r\n")


class OpenTest(WindowTestCase):

    def test_a_double_click_hands_the_file_or_its_archive_to_xdg_open(self):
        fake_bin = self.folder("fake-bin")
        record = os.path.join(self.scratch, "opened")
        with open(os.path.join(fake_bin, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\n{ printf "%s" "$#"; for a in "$@"; do printf "\\t%s" "$a"; done;'
                    ' echo; } >> "$QUORVEX_E2E_OPENED"\n')
        os.chmod(os.path.join(fake_bin, "xdg-open"), 0o755)
        tree = self.folder("tree")
        letter = self.write("tree/Brief an Jürgen (Kopie) 'alt' & neu.txt", b"Hallo")
        archive = os.path.join(tree, "paket.zip")
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("briefe/info.txt", "drin")
        program = copy_program(self.program(), self.folder("bin"))
        with open(program + ".cfg", "wb") as f:
            f.write(settings_file("c:\\"))
        app = self.start(program, [tree], env={
            "PATH": fake_bin + os.pathsep + os.environ.get("PATH", ""),
            "QUORVEX_E2E_OPENED": record})

        def opened():
            if not os.path.exists(record):
                return []
            with open(record, "rb") as f:
                return f.read().splitlines()

        app.replace_text("Mask", "brief*")
        self.assertEqual(self.search(app, lambda: app.click("Starte")),
                         "Fertig, 1 Datei(n) gefunden.")
        app.double_click("List3", **FIRST_ROW)
        wait_for("xdg-open", lambda: len(opened()) == 1)

        app.replace_text("Mask", "info.txt")
        app.click("MaskInZip")
        self.assertEqual(self.search(app, lambda: app.click("Starte")),
                         "Fertig, 1 Datei(n) gefunden.")
        self.assertEqual(self.copy(app), (drive_form(archive) + "/briefe/info.txt\r\n").encode())
        app.double_click("List3", **FIRST_ROW)
        wait_for("xdg-open", lambda: len(opened()) == 2)

        # One argument each time: a file: URL naming the file, or the archive
        # for an entry inside it.
        for line, path in zip(opened(), [letter, archive]):
            count, url = line.split(b"\t")
            self.assertEqual(count, b"1")
            parts = urllib.parse.urlsplit(url.decode("ascii"))
            self.assertEqual(parts.scheme, "file")
            self.assertEqual(urllib.parse.unquote_to_bytes(parts.path), os.fsencode(path))


class ResultActionsTest(WindowTestCase):
    """The result list's context menu, opened by the mouse, the Menu key and
    Shift+F10 and worked with the keyboard as a user does; and the results
    dragged onto another program."""

    def setUp(self):
        super().setUp()
        fake_bin = self.folder("fake-bin")
        self.record = os.path.join(self.scratch, "opened")
        with open(os.path.join(fake_bin, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$QUORVEX_E2E_OPENED"\n')
        os.chmod(os.path.join(fake_bin, "xdg-open"), 0o755)
        self.tree = self.folder("tree")
        self.letter = self.write("tree/brief.txt", b"Hallo")
        with zipfile.ZipFile(os.path.join(self.tree, "paket.zip"), "w") as z:
            z.writestr("briefe/info.txt", "drin")
        program = copy_program(self.program(), self.folder("bin"))
        with open(program + ".cfg", "wb") as f:
            f.write(settings_file("c:\\", mask="*.txt", mask_in_zip=1))
        self.app = self.start(program, [self.tree], env={
            "PATH": fake_bin + os.pathsep + os.environ.get("PATH", ""),
            "QUORVEX_E2E_OPENED": self.record})
        self.assertEqual(self.search(self.app, lambda: self.app.click("Starte")),
                         "Fertig, 2 Datei(n) gefunden.")

    def opened(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, "rb") as f:
            return [urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(line.decode()).path)
                    for line in f.read().splitlines()]

    def choose(self, open_menu, downs):
        """Opens the menu with open_menu() and chooses the entry downs steps down in it,
        by the keyboard."""
        menu = self.app.open_popup(open_menu)
        self.app.key(*["Down"] * downs, "Return")
        self.app.wait_gone(menu)

    def test_the_mouse_the_menu_key_and_shift_f10_open_the_menu(self):
        rows = sorted([os.fsencode(self.letter), os.fsencode(os.path.join(self.tree, "paket.zip"))])
        # Öffnen, on the row the right button was pressed on.
        self.choose(lambda: self.app.click("List3", button=3, **FIRST_ROW), 1)
        wait_for("xdg-open", lambda: len(self.opened()) == 1)
        self.assertIn(self.opened()[0], rows)
        # Ordner öffnen, from Shift+F10: the folder holding the file or archive.
        self.choose(lambda: self.app.key("shift+F10"), 2)
        wait_for("xdg-open", lambda: len(self.opened()) == 2)
        self.assertEqual(self.opened()[1], os.fsencode(self.tree) + b"/")
        # Alles markieren, then Kopieren, from the Menu key.
        self.clipboard.put(EMPTY)
        self.choose(lambda: self.app.key("Menu"), 4)
        since = self.app.status_count()
        self.choose(lambda: self.app.key("Menu"), 3)
        copied = self.clipboard.wait_change(EMPTY)
        self.app.wait_status(lambda s: s == "Dateinamen kopiert.", since)
        self.assertEqual(sorted(copied.split(b"\r\n")[:-1]),
                         sorted([drive_form(self.letter).encode(),
                                 (drive_form(os.path.join(self.tree, "paket.zip"))
                                  + "/briefe/info.txt").encode()]))
        self.assertEqual(len(self.opened()), 2)
        self.assertIsNone(self.app.process.poll(), "the window is still there")

    def test_the_selected_results_drag_out_as_files_and_as_text(self):
        target = subprocess.Popen([os.environ["QUORVEX_DROP_TARGET"]],
                                  env={**os.environ, **self.display.env(),
                                       "QT_QPA_PLATFORM": "xcb"},
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(target.kill)
        wait_for("the drop target", lambda: xdotool(self.display, "search", "--onlyvisible",
                                                    "--name", "^Ablage$").split())
        self.app.click("List3", **FIRST_ROW)
        self.app.key("ctrl+a")
        x, y = self.app._point("List3", **FIRST_ROW)
        xdotool(self.display, "mousemove", "--window", str(self.app.window), x, y,
                "mousedown", "1")
        for step in range(1, 11):  # a drag is a run of moves with the button held
            xdotool(self.display, "mousemove", "--window", str(self.app.window),
                    str(int(x) + 3 * step), y)
        for step in range(1, 11):
            xdotool(self.display, "mousemove", str(150 + step), "150")
        xdotool(self.display, "mouseup", "1")
        out, _ = target.communicate(timeout=TIMEOUT)
        offered = {}
        for line in out.decode().splitlines():
            name, data = line.split("\t")
            offered[name] = bytes.fromhex(data)
        archive = os.path.join(self.tree, "paket.zip")
        files = [urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(u).path)
                 for u in offered["text/uri-list"].decode().split("\r\n") if u]
        self.assertEqual(sorted(files), sorted([os.fsencode(self.letter), os.fsencode(archive)]))
        lines = offered["text/plain"].split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        self.assertEqual(sorted(lines[:-1]),
                         sorted([drive_form(self.letter).encode(),
                                 (drive_form(archive) + "/briefe/info.txt").encode()]))


class CentringTest(WindowTestCase):
    """Under a window manager that frames the window, the window ends centred by
    its frame, as soon as the frame is known."""

    SCREEN = (1280, 1024)  # the display's, as desktop.Display makes it

    def test_the_window_is_centred_by_its_frame(self):
        manager = FramingWindowManager(self.display)
        self.addCleanup(manager.close)
        left, right, top, bottom = manager.frame
        app = self.start()

        def frame_place():
            x, y, width, height = window_place(self.display, app.window)
            return x - left, y - top, width + left + right, height + top + bottom

        def centred():
            x, y, width, height = frame_place()
            # Top, then left: half the screen less half the outer size, cut to a pixel.
            expected = (int(self.SCREEN[0] / 2 - width / 2), int(self.SCREEN[1] / 2 - height / 2))
            return abs(x - expected[0]) <= 1 and abs(y - expected[1]) <= 1

        wait_for("the window centred by its frame", centred, timeout=5)
        placed = frame_place()
        time.sleep(1)
        self.assertEqual(frame_place(), placed, "it stays where it was centred")


class SettingsTest(WindowTestCase):

    def make_tree(self):
        tree = self.folder("briefe")
        self.write("briefe/anna.txt", b"Hallo Anna und Bob")
        self.write("briefe/bob.TXT", b"hallo anna und bob")
        self.write("briefe/alt/alt.txt", b"Anna war hier")
        self.write("briefe/alt/notiz.dat", b"Anna war hier")
        return tree

    def test_a_close_saves_the_settings_beside_the_program_for_its_next_start(self):
        tree = self.make_tree()
        program = copy_program(self.program(), self.folder("bin"), "suche")
        config = os.path.join(self.scratch, "bin", "suche.cfg")

        # First start, no settings file: the working directory is the start directory.
        app = self.start(program, cwd=tree)
        app.replace_text("Mask", "*.TXT")
        app.click("Rekursiv")
        app.replace_text("Text", "Anna ")
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 2 Datei(n) gefunden.")
        app.request_close()
        self.assertEqual(app.wait_exit(), 0)
        with open(config, "rb") as f:
            saved = f.read()
        self.assertEqual(saved, settings_file(drive_form(tree), rekursiv=1, mask="*.txt",
                                              text="Anna "))

        # The next start, elsewhere, searches as the last one did.
        app = self.start(program, cwd=self.scratch)
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 2 Datei(n) gefunden.")
        self.assertEqual(sorted(self.copy(app, "ctrl+a").split(b"\r\n")[:-1]),
                         sorted(drive_form(os.path.join(tree, n)).encode()
                                for n in ["anna.txt", os.path.join("alt", "alt.txt")]))

        # With "Einstellungen speichern" unchecked a close writes nothing.
        app.click("DoSaveSettings")
        app.replace_text("Mask", "*")
        app.request_close()
        self.assertEqual(app.wait_exit(), 0)
        with open(config, "rb") as f:
            self.assertEqual(f.read(), saved)

    def test_sigterm_closes_the_window_as_its_close_box_does_and_the_settings_are_saved(self):
        tree = self.make_tree()
        program = copy_program(self.program(), self.folder("bin"))
        app = self.start(program, cwd=tree)
        app.replace_text("Mask", "*.dat")
        app.signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(), 0)
        with open(program + ".cfg", "rb") as f:
            self.assertEqual(f.read(), settings_file(drive_form(tree), mask="*.dat"))

    def test_a_folder_that_cannot_be_written_keeps_the_settings_in_the_users_config_folder(self):
        tree = self.make_tree()
        folder = self.folder("nur-lesen")
        program = copy_program(self.program(), folder)
        home = self.folder("home")
        config = os.path.join(home, "konfiguration")
        env = {"XDG_CONFIG_HOME": config}
        if os.geteuid() == 0:
            # root writes anywhere: the program runs as nobody, for whom the
            # folder (root's) is read-only and the rest can be read.
            for path in [self.scratch, folder, tree, os.path.join(tree, "alt")]:
                os.chmod(path, 0o755)
            for path in os.listdir(tree):
                os.chmod(os.path.join(tree, path), 0o755)
            runtime = self.folder("runtime-nobody")
            for path in [runtime, home]:
                os.chown(path, 65534, 65534)
                os.chmod(path, 0o700)
            env.update({"XDG_RUNTIME_DIR": runtime, "HOME": home})
            env.update(leak_options_readable_in(self.scratch))
            wrapper = os.path.join(self.scratch, "als-nobody")
            with open(wrapper, "w") as f:
                f.write('#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '
                        '"%s" "$@"\n' % program)
            os.chmod(wrapper, 0o755)
            start = wrapper
        else:
            start = program
        os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP
                 | stat.S_IROTH | stat.S_IXOTH)
        self.addCleanup(os.chmod, folder, 0o755)

        app = self.start(start, cwd=tree, env=env)
        app.replace_text("Mask", "*.TXT")
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 2 Datei(n) gefunden.")
        app.request_close()
        # The window closes at once, with no message; nothing is left beside
        # the program, the settings are in the user's folder, made for the
        # user alone.
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(os.listdir(folder), ["quorvex"])
        saved = os.path.join(config, "quorvex", "quorvex.cfg")
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), settings_file(drive_form(tree), mask="*.txt"))
        for made in [config, os.path.join(config, "quorvex")]:
            self.assertEqual(stat.S_IMODE(os.stat(made).st_mode), 0o700)

        # The next start, elsewhere, reads them from there.
        app = self.start(start, cwd=self.scratch, env=env)
        self.assertEqual(self.search(app, lambda: app.key("alt+s")),
                         "Fertig, 2 Datei(n) gefunden.")


class RunningSearchTest(WindowTestCase):
    """A search of 4000 files whose long paths make each status text long, so that
    it can be held a few status texts after its start (Quorvex.hold_at)."""

    FILES = 4000

    def setUp(self):
        super().setUp()
        self.tree = self.folder("baum")
        for d in range(10):
            folder = self.folder("baum", "verzeichnis-%02d-" % d + "v" * 200)
            for f in range(self.FILES // 10):
                open(os.path.join(folder, "datei-%03d-" % f + "d" * 200 + ".txt"), "wb").close()
        self.program, self.app = self.start_in(self.tree, rekursiv=1)
        self.config = self.program + ".cfg"
        os.remove(self.config)  # so that a save shows

    def start_held(self):
        """Starts the search with the mouse and holds it just after its start."""
        self.since = self.app.status_count()
        self.app.hold_at(lambda s: s.startswith("c:"))
        self.app.click("Starte")
        self.app.wait_held()

    def found(self, status):
        prefix, suffix = "Fertig, ", " Datei(n) gefunden."
        self.assertTrue(status.startswith(prefix) and status.endswith(suffix), status)
        return int(status[len(prefix):-len(suffix)])

    def test_a_press_of_starte_during_the_search_stops_it(self):
        self.start_held()
        self.app.click("Starte")
        self.app.release()
        found = self.found(self.app.wait_final_status(self.since))
        self.assertGreater(found, 0)
        self.assertLess(found, self.FILES)
        self.assertEqual(self.copy(self.app, "ctrl+a").count(b"\r\n"), found)

    def test_closing_during_the_search_asks_and_no_saves_and_searches_on(self):
        self.start_held()
        self.app.request_close()
        self.app.release()
        self.app.wait_message_box()  # "Suche abbrechen?", holding the search
        self.assertFalse(os.path.exists(self.config))
        self.app.key("Escape")  # No
        self.app.wait_message_box_gone()
        self.assertEqual(self.found(self.app.wait_final_status(self.since)), self.FILES)
        self.assertTrue(os.path.exists(self.config))  # saved on No, the search went on
        self.app.request_close()
        self.assertEqual(self.app.wait_exit(), 0)

    def test_sigterm_during_the_search_asks_as_a_close_does(self):
        self.start_held()
        self.app.signal(signal.SIGTERM)
        self.app.release()
        self.app.wait_message_box()  # "Suche abbrechen?"
        self.app.key("Return")  # Yes
        self.assertLess(self.found(self.app.wait_final_status(self.since)), self.FILES)
        self.assertFalse(os.path.exists(self.config))
        self.assertTrue(self.app.windows_named(self.app.CAPTION), "the window stays open")
        self.app.signal(signal.SIGTERM)  # idle now: the close goes ahead and saves
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertTrue(os.path.exists(self.config))

    def test_closing_during_the_search_asks_and_yes_stops_it_saving_nothing(self):
        self.start_held()
        self.app.request_close()
        self.app.release()
        self.app.wait_message_box()
        self.app.key("Return")  # Yes, the default button
        self.assertLess(self.found(self.app.wait_final_status(self.since)), self.FILES)
        self.assertFalse(os.path.exists(self.config))
        self.assertTrue(self.app.windows_named(self.app.CAPTION), "the window stays open")
        self.app.request_close()  # idle now: the close goes ahead and saves
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertTrue(os.path.exists(self.config))


class StartCheckTest(WindowTestCase):

    def test_a_modified_program_file_shows_why_in_a_box_and_ends_with_status_3(self):
        program = copy_program(self.program(), self.folder("bin"))
        with open(program, "rb") as f:
            data = f.read()
        at = data.index("Zugriff verweigert".encode("utf-16-le"))  # a text of the engine
        with open(program, "r+b") as f:
            f.seek(at)
            f.write(b"z")
        app = Quorvex(self.display, program, cwd=self.scratch)
        self.addCleanup(app.kill)
        # Only the box, captioned with the program's title: never the window.
        app.wait_message_box()
        self.assertEqual(app.windows_named(Quorvex.CAPTION), [])
        wait_for("the refusal on standard error", lambda: any(
            "Quorvex: Die Programmdatei wurde verändert. Das Programm wird nicht gestartet."
            in line for line in app.other_lines))
        app.key("Return")
        self.assertEqual(app.wait_exit(), 3)
        self.assertEqual(app.windows_named(Quorvex.CAPTION), [])
        self.assertFalse(os.path.exists(program + ".cfg"))


if __name__ == "__main__":
    main()
