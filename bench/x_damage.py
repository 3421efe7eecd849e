"""What the X server draws, and when, seen from outside the program: every
damage report of the screen (the rectangles any client drew into) stamped
with the server's clock, and presses made through XTEST whose moment is
stamped on the same clock. A wait measured with it runs from the server's
moment of a click's release to the server's moment of the last drawing it
caused.

    with ScreenDamage(":5") as screen:
        released = screen.click(400, 300, away=(1279, 1023))
        ...
        last = screen.settled(rect, released, quiet_ms=1000)  # None while drawing

Only the X libraries the desktop has (libX11, libXdamage, libXtst) are
used, through ctypes.
"""
import ctypes
import ctypes.util
import select
import threading
import time

_PROPERTY_NOTIFY = 28
_PROPERTY_CHANGE_MASK = 1 << 22
_PROP_MODE_REPLACE = 0
_XA_INTEGER = 19
_REPORT_RAW_RECTANGLES = 0
_CURRENT_TIME = 0
# How long the pointer rests before a press, and how long a press is
# held, as a hand makes them.
_REST_SECONDS = 0.05
_PRESS_SECONDS = 0.05


def _lib(name):
    path = ctypes.util.find_library(name) or "lib%s.so" % name
    return ctypes.CDLL(path)


class _Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", _Rect), ("geometry", _Rect)]


class _PropertyNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24),
                ("damage", _DamageNotify), ("property", _PropertyNotify)]


class ScreenDamage:
    """The damage of the whole screen of `display`, read by a thread of its
    own into a list of (server ms, x, y, w, h); presses and marks go in the
    same stream as property changes, so their server moments sit in order
    among the drawings."""

    def __init__(self, display):
        self.display = display.encode()
        self.x11 = _lib("X11")
        self.damage_lib = _lib("Xdamage")
        self.xtst = _lib("Xtst")
        x11 = self.x11
        x11.XInitThreads()
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.damage_lib.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                          ctypes.POINTER(ctypes.c_int)]
        self.damage_lib.XDamageCreate.restype = ctypes.c_ulong
        self.damage_lib.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.drawn = []  # (server ms, x, y, w, h)
        self.marks = {}  # mark number -> server ms
        self._lock = threading.Lock()
        self._stop = False
        self._marks_sent = 0

    def __enter__(self):
        x11 = self.x11
        # The watching connection: the screen's damage and the marker
        # window's property changes, read by the thread.
        self.watch = x11.XOpenDisplay(self.display)
        # The pressing connection, used by the caller's thread only.
        self.press = x11.XOpenDisplay(self.display)
        if not self.watch or not self.press:
            raise RuntimeError("cannot open the display %s" % self.display.decode())
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage_lib.XDamageQueryExtension(self.watch, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no damage extension")
        self.damage_event = base.value  # XDamageNotify is the first event
        root = x11.XDefaultRootWindow(self.watch)
        self.marker = x11.XCreateSimpleWindow(self.watch, root, 0, 0, 1, 1, 0, 0, 0)  # never mapped
        x11.XSelectInput(self.watch, self.marker, _PROPERTY_CHANGE_MASK)
        self.damage = self.damage_lib.XDamageCreate(self.watch, root, _REPORT_RAW_RECTANGLES)
        self.atom = x11.XInternAtom(self.press, b"BENCH_MARK", 0)
        x11.XSync(self.watch, 0)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self._stop = True
        self.thread.join(5)
        self.x11.XCloseDisplay(self.press)
        self.x11.XCloseDisplay(self.watch)
        return False

    def _read(self):
        x11 = self.x11
        fd = x11.XConnectionNumber(self.watch)
        event = _Event()
        while not self._stop:
            while x11.XPending(self.watch):
                x11.XNextEvent(self.watch, ctypes.byref(event))
                if event.type == self.damage_event:
                    d = event.damage
                    with self._lock:
                        self.drawn.append((d.timestamp, d.area.x, d.area.y, d.area.width, d.area.height))
                elif event.type == _PROPERTY_NOTIFY and event.property.window == self.marker:
                    with self._lock:
                        self.marks[len(self.marks) + 1] = event.property.time
            select.select([fd], [], [], 0.05)

    def _mark(self):
        """Queues a property change whose server moment becomes the next
        mark; returns its number."""
        self._marks_sent += 1
        value = ctypes.c_long(self._marks_sent)
        self.x11.XChangeProperty(self.press, self.marker, self.atom, _XA_INTEGER, 32, _PROP_MODE_REPLACE,
                                 ctypes.byref(value), 1)
        return self._marks_sent

    def mark_time(self, number, deadline=10):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            with self._lock:
                if number in self.marks:
                    return self.marks[number]
            time.sleep(0.01)
        raise RuntimeError("the X server did not report mark %d" % number)

    def now(self):
        """The server's clock now, in ms."""
        number = self._mark()
        self.x11.XSync(self.press, 0)
        return self.mark_time(number)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.press, -1, int(x), int(y), _CURRENT_TIME)
        self.x11.XSync(self.press, 0)

    def click(self, x, y, away=None):
        """A press of the first button at (x, y), held as a hand holds it
        and released (the pointer moved there first and let rest), then,
        with `away`, the pointer moved to that point, off every window, so
        that no tool tip or highlight comes up where it rested. Returns the
        server's moment of the release."""
        self.move(x, y)
        time.sleep(_REST_SECONDS)
        self.xtst.XTestFakeButtonEvent(self.press, 1, 1, _CURRENT_TIME)
        self.x11.XSync(self.press, 0)
        time.sleep(_PRESS_SECONDS)
        number = self._mark()
        self.xtst.XTestFakeButtonEvent(self.press, 1, 0, _CURRENT_TIME)
        if away:
            self.xtst.XTestFakeMotionEvent(self.press, -1, int(away[0]), int(away[1]), _CURRENT_TIME)
        self.x11.XSync(self.press, 0)
        return self.mark_time(number)

    def drawings(self, rect=None, after=0):
        """The damage reports since `after` (server ms) that meet `rect`
        (a dict with x, y, w, h), in order."""
        with self._lock:
            found = [d for d in self.drawn if d[0] >= after]
        if rect is None:
            return found
        x, y, w, h = rect["x"], rect["y"], rect["w"], rect["h"]
        return [d for d in found if d[1] < x + w and x < d[1] + d[3] and d[2] < y + h and y < d[2] + d[4]]

    def settled(self, rect, after, quiet_ms):
        """The server moment of the last drawing in `rect` since `after`
        once nothing was drawn there for `quiet_ms` by the server's clock;
        None while it is still drawing (or drew nothing yet)."""
        found = self.drawings(rect, after)
        if not found:
            return None
        last = found[-1][0]
        return last if self.now() - last >= quiet_ms else None
