"""A real X display for the end-to-end tests, and the window driven on it.

Each test gets its own Xvfb (and so its own clipboard), a private copy of
the program in a temporary folder (so that the settings file it writes is
its own), and drives the window from outside as a user would: xdotool moves
the mouse, clicks and types; xclip reads the clipboard; a close request is
the WM_DELETE_WINDOW message a window manager sends for the close box.

The one thing a user sees that nothing outside can read is the status line.
The program writes each status text to standard error as "Status: <text>"
when QUORVEX_STATUS_ON_STDERR is set; the tests wait on those lines, and by
no longer reading them they hold a running search where it is (hold_at).
"""

import ctypes
import ctypes.util
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
TIMEOUT = 20.0  # seconds for anything the window is waited on for

# Where the controls lie, in twips, as the window's layout places them:
# (left, top, width, height). The window is 9135 twips wide.
CLIENT_WIDTH = 9135
CONTROLS = {
    "Rekursiv": (1500, 120, 3015, 195),
    "Mask": (60, 1080, 4455, 315),
    "MaskInZip": (2820, 840, 1695, 195),
    "Text": (60, 1800, 4455, 315),
    "Starte": (60, 2280, 4455, 375),
    "DoSaveSettings": (60, 3000, 2595, 255),
    "List3": (60, 3660, 9015, 2985),
}


def require_tools(*tools):
    """Ends the test run as skipped, with the reason, when a tool is missing."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("SKIPPED: needs %s on PATH (Debian's xvfb, xdotool and xclip, which "
              "tools/install-deps installs)" % ", ".join(missing))
        sys.exit(SKIP)


def main():
    """unittest's main, after the check for the display's tools."""
    require_tools("Xvfb", "xdotool", "xclip")
    unittest.main(verbosity=2)


class Display:
    """An Xvfb of its own, at 96 DPI, so that 15 twips are one pixel."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def env(self):
        return {"DISPLAY": self.name}

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, **display.env()},
                          capture_output=True, text=True, timeout=TIMEOUT).stdout


def wait_for(what, condition, timeout=TIMEOUT, step=0.05):
    """condition() until it gives something true; that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(step)


class Clipboard:
    """The display's CLIPBOARD selection, through xclip."""

    def __init__(self, display):
        self.display = display

    def _env(self):
        return {**os.environ, **self.display.env()}

    def put(self, data):
        """Makes xclip own the clipboard with data; it serves it from the background
        until another program takes the clipboard."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], env=self._env(), input=data,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)

    def read(self):
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self._env(),
                                capture_output=True, timeout=TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def wait_change(self, old):
        """The clipboard once it holds something other than old."""
        def changed():
            data = self.read()
            return data if data not in (None, old) else None
        return wait_for("the clipboard to change", changed)


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(display, window):
    """What a window manager does for the close box: WM_DELETE_WINDOW to the window."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.name.encode())
    if not connection:
        raise RuntimeError("cannot open display " + display.name)
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def window_place(display, window):
    """Where a window's client area lies on the screen: (x, y, width, height), by
    the X server itself (xdotool counts a frame's offset twice)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_int, ctypes.c_int,
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.name.encode())
    if not connection:
        raise RuntimeError("cannot open display " + display.name)
    try:
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x11.XTranslateCoordinates(connection, window, x11.XDefaultRootWindow(connection), 0, 0,
                                  ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        root, gx, gy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        x11.XGetGeometry(connection, window, ctypes.byref(root), ctypes.byref(gx),
                         ctypes.byref(gy), ctypes.byref(width), ctypes.byref(height),
                         ctypes.byref(border), ctypes.byref(depth))
        return x.value, y.value, width.value, height.value
    finally:
        x11.XCloseDisplay(connection)


class FramingWindowManager:
    """frame_wm.py on the display, framing every window it maps."""

    def __init__(self, display):
        here = os.path.dirname(os.path.abspath(__file__))
        self.process = subprocess.Popen([sys.executable, os.path.join(here, "frame_wm.py"),
                                         display.name], stdout=subprocess.PIPE)
        if self.process.stdout.readline().strip() != b"ready":
            raise RuntimeError("the window manager did not start")
        sys.path.insert(0, here)
        import frame_wm
        self.frame = frame_wm.FRAME  # left, right, top, bottom

    def close(self):
        self.process.kill()
        self.process.wait()


def settings_file(directory, rekursiv=0, mask="*", mask_exclude=0, mask_in_zip=0, text="",
                  text_exclude=0, text_case_sensiv=1, auto_track=1, do_save_settings=1):
    """The ten lines of a settings file, as the program writes them (for ASCII texts)."""
    lines = [directory, rekursiv, mask, mask_exclude, mask_in_zip, text, text_exclude,
             text_case_sensiv, auto_track, do_save_settings]
    return "".join("%s\r\n" % line for line in lines).encode("utf-8")


def leak_options_readable_in(folder):
    """The environment for a run as another user (nobody) that can reach nothing of the
    checkout, which may lie in a folder only its owner may enter: LSAN_OPTIONS with its
    suppressions file copied into folder. Empty when LSAN_OPTIONS is not set."""
    options = os.environ.get("LSAN_OPTIONS")
    if options is None:
        return {}
    parts = []
    for part in options.split(":"):
        if part.startswith("suppressions="):
            copy = os.path.join(folder, "lsan-suppressions.txt")
            shutil.copyfile(part[len("suppressions="):], copy)
            os.chmod(copy, 0o644)
            part = "suppressions=" + copy
        parts.append(part)
    return {"LSAN_OPTIONS": ":".join(parts)}


def copy_program(program, folder, name="quorvex"):
    """A copy of the program in folder, under name; its settings file is folder/name.cfg."""
    target = os.path.join(folder, name)
    shutil.copy2(program, target)
    return target


class Quorvex:
    """The window program running on a display, watched through its status lines."""

    CAPTION = "Quorvex (build 3b)    von der Quorvex-Werkstatt"

    def __init__(self, display, program, args=(), env=None, cwd=None):
        self.display = display
        self.status_lines = []
        self.other_lines = []
        self._lock = threading.Condition()
        self._hold_when = None  # a status text for which this is true stops the reading
        self._held = False
        runtime = tempfile.mkdtemp(prefix="quorvex-e2e-run-")
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "SESSION_MANAGER")}
        environment.update({"QT_QPA_PLATFORM": "xcb", "QUORVEX_STATUS_ON_STDERR": "1",
                            "XDG_RUNTIME_DIR": runtime, "LC_ALL": "C.UTF-8"})
        environment.update(display.env())
        environment.update(env or {})
        self._runtime = runtime
        read_end, write_end = os.pipe()
        # The smallest pipe there is: a program whose stderr is not read
        # stops after a few lines, which is how a search is held (hold_at).
        fcntl.fcntl(read_end, fcntl.F_SETPIPE_SZ, 4096)
        self.process = subprocess.Popen([program, *args], env=environment, cwd=cwd,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=write_end)
        os.close(write_end)
        self._stderr = read_end
        self._reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._reader.start()
        self.window = None
        self.width = 0

    def _read_stderr(self):
        pending = b""
        while True:
            with self._lock:
                while self._held:
                    self._lock.wait()
            chunk = os.read(self._stderr, 512)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self._lock:
                for raw in lines:
                    line = raw.decode("utf-8", "replace")
                    if not line.startswith("Status: "):
                        self.other_lines.append(line)
                        continue
                    self.status_lines.append(line[len("Status: "):])
                    if self._hold_when and self._hold_when(self.status_lines[-1]):
                        self._hold_when = None
                        self._held = True
                self._lock.notify_all()
        os.close(self._stderr)

    # The window.

    def wait_window(self):
        """Waits for the main window, gives it the keyboard focus; its X id."""
        def find():
            if self.process.poll() is not None:
                raise AssertionError("the program ended with %d before its window appeared: %s"
                                     % (self.process.returncode, self.stderr_text()))
            return (self.windows_named(self.CAPTION) or [None])[0]
        self.window = wait_for("the window", find)
        geometry = xdotool(self.display, "getwindowgeometry", str(self.window))
        self.width = int(re.search(r"Geometry: (\d+)x(\d+)", geometry).group(1))
        # The load shows "Fertig" just before it reads the settings; input
        # sent from here on waits for the event loop, after the load.
        self.wait_status(lambda s: s == "Fertig")
        xdotool(self.display, "windowfocus", "--sync", str(self.window))
        return self.window

    def windows_named(self, name):
        """The visible windows of the program whose caption is exactly name."""
        found = []
        for line in xdotool(self.display, "search", "--onlyvisible", "--pid",
                            str(self.process.pid), "--name", re.escape(name)).split():
            if xdotool(self.display, "getwindowname", line).strip() == name:
                found.append(int(line))
        return found

    def visible_windows(self):
        """Every visible window of the program: the main window, and any menu or box."""
        return [int(w) for w in xdotool(self.display, "search", "--onlyvisible", "--pid",
                                        str(self.process.pid), "").split()]

    def open_popup(self, action):
        """Runs action() and waits for the window it opens (a menu); its X id."""
        before = set(self.visible_windows())
        action()
        return wait_for("a popup", lambda: (sorted(set(self.visible_windows()) - before)
                                            or [None])[0])

    def wait_gone(self, window):
        wait_for("a window to close", lambda: window not in self.visible_windows())

    def wait_message_box(self):
        """The message box the program shows (captioned with its title), with the
        keyboard focus given to it."""
        box = wait_for("a message box", lambda: (self.windows_named("Quorvex") or [None])[0])
        xdotool(self.display, "windowfocus", "--sync", str(box))
        return box

    def wait_message_box_gone(self):
        wait_for("the message box to close", lambda: not self.windows_named("Quorvex"))
        xdotool(self.display, "windowfocus", "--sync", str(self.window))

    def caption(self):
        return xdotool(self.display, "getwindowname", str(self.window)).strip()

    def _point(self, control, dx=None, dy=None):
        """A point inside a control in window pixels: its centre, or dx/dy twips from its corner."""
        left, top, width, height = CONTROLS[control]
        scale = self.width / CLIENT_WIDTH
        x = left + (width / 2 if dx is None else dx)
        y = top + (height / 2 if dy is None else dy)
        return str(round(x * scale)), str(round(y * scale))

    def click(self, control, dx=None, dy=None, repeat=1, button=1):
        x, y = self._point(control, dx, dy)
        xdotool(self.display, "mousemove", "--window", str(self.window), x, y,
                "click", "--repeat", str(repeat), "--delay", "80", str(button))

    def double_click(self, control, dx=None, dy=None):
        self.click(control, dx, dy, repeat=2)

    def key(self, *keys):
        xdotool(self.display, "key", "--clearmodifiers", "--delay", "30", *keys)

    def type(self, text):
        xdotool(self.display, "type", "--clearmodifiers", "--delay", "10", text)

    def replace_text(self, control, text):
        """Clicks into a text box, selects what it holds and types text over it."""
        self.click(control)
        self.key("ctrl+a")
        self.type(text)

    # The status line.

    def status_count(self):
        with self._lock:
            return len(self.status_lines)

    def wait_status(self, matches, since=0):
        """The first status text from the since-th on for which matches() holds."""
        def find():
            with self._lock:
                for line in self.status_lines[since:]:
                    if matches(line):
                        return line
            if self.process.poll() is not None:
                raise AssertionError("the program ended with %d: %s"
                                     % (self.process.returncode, self.stderr_text()))
            return None
        return wait_for("a status text", find)

    def wait_final_status(self, since):
        """The closing status of a search started after the since-th status text."""
        return self.wait_status(lambda s: s.startswith("Fertig,") or s.startswith("Abgebrochen"),
                                since)

    def stderr_text(self):
        with self._lock:
            return "\n".join(self.other_lines)

    # Its end.

    def request_close(self):
        request_close(self.display, self.window)

    def signal(self, number):
        """A signal to the program, as the end of a session or kill sends it."""
        self.process.send_signal(number)

    def wait_exit(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    # Holding a search where it is.

    def hold_at(self, matches):
        """From the first status text for which matches() holds on, standard error is
        no longer read: the program stops at one of its next status texts, and what it
        painted stays on the display. Input sent meanwhile waits in its queue and is
        handled once release() lets the program on, still inside the search as long as
        the search has more entries than a few status texts' worth."""
        with self._lock:
            self._hold_when = matches

    def wait_held(self):
        wait_for("the search to be held", lambda: self._held)

    def release(self):
        with self._lock:
            self._held = False
            self._hold_when = None
            self._lock.notify_all()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.release()
        self._reader.join(timeout=5)
        shutil.rmtree(self._runtime, ignore_errors=True)


class DesktopTestCase(unittest.TestCase):
    """A display, a scratch folder and the programs started in it, all cleaned up."""

    PROGRAM = os.environ.get("QUORVEX", "")

    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.scratch = tempfile.mkdtemp(prefix="quorvex-e2e-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.clipboard = Clipboard(self.display)

    def program(self):
        """The program under test: the build's quorvex, named by QUORVEX."""
        if not self.PROGRAM:
            self.fail("QUORVEX names no program")
        return self.PROGRAM

    def folder(self, *parts):
        path = os.path.join(self.scratch, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def write(self, relative, data=b""):
        path = os.path.join(self.scratch, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, program=None, args=(), env=None, cwd=None):
        """Starts the program (a copy of it in the scratch folder unless told) and waits for its window."""
        if program is None:
            program = copy_program(self.program(), self.folder("bin"))
        app = Quorvex(self.display, program, args, env, cwd=cwd or self.scratch)
        self.addCleanup(app.kill)
        app.wait_window()
        return app


def drive_form(posix_path):
    """A POSIX path as the program shows it: c: is /, backslashes between the names."""
    return "c:" + posix_path.replace("/", "\\")
