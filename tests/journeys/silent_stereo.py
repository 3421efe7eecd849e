#!/usr/bin/env python3
"""The stereo falls silent while the program sits idle. Nothing goes to the
stereo at rest, so nothing can notice it then; the user's first key, Play
on the bar, is told within a request's time-out and its resend ("Equipment
does not respond. Check connection."), not lost. Once the stereo answers
again, Retry connects and the bar's keys reach it: Stop stops the CD that
the silent stereo was playing all along. A title typed in the MD window and
stored as the stereo falls silent is told by one box, the lost link's, and
none is left once Retry connects again."""
import time

from journey import Journey, check, run

# A request's time-out and its one resend, and room for a busy desktop.
TOLD_WITHIN = 20 + 10


LOST = "Equipment does not respond. Check connection."
# The device's own word for a request the lost link cut short.
CUT_SHORT = "Communication error occurred."
# The deck's words for a request the silent stereo left unanswered.
UNANSWERED = ("No response from disc device.", CUT_SHORT)


def title_typed_as_the_stereo_falls_silent(j):
    """A title typed in the MD window and stored with Return as the stereo
    falls silent: one box tells it, the lost link's; once Retry connects
    again and the list is read from the deck, a title the deck did not take
    is told once, by the deck's word, and one it took is not."""
    md = j.open_source_window("MD window")
    title = j.wait_text("Early Start", md)
    j.click(*j.centre(title))
    j.wait(lambda: any("Edit" in (w.get("class") or "") for w in j.children(md)), "the title's edit box")
    j.type("Early Light")
    j.sim("fault drop")
    j.key("Return")
    j.wait(lambda: j.message_text() == LOST, "the lost link's box", TOLD_WITHIN)
    labels = [w["t"] for w in j.widgets("label") if w["t"]]
    j.shot("title typed as the stereo fell silent")
    check(CUT_SHORT not in labels, f"one box for one fault: {labels}")
    j.sim("clear")
    try:
        j.answer_message("Retry", text=LOST)
    except AssertionError:
        check(j.message_text() is None, f"the question stays: {j.message_text()!r}")
    j.wait(lambda: j.find_text("Early Start", md) or j.find_text("Early Light", md), "the MD list read again")
    j.wait_log(r"^link lost: \d+ of \d+ failed changes told", "the failed changes weighed")
    if "Early Light" in [t["title"] for t in j.md("a")["disc"]["tracks"]]:
        labels = [w["t"] for w in j.widgets("label") if w["t"]]
        check(labels == [], f"a title the deck took is not told as failed: {labels}")
    else:
        told = j.wait(lambda: j.message_text(), "the word that the title was not stored")
        check(told in UNANSWERED, f"the deck's word for the title not stored: {told!r}")
        j.shot("title not stored told")
        j.answer_message("OK", text=told)
        labels = [w["t"] for w in j.widgets("label") if w["t"]]
        check(labels == [], f"told once: {labels}")
    j.shot("title box gone after Retry")


def main():
    with Journey("silent_stereo") as j:
        j.start()
        bar = j.window(cls="CQuendayView")
        j.wait_text("Salt Air Sketches", bar)
        check(j.stereo_state()["cd"]["state"] == 0x10, "the CD stands stopped before the key")
        j.sim("fault drop")  # from now on nothing the stereo sends arrives
        j.shot("silent at rest")

        pressed = time.monotonic()
        j.click_tip("Play button", bar)
        j.wait(lambda: j.stereo_state()["cd"]["state"] == 0x11, "the silent stereo's CD to take the key")
        told = j.wait(lambda: j.message_text(), "the program to tell that the stereo does not answer",
                      TOLD_WITHIN)
        took = time.monotonic() - pressed
        check(told == "Equipment does not respond. Check connection.", f"the box says the stereo is lost: {told!r}")
        print(f"the first key into the silent stereo was told after {took:.1f} s")
        j.shot("told")

        j.sim("clear")  # the stereo answers again
        # Retry; the program, trying the stereo again while it asks, may
        # have connected by itself first, and the question is then gone.
        try:
            j.answer_message("Retry", text=told)
        except AssertionError:
            check(j.message_text() is None, f"the question stays: {j.message_text()!r}")
        j.wait_log(r"^link lost: connected again", "Retry to connect again")
        check(j.message_text() is None, f"no box after Retry: {j.message_text()!r}")
        j.click_tip("Stop button", bar)
        j.wait(lambda: j.stereo_state()["cd"]["state"] == 0x10, "Stop to reach the stereo again")
        j.shot("connected again")
        title_typed_as_the_stereo_falls_silent(j)
        j.quit_program()


run(main)
