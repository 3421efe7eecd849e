#!/usr/bin/env python3
"""The program ended while the clip editor is open: a picture taken into the
stock and a mark laid while the track plays, then Ctrl+C with the editor on
the screen. The clip folder keeps the mark and the stock, and after a start
again the editor shows both."""
import os

from clips import (PROFILE, add_pictures, clip_folder, elapsed, make_pictures, on_screen, plate_times, stock,
                   wait_elapsed)
from journey import Journey, check, run


def read(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def open_editor(j):
    """The clip editor of the MD's first track, from the MD window."""
    md = j.open_source_window("MD window")
    j.click_text("Alpha", md)
    j.click_tip("CLIP Editor")
    editor = j.wait_window(cls="CClipWin")
    j.wait_window(cls="CClipViewerWin")
    j.wait_text("Track Time    : 001':20\"", editor)
    return editor


def main():
    with Journey("clip_quit", config=PROFILE) as j:
        pictures = os.path.join(j.work, "pictures")
        make_pictures(pictures)
        j.start()
        editor = open_editor(j)

        add_pictures(j, pictures, ["red.jpg"])
        j.wait(lambda: stock(j, editor) == ["red.jpg"], "the picture in the stock")
        j.click_tip("Play button", window=editor)
        wait_elapsed(j, editor, 2)
        j.click_tip("Add Mark button")
        marks = j.wait(lambda: plate_times(j, editor), "the mark's plate")
        check(len(marks) == 1 and marks[0] <= elapsed(j, editor), f"one mark, laid while playing: {marks}")
        j.click_tip("Stop button", window=editor)
        j.wait(lambda: j.stereo_state()["md_a"]["state"] == 16, "the MD to stop")
        j.shot("mark laid, editor open")

        # Ended with the editor still on the screen.
        check(on_screen(j, "Clip Window"), "the editor is open when the program ends")
        j.quit_program()
        folder = clip_folder(j)
        clips = read(os.path.join(folder, "CLIPDB.inf"))
        check(f"CLIP NUM:1\r\nCLIP TIME:{marks[0]}\r\nBMP Record No.-1\r\n" in clips,
              f"the clip database keeps the mark at {marks[0]} s: {clips!r}")
        register = read(os.path.join(folder, "CLIPBMPTEMPDB.inf"))
        check("red.jpg.bmp" in register, f"the stock register keeps the picture: {register!r}")

        # Started again, the editor shows the mark and the stock.
        j.start_program()
        j.wait_log(r"^started:", "the program to connect again", 90)
        j.wait_window(cls="CQuendayView")
        editor = open_editor(j)
        j.wait(lambda: plate_times(j, editor) == marks, "the kept mark's plate")
        j.wait(lambda: stock(j, editor) == ["red.jpg"], "the kept picture in the stock")
        j.shot("mark and stock after a start again")
        j.quit_program()


run(main)
