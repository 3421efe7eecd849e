#!/usr/bin/env python3
"""Name a CD's tracks by typing, in the CD window: a press on a track's
title opens its box, Return stores what was typed and moves to the next
track. An e typed with a combining accent is stored as one e-acute; a title
in a script the code page lacks (Hebrew) is stored as "?" and the user is
told so once; a title typed past the box's 255 characters is stored cut,
and the user is told that too."""
from journey import Journey, check, run

LIMIT_TEXT = "The number of input characters exceeded the upper limit (255)."
LOST_TEXT = 'This title holds characters that cannot be stored. They were stored as "?".'
COMBINING_ACUTE = "\u0301"
HEBREW = "\u05e9\u05dc\u05d5\u05dd"


def edit_title(j, window, shown, typed):
    """Opens the box of the track showing `shown`, replaces its text with
    `typed` and stores it with Return."""
    j.click(*j.centre(j.wait(lambda: j.find_text(shown, window), f"the title {shown!r}")))
    j.wait(lambda: any(w["focus"] and w["texts"] and w["texts"][0]["t"] == shown for w in j.windows(cls="CTitleEdit")),
           "the title's box to open")
    j.key("ctrl+a")
    j.type(typed)
    j.key("Return")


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
        j.quit_program()


run(main)
