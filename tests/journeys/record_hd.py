#!/usr/bin/env python3
"""Record a CD into the hard-disk unit of a stereo without an MD deck, as a
user does: the recording window lists the CD's tracks on the left, and on
the right the unit's albums in its tree, each by its whole name ("ALBUM1",
not "ALBUM"); the CD side's time-mode arrow shows whole beside the
separator before the strip. The CD's four tracks dragged onto an empty
album show registered, REC records them (the unit's digital input losing
its signal meanwhile is told), and the unit's new album holds them with
their titles."""
import json
import os

from journey import SOURCE, Journey, check, run, covered_columns

HD_RECORDER = os.path.join(SOURCE, "sim", "profiles", "hd-recorder.txt")
SEPARATOR = (204, 204, 204)  # the flat grey between the panes and the strip


def main():
    with Journey("record_hd", config=HD_RECORDER, sim_speed=4) as j:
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

        record_into_an_empty_album(j, view)
        j.quit_program()


TRACKS = ["Opening Light", "Grey Morning", "Rope and Canvas", "Low Water"]


def hd(j):
    return json.loads(j.sim("hd"))


def record_into_an_empty_album(j, view):
    """ALBUM3, which holds nothing yet; the CD's tracks 01 to 04 (a click
    and a Shift+click on their numbers) dragged onto it; REC."""
    check(all(a["n"] != 3 for a in hd(j)["albums"]), f"the unit has no album 3 yet: {hd(j)}")
    middle = view["x"] + view["w"] // 2
    album = j.wait(lambda: next((t for t in j.texts(view) if t["t"] == "ALBUM3" and t["x"] > middle), None),
                   "ALBUM3 in the hard disk's tree")
    j.click(*j.centre(album))
    j.wait_text("HD003", view)
    first, last = j.find_text("01", view), j.find_text("04", view)
    j.click(first["x"] + 3, first["y"] + 5)
    j.xdo("keydown", "shift")
    j.click(last["x"] + 3, last["y"] + 5)
    j.xdo("keyup", "shift")
    list_left = j.find_text("HD003", view)["x"]
    j.drag(first["x"] + 3, first["y"] + 5, list_left + 80, first["y"] + 40)
    for title in TRACKS:
        j.wait(lambda: any(t["t"] == title and t["x"] > middle for t in j.texts(view)),
               f"{title!r} registered on the album's side")
    j.shot("registered on an empty album")
    j.click_tip("REC button", view)
    j.wait(lambda: hd(j)["state"] in (21, 22), "the unit to record")
    j.shot("recording into the album")
    digital_input_unlocked(j)
    recorded = j.wait(lambda: next((a for a in hd(j)["albums"] if a["n"] == 3 and len(a["tracks"]) == 4
                                    and hd(j)["state"] == 16), None), "the unit to end the recording in album 3", 120)
    titles = [t["title"] for t in recorded["tracks"]]
    check(titles == TRACKS, f"album 3 holds the CD's tracks with their titles: {titles}")
    # The window follows: the CD stopped, the bar no longer counts its time.
    bar = j.window(cls="CQuendayView")
    j.wait(lambda: j.find_text("004 - Low Water", bar) is None, "the bar to leave the CD's last track")
    j.shot("recorded into the album")


NO_SIGNAL = "Cannot confirm digital input signal. Check cable connection."


def digital_input_unlocked(j):
    """The unit's digital input loses its signal while it records: the
    program says so; the signal back, the recording goes on."""
    j.sim("hd digital unlocked")
    j.wait(lambda: any(w["t"] == NO_SIGNAL for w in j.widgets("label")), f"the message {NO_SIGNAL!r}")
    j.shot("told the digital input has no signal")
    j.answer_message(text=NO_SIGNAL)
    j.sim("hd digital ok")


run(main)
