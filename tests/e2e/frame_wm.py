"""The smallest window manager that frames windows as a desktop's does, for
the tests that need one: each window it is asked to map gets a frame window
around it (FRAME = left, right, top, bottom in pixels), announced on the
window as _NET_FRAME_EXTENTS and in _NET_SUPPORTED, and placed by the
window's gravity as ICCCM says (NorthWest: the frame's corner at the asked
place; Static: the window's own corner there). It moves, resizes and stacks
nothing else and draws nothing.

Usage: frame_wm.py DISPLAY; it runs until killed. It prints "ready" once it
manages the screen.
"""

import ctypes
import ctypes.util
import sys

FRAME = (4, 4, 24, 4)  # left, right, top, bottom

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", Window)]


class XMapRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", Window), ("window", Window)]


class XConfigureRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", Window), ("window", Window), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", Window), ("detail", ctypes.c_int),
                ("value_mask", ctypes.c_ulong)]


class XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", Window), ("window", Window), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", Window),
                ("override_redirect", ctypes.c_int)]


class XUnmapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", Window), ("window", Window), ("from_configure", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xany", XAnyEvent), ("xmaprequest", XMapRequestEvent),
                ("xconfigurerequest", XConfigureRequestEvent), ("xconfigure", XConfigureEvent),
                ("xunmap", XUnmapEvent), ("pad", ctypes.c_long * 24)]


class XWindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("sibling", Window),
                ("stack_mode", ctypes.c_int)]


class XSizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int),
                ("width_inc", ctypes.c_int), ("height_inc", ctypes.c_int),
                ("min_aspect_x", ctypes.c_int), ("min_aspect_y", ctypes.c_int),
                ("max_aspect_x", ctypes.c_int), ("max_aspect_y", ctypes.c_int),
                ("base_width", ctypes.c_int), ("base_height", ctypes.c_int),
                ("win_gravity", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", Window),
                ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


def _declare():
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = Window
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = Atom
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x11.XCreateSimpleWindow.restype = Window
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_ulong, ctypes.c_ulong]
    x11.XReparentWindow.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, Window]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
    x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint]
    x11.XResizeWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_uint, ctypes.c_uint]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XSizeHints),
                                      ctypes.POINTER(ctypes.c_long)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XConfigureWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_uint, ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XAddToSaveSet.argtypes = [ctypes.c_void_p, Window]


MAP_REQUEST, CONFIGURE_REQUEST, CONFIGURE_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY = 20, 23, 22, 18, 17
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT, STRUCTURE_NOTIFY = 1 << 19, 1 << 20, 1 << 17
CW_X, CW_Y, CW_WIDTH, CW_HEIGHT = 1, 2, 4, 8
P_WIN_GRAVITY, STATIC_GRAVITY = 1 << 9, 10
XA_ATOM, XA_CARDINAL, XA_WINDOW = 4, 6, 33


# A window may go away between its request and the answer; such errors are
# not the manager's end.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)


class FrameWm:
    def __init__(self, name):
        _declare()
        x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        x11.XSetErrorHandler(_ignore_errors)
        self.dpy = x11.XOpenDisplay(name.encode())
        if not self.dpy:
            raise SystemExit("cannot open display " + name)
        self.root = x11.XDefaultRootWindow(self.dpy)
        self.frames = {}  # window -> [frame, x, y, width, height] (the frame's place)
        self.atom = lambda n: x11.XInternAtom(self.dpy, n.encode(), 0)
        x11.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY)
        check = x11.XCreateSimpleWindow(self.dpy, self.root, -10, -10, 1, 1, 0, 0, 0)
        for window in (self.root, check):
            self.set_property(window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [check])
        self.set_property(self.root, "_NET_SUPPORTED", XA_ATOM,
                          [self.atom("_NET_FRAME_EXTENTS"), self.atom("_NET_SUPPORTING_WM_CHECK")])
        x11.XSync(self.dpy, 0)

    def set_property(self, window, name, kind, values):
        data = (ctypes.c_long * len(values))(*values)
        x11.XChangeProperty(self.dpy, window, self.atom(name), kind, 32, 0, data, len(values))

    def gravity_is_static(self, window):
        hints, supplied = XSizeHints(), ctypes.c_long()
        if not x11.XGetWMNormalHints(self.dpy, window, ctypes.byref(hints), ctypes.byref(supplied)):
            return False
        return bool(hints.flags & P_WIN_GRAVITY) and hints.win_gravity == STATIC_GRAVITY

    def frame_place(self, window, x, y):
        """The frame's corner for a window that asks to be at x, y."""
        left, _, top, _ = FRAME
        return (x - left, y - top) if self.gravity_is_static(window) else (x, y)

    def tell_place(self, window):
        """The synthetic ConfigureNotify that tells a framed window where it is on the screen."""
        frame, fx, fy, width, height = self.frames[window]
        event = XEvent()
        c = event.xconfigure
        c.type, c.send_event, c.event, c.window = CONFIGURE_NOTIFY, 1, window, window
        c.x, c.y, c.width, c.height = fx + FRAME[0], fy + FRAME[2], width, height
        x11.XSendEvent(self.dpy, window, 0, STRUCTURE_NOTIFY, ctypes.byref(event))

    def manage(self, window):
        attributes = XWindowAttributes()
        x11.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes))
        left, right, top, bottom = FRAME
        fx, fy = self.frame_place(window, attributes.x, attributes.y)
        frame = x11.XCreateSimpleWindow(self.dpy, self.root, fx, fy,
                                        attributes.width + left + right,
                                        attributes.height + top + bottom, 0, 0, 0x808080)
        x11.XSelectInput(self.dpy, frame, SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY)
        self.set_property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, list(FRAME))
        x11.XAddToSaveSet(self.dpy, window)
        x11.XReparentWindow(self.dpy, window, frame, left, top)
        self.frames[window] = [frame, fx, fy, attributes.width, attributes.height]
        x11.XMapWindow(self.dpy, frame)
        x11.XMapWindow(self.dpy, window)
        self.tell_place(window)

    def configure(self, request):
        window = request.window
        if window not in self.frames:
            changes = XWindowChanges(request.x, request.y, request.width, request.height,
                                     request.border_width, request.above, request.detail)
            x11.XConfigureWindow(self.dpy, window, request.value_mask & 0x7F,
                                 ctypes.byref(changes))
            return
        place = self.frames[window]
        frame, fx, fy, width, height = place
        if request.value_mask & (CW_X | CW_Y):
            x = request.x if request.value_mask & CW_X else fx + FRAME[0]
            y = request.y if request.value_mask & CW_Y else fy + FRAME[2]
            fx, fy = self.frame_place(window, x, y)
        if request.value_mask & CW_WIDTH:
            width = request.width
        if request.value_mask & CW_HEIGHT:
            height = request.height
        place[1:] = [fx, fy, width, height]
        x11.XMoveResizeWindow(self.dpy, frame, fx, fy, width + FRAME[0] + FRAME[1],
                              height + FRAME[2] + FRAME[3])
        x11.XResizeWindow(self.dpy, window, width, height)
        self.tell_place(window)

    def run(self):
        print("ready", flush=True)
        event = XEvent()
        while True:
            x11.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == MAP_REQUEST:
                window = event.xmaprequest.window
                if window in self.frames:
                    x11.XMapWindow(self.dpy, window)
                else:
                    self.manage(window)
            elif event.type == CONFIGURE_REQUEST:
                self.configure(event.xconfigurerequest)
            elif event.type in (UNMAP_NOTIFY, DESTROY_NOTIFY):
                window = event.xunmap.window
                if window in self.frames and event.xunmap.event != self.root:
                    frame, fx, fy, _, _ = self.frames.pop(window)
                    if event.type == UNMAP_NOTIFY:  # the window lives on, unframed
                        x11.XReparentWindow(self.dpy, window, self.root, fx + FRAME[0],
                                            fy + FRAME[2])
                    x11.XDestroyWindow(self.dpy, frame)
            x11.XFlush(self.dpy)


if __name__ == "__main__":
    FrameWm(sys.argv[1]).run()
