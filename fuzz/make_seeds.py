#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/<target>/seeds/).

Each seed is a case in the input layout its target reads; run again after a
layout changes. The fuzzers add what they find to a work corpus of their own,
never here.
"""
import io
import os
import struct
import time
import zipfile

# zipfile stamps entries with the current time; a fixed one makes the seeds
# come out the same on every run.
time.time = lambda: 1577836800.0

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, target, "seeds")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def utf16le(text):
    return text.encode("utf-16-le")


# mask_match: mask, NUL, name (bytes are Windows-1252 characters).
MASKS = [
    ("*", "brief.txt"), ("*", ""), ("*.txt", "brief.txt"), ("*.txt", "brief.txt.bak"),
    ("a?c", "abc"), ("a?c", "ac"), ("#*", "1brief.txt"), ("#*", "brief1.txt"),
    ("[!a-m]*", "zettel.txt"), ("[!a-m]*", "brief.txt"), ("[#]*", "#1.txt"), ("[-a]", "-"),
    ("[a-]", "a"), ("[]abc", "abc"), ("a]", "a]"), ("[z-a]", "x"), ("brief[", "brief"),
    ("[a-z0-9_]*", "x_1"), ("[!]", "x"), ("[a-c-e]", "-"), ("[?][*][#][[]", "?*#["),
    ("*a*a*a*a*a*a*a*b", "a" * 60), ("gr\xf6\xdfe.*", "gr\xf6\xdfe.doc"), ("[\x80-\x9f]", "\x8a"),
]
for i, (mask, name) in enumerate(MASKS):
    write("mask_match", f"seed-{i:02}", mask.encode("latin-1") + b"\0" + name.encode("latin-1"))


# contained_text: flags (bit 0 case-sensitive), counted UTF-8 text, split
# point (2 bytes), the bytes.
def text_case(text, data, case_sensitive=False, split=0):
    t = text if isinstance(text, bytes) else text.encode("utf-8")
    return bytes([1 if case_sensitive else 0, len(t)]) + t + struct.pack(">H", split) + data


TEXTS = [
    text_case("Brief", b"ein brief kam", split=7),
    text_case("Brief", b"ein brief kam", case_sensitive=True),
    text_case("gr\u00f6\u00dfe", b"GR\xd6\xdfE"),
    text_case("gr\u00f6\u00dfe", "GR\u00d6\u00dfE".encode("utf-8"), split=3),
    text_case("gr\u00f6\u00dfe", b"\xff\xfe" + utf16le("xxGR\u00d6\u00dfExx"), split=9),
    text_case("\u03c9mega", "\u03a9MEGA".encode("utf-8")),
    text_case("\u20ac", b"preis 5\x80"),
    text_case(b"\xe9", b"caf\xe9"),  # not UTF-8: the escaped byte itself
    text_case("\U0001f600", "la \U0001f600 la".encode("utf-8"), split=5),
    text_case("a", utf16le("a"), split=1),
    text_case("abc\u0131", "ABCI".encode("utf-8")),
    # Case variants of another length, and a lower case that is not the text's.
    text_case("stra\u00dfe", "HAUPTSTRA\u1e9eE".encode("utf-8"), split=10),
    text_case("istanbul", "\u0130stanbul".encode("utf-8")),
    text_case("5 k", "5 \u212a".encode("utf-8"), split=3),
    text_case("\u2c65x", "\u023ax".encode("utf-8")),
    text_case("\u00b5m", "x \u039cm".encode("utf-8")),
    # Single-byte hits inside another character's UTF-8, near a split.
    text_case("\u20ac", "Er sagte \u201eZitat\u201c".encode("utf-8"), split=10),
    text_case("\u00e4", "\u4e2d\u6587".encode("utf-8"), split=1),
    text_case("\u00e4", b"B\xe4ren", split=2),
    text_case(b"\xe4", "\u4e2d".encode("utf-8") + b" \xe4", split=3),
    # Crafted: every prefix of the text recurs.
    text_case("ab" * 20 + "ba", b"aB" * 400 + b"Ba", split=500),
]
for i, data in enumerate(TEXTS):
    write("contained_text", f"seed-{i:02}", data)


# search_file: flags (bit 0 case-sensitive, bit 1 TextExclude, bits 2-3 the
# chunk border the bytes follow), counted UTF-8 text, bytes before the border
# (2 bytes), filler byte, the bytes.
def file_case(text, data, border=0, before=0, filler=b"x", case_sensitive=False, exclude=False):
    t = text.encode("utf-8")
    flags = (1 if case_sensitive else 0) | (2 if exclude else 0) | (border << 2)
    return bytes([flags, len(t)]) + t + struct.pack(">H", before) + filler + data


FILES = [
    file_case("grenzfall", b"grenzfall" + b"y" * 20, border=1, before=3),
    file_case("grenzfall", utf16le("grenzfall") + b"y" * 20, border=1, before=3),
    file_case("grenzfall", utf16le("GRENZFALL"), border=2, before=17),
    file_case("ziel", b"hier nicht", exclude=True),
    file_case("Anna", b"Hallo Anna", case_sensitive=True),
    file_case("gr\u00f6\u00dfe", "GR\u00d6\u00dfE".encode("utf-8"), border=1, before=2),
    file_case("aab", b"b", border=1, before=0, filler=b"a"),
]
for i, data in enumerate(FILES):
    write("search_file", f"seed-{i:02}", data)


# zip_entries: flags (bits 0-1 the mask, bit 2 MaskExclude), the archive.
def archive(build):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        build(z)
    return buffer.getvalue()


def with_extra(name):
    info = zipfile.ZipInfo(name)
    info.extra = struct.pack("<HHBI", 0x5455, 5, 1, 0)  # an extended timestamp
    return info


def local_header(name, data, flags=0):
    """A bare local header, for what zipfile will not write (an empty name)."""
    return struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, 0, 0, 0, zipfile.crc32(data),
                       len(data), len(data), len(name), 0) + name + data


class Unseekable(io.RawIOBase):
    """Makes zipfile stream its entries with data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def streamed():
    out = Unseekable()
    with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as z:
        z.writestr("briefe/info.txt", "Hallo " * 50)
        z.writestr("liesmich.txt", "lies mich")
    return bytes(out.data)


def zip64():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        with z.open("gross.bin", "w", force_zip64=True) as f:
            f.write(b"\0" * 100)
        z.writestr("klein.txt", "x")
    return buffer.getvalue()


class Hand:
    """Streamed entries (sizes only in the descriptor and the central
    directory) with the end records a test needs, for what zipfile does not
    write on request."""

    def __init__(self):
        self.data = bytearray()
        self.records = []

    def add(self, name, body, signed=True):
        name = name.encode("latin-1")
        crc = zipfile.crc32(body)
        offset = len(self.data)
        self.data += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 0, 0, 0, 0, 0, 0,
                                 len(name), 0) + name + body
        self.data += (struct.pack("<I", 0x08074B50) if signed else b"") + struct.pack(
            "<III", crc, len(body), len(body))
        self.records.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 8, 0, 0, 0,
                                        crc, len(body), len(body), len(name), 0, 0, 0, 0, 0,
                                        offset) + name)
        return self

    def finish(self, zip64_end=False, offset=None, reverse=False):
        start = len(self.data)
        records = list(reversed(self.records)) if reverse else self.records
        for r in records:
            self.data += r
        size = len(self.data) - start
        count = len(records)
        if zip64_end:
            at = len(self.data)
            self.data += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                                     size, start)
            self.data += struct.pack("<IIQI", 0x07064B50, 0, at, 1)
            self.data += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF,
                                     0xFFFFFFFF, 0)
        else:
            self.data += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, size,
                                     start if offset is None else offset, 0)
        return bytes(self.data)


def hand(count, name="eintrag{:04}.txt", body=b"x", signed=True):
    h = Hand()
    for i in range(count):
        h.add(name.format(i), body * (1 + i % 3), signed)
    return h


def sparse_zip64():
    """A streamed first entry, then a hole, then ZIP64 end records that claim a
    central directory of the whole hole and 2^40 entries (as a sparse file of
    64 GiB holds them): input flags bit 3, the hole's place, the bytes."""
    head = hand(1).finish()[:-22]
    head = head[:head.find(b"PK\x01\x02")]
    hole = 64 << 30
    record = len(head) + hole
    tail = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1 << 40, 1 << 40,
                       record - len(head), len(head))
    tail += struct.pack("<IIQI", 0x07064B50, 0, record, 1)
    tail += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return struct.pack(">H", len(head)) + head + tail


ARCHIVES = [
    archive(lambda z: (z.writestr("briefe/", ""), z.writestr("briefe/info.txt", "Hallo"),
                       z.writestr("liesmich.txt", "lies mich"))),
    archive(lambda z: (z.writestr("INFO.TXT", "x"), z.writestr("briefe\\info.txt", "y"))),
    local_header(b"", b"leer") + local_header(b"a/b/", b""),
    archive(lambda z: z.writestr(with_extra("mit-extra.txt"), "z")),
    streamed(),
    zip64(),
    archive(lambda z: None),  # the end record alone
    b"kein Archiv, nur Text",
    archive(lambda z: z.writestr("abgeschnitten.txt", "abc" * 30))[:60],
]
for i, data in enumerate(ARCHIVES):
    write("zip_entries", f"seed-{i:02}", bytes([i % 8]) + data)

# The central directory's harder places. Flags: bits 0-2 as above, bit 3 a
# hole (the seed then begins with its place), bits 4-5 the records the reader
# keeps ahead of its walk (all, 1, 2, 5).
HARD = [
    (0x00, hand(3).finish(zip64_end=True)),                 # ZIP64 end record and locator
    (0x10, hand(5).finish(zip64_end=True, reverse=True)),   # ... in reverse order, one kept ahead
    (0x00, hand(3).finish(offset=0xFFFFFFFF)),              # zip -fz to a pipe: offset unusable
    (0x01, hand(4, signed=False).finish(offset=0xFFFFFFFF)),
    (0x00, hand(1200, name="ordner/unterordner/eintrag{:05}.txt").finish()),  # directory > 64 KiB
    (0x20, hand(1200, name="ordner/unterordner/eintrag{:05}.txt").finish(reverse=True)),
    (0x30, hand(40).finish(reverse=True)),
    (0x08, sparse_zip64()),                                 # 64 GiB claimed, a few bytes held
]
for i, (flags, data) in enumerate(HARD):
    write("zip_entries", f"seed-{len(ARCHIVES) + i:02}", bytes([flags]) + data)


# settings_reader: an even mode byte and a file's bytes, or an odd one and
# three counted UTF-8 texts (Verz, Mask, Text) and seven check values.
def settings_file(lines, end=b"\r\n"):
    return bytes([0]) + end.join(lines) + end


def settings_values(verz, mask, text, checks):
    out = bytes([1])
    for t in (verz, mask, text):
        b = t.encode("utf-8")
        out += bytes([len(b)]) + b
    return out + bytes(checks)


SETTINGS = [
    settings_file([b"c:\\daten", b"1", b"*.txt", b"0", b"0", b"Brief", b"0", b"1", b"1", b"1"]),
    settings_file([b"c:\\", b"0", b"*", b"0", b"1", b"", b"1", b"0", b"0", b"1"], end=b"\n"),
    settings_file([b"  c:\\gr\xf6\xdfe  ", b" 1.5", b"*.doc", b"-0.4", b"2.5", b" x ", b"2", b"+1", b"0.51", b"1e3"]),
    settings_file([b"c:\\gr\xc3\xb6\xc3\x9fe", b"1", b"*"]),  # too short: fails
    bytes([0]),
    settings_values("c:\\daten", "*.txt", "Anna", [1, 0, 0, 0, 1, 1, 1]),
    settings_values(" c:\\zwei\nzeilen ", "[a-z]*", "  innen  ", [2, 2, 2, 2, 2, 2, 2]),
    settings_values("c:\\\u03a9mega", "\u00c3\u00a4*", "\u20ac", [0, 1, 2, 0, 1, 2, 0]),
]
for i, data in enumerate(SETTINGS):
    write("settings_reader", f"seed-{i:02}", data)
