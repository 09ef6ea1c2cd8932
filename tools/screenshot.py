#!/usr/bin/env python3
"""Takes the README's picture of the window in the middle of a real search.

    tools/screenshot.py [PROGRAM [PICTURE]]     (build/quorvex, docs/quorvex.png)

Builds a folder of documents and photos, starts a copy of the program on an
Xvfb of its own with settings that search it for text files containing
"Rechnung", starts the search with Alt+S and holds it while it walks the
photos (see hold_at in tests/e2e/desktop.py), then photographs the window with
ImageMagick's import. Needs xvfb, xdotool, xclip and imagemagick."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from desktop import Display, Quorvex, copy_program, drive_form, settings_file

SENDERS = ["Stadtwerke", "Telekom", "Autohaus Berger", "Zahnarzt Dr. Kühn", "Baumarkt",
           "Versicherung", "Hausverwaltung", "Buchhandlung Lessing", "Tierarzt", "Elektro Maier"]
LETTERS = ["Brief an Oma", "Kündigung Fitnessstudio", "Bewerbung Stadtbibliothek",
           "Widerspruch Nebenkosten", "Einladung Sommerfest", "Antrag Elternzeit",
           "Mahnung Rechnung Baumarkt", "Anfrage Rechnungskopie Telekom"]


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="cp1252")


def build_documents(documents):
    """Letters, six years of bills and statements, and fifteen years of photos."""
    for i, name in enumerate(LETTERS):
        body = "Sehr geehrte Damen und Herren,\n"
        if "Rechnung" in name:
            body += "zur Rechnung vom 3. Mai bitte ich um eine Kopie.\n"
        write(documents / "Briefe" / ("%s.txt" % name), body)
    for year in range(2019, 2025):
        folder = documents / "Buchhaltung" / str(year)
        for n in range(400):
            sender = SENDERS[n % len(SENDERS)]
            day = "%d-%02d-%02d" % (year, n % 12 + 1, n % 28 + 1)
            write(folder / ("Rechnung %s %s.txt" % (day, sender)),
                  "Rechnung Nr. %d-%04d\n%s\nBetrag: %d,%02d EUR\n"
                  % (year, n, sender, 20 + n % 180, n % 100))
            write(folder / ("Kontoauszug %s.pdf" % day), "%PDF-1.4\n")
    for year in range(2010, 2025):
        folder = documents / "Fotos" / str(year)
        folder.mkdir(parents=True)
        for n in range(2500):
            (folder / ("IMG_%d%02d%02d_%04d.jpg" % (year, n % 12 + 1, n % 28 + 1, n))).touch()
    for name in ["Projekte/Gartenhaus/Materialliste.txt", "Projekte/Gartenhaus/Skizze.png",
                 "Projekte/Umzug/Checkliste.txt"]:
        write(documents / name, "Liste\n")


def main():
    missing = [t for t in ["Xvfb", "xdotool", "xclip", "import"] if shutil.which(t) is None]
    if missing:
        sys.exit("needs %s: apt-get install xvfb xdotool xclip imagemagick" % ", ".join(missing))
    program = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "quorvex")
    picture = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ROOT / "docs" / "quorvex.png")
    if not program.is_file():
        sys.exit("%s is missing: build it first (cmake --build build)" % program)

    # A fixed place, so that the paths in the picture read well.
    base = pathlib.Path(tempfile.gettempdir()) / "quorvex-screenshot"
    shutil.rmtree(base, ignore_errors=True)
    documents = base / "Dokumente"
    build_documents(documents)
    copy = copy_program(str(program), tempfile.mkdtemp(prefix="quorvex-screenshot-bin-"))
    with open(copy + ".cfg", "wb") as f:
        f.write(settings_file(drive_form(str(documents)), rekursiv=1, mask="*.txt",
                              text="Rechnung"))

    display = Display()
    app = Quorvex(display, copy, cwd=str(base))
    try:
        app.wait_window()
        app.hold_at(lambda status: "\\Fotos\\" in status)
        app.key("alt+s")
        app.wait_held()
        time.sleep(1.0)  # the program runs on to its next status text and stops there
        picture.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", str(app.window), "png:" + str(picture)],
                       env={**os.environ, **display.env()}, check=True, timeout=60)
        print("wrote", picture)
    finally:
        app.kill()
        display.close()
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(os.path.dirname(copy), ignore_errors=True)


if __name__ == "__main__":
    main()
