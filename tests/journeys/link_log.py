#!/usr/bin/env python3
"""Tracing the link: Shift held while the program starts writes every frame
to the link log ("SerialLog.txt" in the folder the program was started in)
and opens the "debug" window with the model name last read from the
stereo, its log empty; Ctrl held starts the log afresh and also shows it in
the window."""
import os
import re

from journey import Journey, check, run

FRAME = re.compile(r"^(?:[0-9A-F]{2})+$")
MODEL_REQUEST = "040060C06A"  # the main unit asked for its model name


def log_edit(j, window):
    """The debug window's log: the edit above its buttons."""
    edits = [w for w in j.children(window) if w.get("class") == "plat::Edit"]
    return max(edits, key=lambda w: w["h"]) if edits else {}


def start_holding(j, key, folder):
    """Starts the program in `folder` with `key` held down, as the user
    does, and lets go once it has connected."""
    j.xdo("keydown", key)
    try:
        j.start_program(cwd=folder)
        j.wait_log(r"^started:", "the program to connect to the stereo", 90)
    finally:
        j.xdo("keyup", key)
    j.wait(lambda: j.window(cls="CQuendayView"), "the main bar to show")


def main():
    with Journey("link_log") as j:
        folder = os.path.join(j.home, "started-here")
        os.makedirs(folder, exist_ok=True)
        log = os.path.join(folder, "SerialLog.txt")
        j.start_display()
        j.start_stereo()

        start_holding(j, "shift", folder)
        j.wait(lambda: os.path.exists(log) and MODEL_REQUEST in open(log).read(), "the frames in the link log")
        lines = open(log, newline="").read().split("\r\n")
        check(all(FRAME.match(line) or line.startswith("##") for line in lines if line),
              f"the log holds frames in hexadecimal, one a line: {lines[:5]}")
        # The window shows the model name, and its log stays empty.
        window = j.wait_window(title="debug")
        j.wait_text("HXR-K704VT", window)
        log_box = log_edit(j, window)
        check(log_box and not log_box.get("texts"), f"at level 1 the window's log stays empty: {log_box}")
        j.shot("level 1")
        j.quit_program()

        with open(log, "a") as f:
            f.write("left from the run before\r\n")
        start_holding(j, "ctrl", folder)
        window = j.wait_window(title="debug")
        j.wait_text("HXR-K704VT", window)

        def frames_shown():
            # (A line longer than the box wraps onto the next.)
            logged = set(open(log, newline="").read().split("\r\n"))
            shown = [t["t"] for t in log_edit(j, window).get("texts", [])]
            return len([t for t in shown if FRAME.match(t) and t in logged]) >= 3
        j.wait(frames_shown, "the debug window to show the frames of the link log")
        check("left from the run before" not in open(log).read(), "a new start empties the link log")
        check(not os.path.exists(os.path.join(j.home, "data", "SerialLog.txt")), "no link log in the data folder")
        j.shot("debug window")
        j.quit_program()


run(main)
