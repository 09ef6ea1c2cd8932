#!/usr/bin/env python3
"""Takes the README's picture of quorvex.exe under wine in the middle of a search.

    tools/screenshot-windows.py [QUORVEX_EXE [PICTURE]]
        (build-mingw/quorvex.exe, docs/quorvex-windows.png)

The same documents and search as tools/screenshot.py, on an Xvfb of its own
and in a copy of the build's wine prefix in which wine draws the window's
frame itself (no window manager runs there). The picture is read from the
display with Xlib's XGetImage and written as PNG, so nothing beyond xvfb,
xdotool, xclip and wine is needed."""

import ctypes
import ctypes.util
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from screenshot import build_documents
from desktop import Display, settings_file, xdotool
from wine_window_test import WineQuorvex, wine_form


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rgb_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def grab(display, x, y, width, height, path):
    """The display's pixels in the rectangle, as a PNG file."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.name.encode())
    image = x11.XGetImage(connection, x11.XDefaultRootWindow(connection), x, y, width, height,
                          0xFFFFFFFF, 2)  # ZPixmap
    rows = []
    for j in range(height):
        row = bytearray()
        for i in range(width):
            pixel = x11.XGetPixel(image, i, j)
            row += bytes(((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255))
        rows.append(bytes(row))
    x11.XCloseDisplay(connection)
    write_png(path, width, height, rows)


def main():
    for tool in ["Xvfb", "xdotool", "wine", "wineserver"]:
        if shutil.which(tool) is None:
            sys.exit("needs %s: apt-get install xvfb xdotool wine" % tool)
    exe = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-mingw" / "quorvex.exe")
    picture = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ROOT / "docs" / "quorvex-windows.png")
    template = exe.parent / "wineprefix"
    if not exe.is_file() or not template.is_dir():
        sys.exit("%s or its wine prefix is missing: run tools/build-windows first" % exe)

    base = pathlib.Path(tempfile.gettempdir()) / "quorvex-screenshot"
    shutil.rmtree(base, ignore_errors=True)
    documents = base / "Dokumente"
    build_documents(documents)
    work = pathlib.Path(tempfile.mkdtemp(prefix="quorvex-screenshot-wine-"))
    prefix = work / "wineprefix"
    subprocess.run(["cp", "-a", str(template), str(prefix)], check=True, timeout=120)
    env = {"WINEPREFIX": str(prefix), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                    "/d", "N", "/f"], env={**os.environ, **env}, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, check=True)
    subprocess.run(["wineserver", "-w"], env={**os.environ, **env}, timeout=60)
    program = work / "quorvex.exe"
    shutil.copy2(exe, program)
    with open(work / "quorvex.cfg", "wb") as f:
        f.write(settings_file(wine_form(str(documents)), rekursiv=1, mask="*.txt",
                              text="Rechnung"))

    display = Display()
    app = WineQuorvex(display, "wine", [str(program)], env, cwd=str(base))
    try:
        app.wait_window()
        app.hold_at(lambda status: "\\Fotos\\" in status)
        app.key("alt+s")
        app.wait_held()
        time.sleep(1.5)  # the program runs on to its next status text and stops there
        geometry = xdotool(display, "getwindowgeometry", str(app.window))
        x, y = (int(n) for n in geometry.split("Position: ")[1].split()[0].split(","))
        width, height = (int(n) for n in geometry.split("Geometry: ")[1].split()[0].split("x"))
        picture.parent.mkdir(parents=True, exist_ok=True)
        grab(display, x, y, width, height, str(picture))
        print("wrote", picture)
    finally:
        app.kill()
        display.close()
        subprocess.run(["wineserver", "-k"], env={**os.environ, **env}, timeout=60)
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
