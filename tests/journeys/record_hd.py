#!/usr/bin/env python3
"""Open the recording window of a stereo without an MD deck, as a user does
before recording a CD into the hard-disk unit: the window lists the CD's
tracks on the left, and on the right the unit's albums in its tree, each by
its whole name ("ALBUM1", not "ALBUM"); the CD side's time-mode arrow shows
whole beside the separator before the strip."""
import os

from journey import SOURCE, Journey, check, run, covered_columns

HD_RECORDER = os.path.join(SOURCE, "sim", "profiles", "hd-recorder.txt")
SEPARATOR = (204, 204, 204)  # the flat grey between the panes and the strip


def main():
    with Journey("record_hd", config=HD_RECORDER) as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("Rec window")
        view = j.wait_window(cls="CDubbingView")
        j.wait_text("Opening Light", view)
        middle = view["x"] + view["w"] // 2
        albums = j.wait(lambda: [t for t in j.texts(view) if t["x"] > middle and t["t"].startswith("ALBUM")
                                 and t["t"][5:].isdigit()], "the hard disk's albums in the tree")
        j.shot("recording window on the hard disk")
        cut = [t["t"] for t in albums if t["clip"] or t.get("over")]
        check(not cut, f"the tree cuts its albums' names: {cut}")

        # The CD side's time-mode arrow: no column of it is the separator.
        arrow = next(t for t in j.tips(view) if t["t"].startswith("Time display mode selector") and t["x"] < middle)
        hidden = covered_columns(j, arrow, SEPARATOR, "time-mode arrow")
        check(not hidden, f"the separator covers {len(hidden)} of the time-mode arrow's {arrow['w']} columns")
        j.quit_program()


run(main)
