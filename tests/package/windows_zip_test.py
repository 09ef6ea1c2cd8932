"""The Windows ZIP as a user unpacks it: cpack in the mingw build tree, then
its contents: one folder holding quorvex.exe, quorvex-find.exe, LICENSE and
the German LIESMICH.txt (Windows-1252, CR LF), both programs linked against
Windows' own DLLs only; quorvex.exe, stripped by cpack, passes its own check
at start.

    windows_zip_test.py BUILD_DIR      (run by tools/build-windows)
Skipped (status 77) where cpack or the mingw objdump is missing; the start
under wine is skipped where wine or an X display (DISPLAY) is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile

BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build-mingw")
OBJDUMP = "x86_64-w64-mingw32-objdump"
# The DLLs every Windows has; msvcrt.dll is the system's C library, bcrypt.dll
# its cryptography (the self-check's SHA-256).
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll",
               "msvcrt.dll", "advapi32.dll", "bcrypt.dll"}


class WindowsZipTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="quorvex-zip-")
        subprocess.run(["cpack", "-B", cls.work], cwd=BUILD, check=True, timeout=300,
                       stdout=subprocess.DEVNULL)
        names = [n for n in os.listdir(cls.work) if n.endswith(".zip")]
        cls.zip = os.path.join(cls.work, names[0])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_one_folder_with_both_programs_the_licence_and_the_german_notes(self):
        self.assertRegex(os.path.basename(self.zip), r"^quorvex-[0-9.]+-windows-x64\.zip$")
        folder = os.path.basename(self.zip)[:-len(".zip")]
        with zipfile.ZipFile(self.zip) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            self.assertEqual(names, sorted(folder + "/" + n for n in
                                           ["quorvex.exe", "quorvex-find.exe", "LICENSE",
                                            "LIESMICH.txt"]))
            notes = z.read(folder + "/LIESMICH.txt")
        self.assertNotIn(b"\n", notes.replace(b"\r\n", b""), "CR LF line ends")
        text = notes.decode("cp1252")
        self.assertIn("quorvex.cfg", text)
        self.assertIn("Einstellungen", text)

    def test_both_programs_need_no_dll_but_windows_own(self):
        with zipfile.ZipFile(self.zip) as z:
            z.extractall(self.work)
        for root, _, files in os.walk(self.work):
            for name in files:
                if not name.endswith(".exe"):
                    continue
                dump = subprocess.run([OBJDUMP, "-p", os.path.join(root, name)],
                                      capture_output=True, text=True, check=True).stdout
                dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
                self.assertTrue(dlls, name)
                self.assertLessEqual(dlls, SYSTEM_DLLS, name)

    @unittest.skipUnless(shutil.which("wine") and os.environ.get("DISPLAY"),
                         "needs wine and an X display")
    def test_the_packaged_window_passes_its_own_check_at_start(self):
        folder = os.path.join(self.work, "start")
        with zipfile.ZipFile(self.zip) as z:
            z.extractall(folder)
        exe = [os.path.join(r, n) for r, _, files in os.walk(folder) for n in files
               if n == "quorvex.exe"][0]
        prefix = os.environ.get("WINEPREFIX") or os.path.join(BUILD, "wineprefix")
        env = {**os.environ, "WINEPREFIX": prefix, "WINEDEBUG": "-all",
               "WINEDLLOVERRIDES": "mscoree,mshtml=", "QUORVEX_STATUS_ON_STDERR": "1"}
        program = subprocess.Popen(["wine", exe], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        lines = []

        def read():
            for raw in program.stderr:
                lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
                if lines[-1] == "Status: Fertig" or lines[-1].startswith("Quorvex: "):
                    return
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        reader.join(timeout=120)
        program.kill()
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        program.wait()
        program.stderr.close()
        # The load ends with the idle status; a refused start says why instead.
        self.assertIn("Status: Fertig", lines)
        self.assertFalse([line for line in lines if line.startswith("Quorvex: ")], lines)


if __name__ == "__main__":
    for tool in ["cpack", OBJDUMP]:
        if shutil.which(tool) is None:
            print("SKIPPED: needs %s" % tool)
            sys.exit(77)
    unittest.main(verbosity=2)
