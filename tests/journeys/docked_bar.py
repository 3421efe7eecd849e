#!/usr/bin/env python3
"""Maximise the source window, with the skin's button and with the window
manager's own maximise, and still see the docked bar above it, whole, with
the window's contents filling the window."""
import ctypes
import subprocess

from journey import Journey, check, run


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def wm_maximise(display, window):
    """Asks the window manager to maximise a window, as its window menu
    does: a _NET_WM_STATE message to the root window."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    check(dpy, f"cannot open the display {display}")
    atom = lambda name: x11.XInternAtom(dpy, name.encode(), 0)
    event = _ClientMessage(type=33, send_event=1, window=window, message_type=atom("_NET_WM_STATE"), format=32)
    event.data[0] = 1  # add
    event.data[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT")
    event.data[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ")
    event.data[3] = 1  # from an application
    substructure = (1 << 19) | (1 << 20)
    x11.XSendEvent(dpy, x11.XDefaultRootWindow(dpy), 0, substructure, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def overlap(a, b):
    return a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"] and a["y"] < b["y"] + b["h"] and b["y"] < a["y"] + a["h"]


def bar_visible(j, frame):
    """The bar is listed with its texts and no source window lies over it."""
    bar = j.window(cls="CQuendayView")
    window = j.current(frame)
    if bar is None or window is None:
        return False
    return not overlap(bar, window) and j.find_text("Salt Air Sketches", bar) is not None


def contents_fill(j, frame):
    """The pane follows the window's size: its lowest label sits near the
    window's bottom edge."""
    window = j.current(frame)
    repeat = j.find_text("Repeat OFF", j.window(cls="CPCMListView"))
    return window is not None and repeat is not None and repeat["y"] > window["y"] + window["h"] - 80


def main():
    with Journey("docked_bar") as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("CD window")
        frame = j.wait_window(cls="CDiscWinBase", title="Sub Window")
        j.wait_text("Opening Light", j.window(cls="CPCMListView"))
        j.shot("source window")

        # The skin's maximise button: the window fills the work area, which
        # leaves the bar's strip out.
        j.click_tip("Maximize button")
        j.wait(lambda: j.current(frame)["w"] > 1000, "the source window to fill the screen")
        j.wait(lambda: bar_visible(j, frame), "the bar to stay visible beside the maximised window")
        j.wait(lambda: contents_fill(j, frame), "the window's contents to fill it")
        j.shot("maximised by its button")
        j.click_tip("Normal display button")
        j.wait(lambda: j.current(frame)["w"] < 500, "the source window to come back")

        # The window manager's maximise (as its window menu or a key does).
        wid = subprocess.run(["xdotool", "search", "--name", "^Sub Window$"], env=j._env(), capture_output=True,
                             text=True).stdout.split()
        check(wid, "the window manager knows the source window")
        wm_maximise(j.display, int(wid[0]))
        j.wait(lambda: j.current(frame)["h"] > 800, "the window manager to maximise the source window")
        j.wait(lambda: bar_visible(j, frame), "the bar to stay visible beside the maximised window")
        j.wait(lambda: contents_fill(j, frame), "the window's contents to fill it")
        j.shot("maximised by the window manager")
        j.quit_program()


run(main)
