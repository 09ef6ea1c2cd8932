#!/usr/bin/env python3
"""Writes one ZIP archive of 100 000 entries with streamed writes.

zipfile gets a stream that can neither tell nor seek, as when an archive is
written to a pipe: every entry has flag bit 3, sizes 0 in its local header
and a data descriptor with signature behind its data, so a lister has to take
the sizes from the central directory. 1 000 of the entries are folders.

Usage: make_big_zip.py OUT_FILE
"""

import io
import random
import sys
import zipfile

SEED = 20241222
ENTRIES = 100_000
FOLDERS = 1_000


class Unseekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def info(name):
    entry = zipfile.ZipInfo(name, date_time=(2024, 12, 22, 12, 0, 0))
    entry.compress_type = zipfile.ZIP_DEFLATED
    return entry


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(SEED)
    words = [b"Zeile", b"Daten", b"Wert", b"Summe", b"Konto", b"0", b"1", b"42", b"\n"]
    files_per_folder = (ENTRIES - FOLDERS) // FOLDERS
    with open(sys.argv[1], "wb") as f, zipfile.ZipFile(Unseekable(f), "w") as zf:
        count = 0
        for d in range(FOLDERS):
            folder = f"daten/ordner_{d:04d}/"
            zf.writestr(info(folder), b"")
            count += 1
            for i in range(files_per_folder):
                ext = (".txt", ".csv", ".xml", ".TXT")[i % 4]
                with zf.open(info(f"{folder}datei_{d:04d}_{i:03d}{ext}"), "w") as w:
                    w.write(b" ".join(rng.choices(words, k=rng.randint(0, 40))))
                count += 1
        for i in range(ENTRIES - count):
            zf.writestr(info(f"rest_{i}.txt"), b"")


if __name__ == "__main__":
    main()
