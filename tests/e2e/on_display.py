"""Runs a program on an Xvfb of its own with Qt's X11 platform: the window
tests that need a real display (the system clipboard, the desktop's open
action) and report themselves skipped on the offscreen one.

Usage: on_display.py PROGRAM [ARGUMENTS...]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Display, require_tools


def run():
    require_tools("Xvfb", "xclip")
    display = Display()
    try:
        env = {**os.environ, **display.env(), "QT_QPA_PLATFORM": "xcb"}
        return subprocess.run(sys.argv[1:], env=env, timeout=240).returncode
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(run())
