#!/usr/bin/env python3
"""Generates the benchmark's file tree from a fixed seed.

About 50 000 files in 3 000 directories: ASCII text, UTF-8 text with umlauts,
UTF-16LE text with and without a byte-order mark, binary data, a few hundred
ZIP archives (Python's zipfile: stored, deflated, streamed with data
descriptors, ZIP64 headers), symbolic links to files, to directories and to
nothing, and a handful of awkward names. The search word NEEDLE is planted in
a few per cent of the files, in exact case and in other cases, some of them
across the border of the engine's 65526-byte chunks.

The same seed always gives the same tree, byte for byte. Content is cut from
pools built once, so the whole tree takes seconds, not minutes.

Usage: make_corpus.py OUT_DIR   (OUT_DIR must not exist yet)
"""

import io
import math
import os
import random
import sys
import zipfile

SEED = 20241222
DIRECTORIES = 3000
FILES = 50000
ARCHIVES = 300
FILE_LINKS = 150
DIRECTORY_LINKS = 30
DANGLING_LINKS = 20

NEEDLE = "Zauberwort"
NEEDLE_OTHER_CASES = ["ZAUBERWORT", "zauberwort", "ZauberWort", "zAUBERwORT"]
CHUNK = 65526  # the engine reads files in chunks of this size

ASCII_WORDS = (
    "the of and to in is that for it as was with be by on not he this are or his from at which "
    "but have an they you were her she there been one all we their has would when if so no out "
    "file folder search result archive entry mask text window status list drive path name size "
    "kernel buffer chunk queue index value error open close read write listing report summary "
    "Anna Berlin Hamburg Koeln Muenchen Brief Rechnung Vertrag Termin Bericht Notiz Projekt "
    "alpha beta gamma delta omega vector matrix sample record header footer table column row "
    "0 1 2 3 42 100 2024 3.14 0x1f TODO FIXME NOTE int char void return static const struct"
).split()
GERMAN_WORDS = (
    "Grüße Übersicht Größe Maße Bücher Äpfel Öl Straße Fußgänger Mädchen Brötchen schön "
    "müde Gebühr Rückmeldung Änderung Prüfung Übergabe Süden Norden Käse Küche Löffel "
    "Tür Schlüssel Gemüse Füße weiß heiß groß Erklärung Verträge Überweisung Zähler "
    "und oder nicht mit für auf aus bei nach über unter vor zwischen durch gegen ohne "
    "der die das ein eine einen dem den des Datei Ordner Suche Ergebnis Verzeichnis"
).split()
DIRECTORY_WORDS = (
    "daten briefe rechnungen projekte archiv bilder musik quellen src lib include docs test "
    "tmp build alt neu 2023 2024 Übersicht Bücher Größen Kunden Verträge backup export import "
    "config .cache .versteckt Projekt_X Räume notes sicherung"
).split()
TEXT_EXTENSIONS = [".txt"] * 86 + [".TXT"] * 3 + [".Txt"] + [".md"] * 4 + [".csv"] * 3 + [".log"] * 3
BINARY_EXTENSIONS = [".bin", ".dat", ".jpg", ".o", ".pdf", ".db", ".iso"]
FILE_WORDS = (
    "brief rechnung notiz bericht protokoll liste daten tabelle entwurf kopie info readme "
    "Übersicht Grüße Änderung Größe Prüfung vertrag angebot termin plan skizze"
).split()

# Names that exercise the mapping of output back to POSIX paths. Each is a
# (name, kind) pair; byte 0xff and 0xfe are not UTF-8 (surrogate-escaped here).
AWKWARD_NAMES = [
    ("kaputt_\udcff\udcfe.txt", "ascii"),
    ("back\\slash.txt", "ascii"),
    ("zwei\nzeilen.txt", "ascii"),
    ("-minus.txt", "ascii"),
    ("mit  zwei Leerzeichen.txt", "utf8"),
    (".versteckt.txt", "ascii"),
    ("GROSS.TXT", "ascii"),
    ("Übergröße.txt", "utf8"),
    ("文档.txt", "utf8"),
    ("ohne_endung", "ascii"),
    ("punkt.am.ende.", "binary"),
    ("tab\tname.txt", "ascii"),
]


def build_pool(rng, words, size):
    out = io.StringIO()
    length = 0
    while length < size:
        line = " ".join(rng.choices(words, k=rng.randint(4, 16))) + "\n"
        out.write(line)
        length += len(line.encode("utf-8"))
    return out.getvalue().encode("utf-8")


class Pools:
    def __init__(self, rng):
        self.ascii = build_pool(rng, ASCII_WORDS, 3 << 20)
        german = build_pool(rng, GERMAN_WORDS + ASCII_WORDS[:40], 3 << 20)
        self.utf8 = german
        self.utf16 = german.decode("utf-8").encode("utf-16-le")
        self.binary = rng.randbytes(3 << 20)


def utf8_boundary(data, i):
    while i < len(data) and (data[i] & 0xC0) == 0x80:
        i += 1
    return i


def cut(rng, pool, size, align=1, utf8=False):
    start = rng.randrange(0, len(pool) - size - 8) // align * align
    if utf8:
        start = utf8_boundary(pool, start)
        end = utf8_boundary(pool, start + size)
        return pool[start:end]
    return pool[start:start + size]


def file_size(rng):
    r = rng.random()
    if r < 0.05:
        return 0
    if r < 0.07:
        return rng.randint(100_000, 1 << 20)
    return int(math.exp(rng.uniform(0, math.log(100_000))))


def plant(rng, data, needle, header=0):
    """Overwrites part of data with needle, at a random place or across a
    chunk border; header bytes (a byte-order mark) are left alone."""
    if len(data) < header + len(needle):
        return data
    align = 2 if header == 2 else 1
    if len(data) > CHUNK + len(needle) and rng.random() < 0.3:
        pos = CHUNK - rng.randint(1, len(needle) - 1)
    else:
        pos = rng.randint(header, len(data) - len(needle))
    pos = max(header, pos // align * align)
    return data[:pos] + needle + data[pos + len(needle):]


def needle_text(rng):
    return NEEDLE if rng.random() < 0.7 else rng.choice(NEEDLE_OTHER_CASES)


def make_content(rng, pools, kind, size):
    if kind == "ascii":
        data = cut(rng, pools.ascii, size)
    elif kind == "utf8":
        data = cut(rng, pools.utf8, size, utf8=True)
    elif kind in ("utf16", "utf16bom"):
        header = b"\xff\xfe" if kind == "utf16bom" else b""
        body = max(0, size - len(header)) // 2 * 2
        data = header + cut(rng, pools.utf16, body, align=2)
    else:
        data = cut(rng, pools.binary, size)
        # A binary file that happened to start like a byte-order mark would be
        # decoded as text by ripgrep; keep binary files binary.
        if data[:2] in (b"\xff\xfe", b"\xfe\xff") or data[:3] == b"\xef\xbb\xbf":
            data = b"\x00" + data[1:]
    if rng.random() < 0.04:
        word = needle_text(rng)
        if kind in ("utf16", "utf16bom"):
            data = plant(rng, data, word.encode("utf-16-le"), 2 if kind == "utf16bom" else 0)
        else:
            data = plant(rng, data, word.encode("ascii"))
    return data


def pick_kind(rng):
    r = rng.random()
    if r < 0.40:
        return "ascii"
    if r < 0.62:
        return "utf8"
    if r < 0.67:
        return "utf16bom"
    if r < 0.72:
        return "utf16"
    return "binary"


def unique_name(rng, taken, stem, extension):
    name = stem + extension
    while name in taken:
        name = f"{stem}_{rng.randint(0, 99999)}{extension}"
    taken.add(name)
    return name


def make_directories(rng, root):
    dirs = [root]
    depth = {root: 0}
    names = {root: set()}
    while len(dirs) < DIRECTORIES:
        parent = rng.choice(dirs)
        if depth[parent] >= 8:
            continue
        name = unique_name(rng, names[parent], rng.choice(DIRECTORY_WORDS), "")
        path = os.path.join(parent, name)
        os.mkdir(path)
        dirs.append(path)
        depth[path] = depth[parent] + 1
        names[path] = set()
    return dirs, names


class Unseekable(io.RawIOBase):
    """A write-only stream without tell and seek, so that zipfile streams its
    entries: flag bit 3, sizes 0 in the local headers, data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def entry_info(name, compression):
    # A fixed time stamp: zipfile would take the current time.
    info = zipfile.ZipInfo(name, date_time=(2024, 12, 22, 12, 0, 0))
    info.compress_type = compression
    if name.endswith("/"):
        info.external_attr = (0o40755 << 16) | 0x10
    return info


def make_archive(rng, pools, path):
    style = rng.choice(["deflated", "deflated", "stored", "streamed", "streamed", "zip64"])
    compression = zipfile.ZIP_STORED if style == "stored" else zipfile.ZIP_DEFLATED
    with open(path, "wb") as f:
        target = Unseekable(f) if style == "streamed" else f
        with zipfile.ZipFile(target, "w", compression=compression) as zf:
            folders = ["", "dokumente/", "bilder/", "Übersicht/", "a/b/c/"]
            made = set()
            for i in range(rng.randint(1, 150)):
                folder = rng.choice(folders)
                if folder and folder not in made and rng.random() < 0.5:
                    zf.writestr(entry_info(folder, compression), b"")
                    made.add(folder)
                ext = rng.choice([".txt", ".TXT", ".xml", ".png", ".c"])
                name = f"{folder}{rng.choice(FILE_WORDS)}_{i}{ext}"
                content = cut(rng, pools.ascii, rng.randint(0, 4000))
                if rng.random() < 0.05:
                    content = plant(rng, content, needle_text(rng).encode("ascii"))
                with zf.open(entry_info(name, compression), "w",
                             force_zip64=(style == "zip64")) as w:
                    w.write(content)


def symlink(target, link):
    os.symlink(os.path.relpath(target, os.path.dirname(link)), link)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    os.makedirs(root)
    rng = random.Random(SEED)
    pools = Pools(rng)
    dirs, names = make_directories(rng, root)

    files = []
    for i in range(FILES - ARCHIVES - len(AWKWARD_NAMES)):
        kind = pick_kind(rng)
        directory = rng.choice(dirs)
        extensions = BINARY_EXTENSIONS if kind == "binary" else TEXT_EXTENSIONS
        name = unique_name(rng, names[directory], f"{rng.choice(FILE_WORDS)}_{i}",
                           rng.choice(extensions))
        path = os.path.join(directory, name)
        with open(path, "wb") as f:
            f.write(make_content(rng, pools, kind, file_size(rng)))
        files.append(path)

    for name, kind in AWKWARD_NAMES:
        directory = rng.choice(dirs)
        names[directory].add(name)
        path = os.path.join(directory, name)
        with open(path, "wb") as f:
            f.write(make_content(rng, pools, kind, rng.randint(10, 5000)))
        files.append(path)

    archives = []
    for i in range(ARCHIVES - 3):
        directory = rng.choice(dirs)
        name = unique_name(rng, names[directory], f"paket_{i}", rng.choice([".zip"] * 9 + [".ZIP"]))
        path = os.path.join(directory, name)
        make_archive(rng, pools, path)
        archives.append(path)
    # Not archives, or empty ones: a text named .zip, an empty archive, a folder.
    with open(os.path.join(root, "notizen.zip"), "wb") as f:
        f.write(b"Nur ein Text, kein Archiv.\n")
    zipfile.ZipFile(os.path.join(root, "leer.zip"), "w").close()  # end record only
    os.mkdir(os.path.join(root, "ordner.zip"))

    for i in range(FILE_LINKS):
        target = rng.choice(files + archives[:20])
        directory = rng.choice(dirs)
        extension = ".zip" if target.endswith(".zip") else ".txt"
        link = os.path.join(directory, unique_name(rng, names[directory], f"verweis_{i}", extension))
        symlink(target, link)
    for i in range(DIRECTORY_LINKS):
        target = rng.choice(dirs)
        directory = rng.choice(dirs)
        symlink(target, os.path.join(directory,
                                     unique_name(rng, names[directory], f"ordnerlink_{i}", ".txt")))
    for i in range(DANGLING_LINKS):
        directory = rng.choice(dirs)
        link = os.path.join(directory, unique_name(rng, names[directory], f"kaputt_{i}", ".txt"))
        os.symlink("gibt_es_nicht", link)
    # A link back to the root: a directory that is never entered.
    os.symlink(".", os.path.join(root, "schleife"))


if __name__ == "__main__":
    main()
