#!/usr/bin/env python3
"""Name a CD's tracks by typing, in the CD window: a press on a track's
title opens its box, Return stores what was typed and moves to the next
track. An e typed with a combining accent is stored as one e-acute; a title
in a script the code page lacks (Hebrew) is stored as "?" and the user is
told so once; a title typed past the box's 255 characters is stored cut,
and the user is told that too. Escape in a box closes it and keeps the
title that was there, in a track and in the disc title; Return in the disc
title stores it, on the bar as well, and both stay so at the next start."""
from journey import Journey, check, run

LIMIT_TEXT = "The number of input characters exceeded the upper limit (255)."
LOST_TEXT = 'This title holds characters that cannot be stored. They were stored as "?".'
COMBINING_ACUTE = "\u0301"
HEBREW = "\u05e9\u05dc\u05d5\u05dd"
DISC_TITLE = "Salt Air Sketches"
NEW_DISC_TITLE = "Salt Air Songs"


def type_title(j, window, shown, typed):
    """Opens the box of the title showing `shown` and replaces its text with
    `typed`, leaving the box open."""
    j.click(*j.centre(j.wait(lambda: j.find_text(shown, window), f"the title {shown!r}")))
    j.wait(lambda: any(w["focus"] and w["texts"] and w["texts"][0]["t"] == shown for w in j.windows(cls="CTitleEdit")),
           "the title's box to open")
    j.key("ctrl+a")
    j.type(typed)


def edit_title(j, window, shown, typed):
    """Opens the box of the title showing `shown`, replaces its text with
    `typed` and stores it with Return."""
    type_title(j, window, shown, typed)
    j.key("Return")


def no_box(j):
    j.wait(lambda: not j.windows(cls="CTitleEdit"), "every title box to close")


def told(j, text):
    j.wait(lambda: j.message_text() == text, f"the message {text!r}")
    j.shot(f"told {text[:20]}")
    j.answer_message(text=text)


def main():
    with Journey("titles") as j:
        j.start()
        # The keyboard has the Hebrew letters and the combining accent, as
        # the user's does.
        j.keep_keys(COMBINING_ACUTE + HEBREW)
        j.show_tool_bar()
        j.click_tip("CD window")
        cd = j.wait_window(cls="CPCMListView")
        j.wait_text("Opening Light", cd)
        j.shot("cd window")

        # A combining accent composes with the letter before it.
        edit_title(j, cd, "Opening Light", "Cafe" + COMBINING_ACUTE + " Lights")
        j.key("Escape")  # the box moved on to the next track: leave it
        j.wait_text("Caf\u00e9 Lights", cd)
        check(j.message_text() is None, f"nothing to tell: {j.message_text()!r}")
        j.shot("composed")

        # Hebrew has no place in the code page: stored as "?", told once.
        edit_title(j, cd, "Grey Morning", HEBREW)
        told(j, LOST_TEXT)
        j.key("Escape")
        j.wait_text("????", cd)
        j.shot("another script")

        # Past the box's limit: the first 255 characters, and a word.
        edit_title(j, cd, "Rope and Canvas", "r" * 300)
        told(j, LIMIT_TEXT)
        j.key("Escape")
        j.wait(lambda: any(t["t"].startswith("rrrr") for t in j.texts(cd)), "the long title")
        j.shot("past the limit")

        # Escape in a track's box: the box closes, the title stays.
        type_title(j, cd, "Lantern Street", "Harbour Lanterns")
        j.shot("track title typed")
        j.key("Escape")
        no_box(j)
        j.wait_text("Lantern Street", cd)
        check(j.find_text("Harbour Lanterns") is None, "Escape kept the track's title")
        j.shot("track title escaped")

        # The same in the disc title.
        type_title(j, cd, DISC_TITLE, "Salt Air Sketchbook")
        j.key("Escape")
        no_box(j)
        j.wait_text(DISC_TITLE, cd)
        check(j.find_text("Salt Air Sketchbook") is None, "Escape kept the disc title")
        j.shot("disc title escaped")

        # Return in the disc title stores it: the window and the bar show it.
        edit_title(j, cd, DISC_TITLE, NEW_DISC_TITLE)
        no_box(j)
        j.wait_text(NEW_DISC_TITLE, cd)
        j.wait_text(NEW_DISC_TITLE, j.window(cls="CQuendayView"))
        check(j.find_text(DISC_TITLE) is None, "the old disc title is gone")
        j.shot("disc title stored")

        # At the next start: the titles stored with Return, none escaped.
        j.restart_program()
        j.open_source_window("CD window")
        cd = j.wait_window(cls="CPCMListView")
        j.wait_text(NEW_DISC_TITLE, cd)
        j.wait_text("Lantern Street", cd)
        j.wait_text("Caf\u00e9 Lights", cd)
        for escaped in ("Harbour Lanterns", "Salt Air Sketchbook", DISC_TITLE):
            check(j.find_text(escaped) is None, f"{escaped!r} was not stored")
        j.shot("titles at the next start")
        j.quit_program()


run(main)
