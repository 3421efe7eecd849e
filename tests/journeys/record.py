#!/usr/bin/env python3
"""Record CDs to the MD in the recording window: the strip's buttons tell
their names; REC alone holds the MD in recording pause, which the MD's Stop
ends; a whole CD (its name box, ADD, REC), two chosen tracks of another CD,
and a track into an MD group are recorded with their titles."""
import os
import time

from journey import Journey, check, run

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "short-discs.txt")

CD_FUNCTION = 0x02  # the stereo's function code of the CD changer
MD_STOP, MD_RECORD_PAUSE = 16, 22
CD_STOP = 16

# Texts of the panes' shared parts (recording-mode selector, play-mode
# selector) that the source windows' own checks cover; the source tree's
# function names are checked here.
SHARED_PARTS = {"STEREO", "Repeat OFF"}


def open_recording_window(j):
    if not j.find_tip("Rec window"):
        j.show_tool_bar()
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.wait_text("Harbour Lights", view)
    j.wait_text("Alpha", view)
    return view


def side_tip(j, view, name, target):
    """The control named `name` on the MD side (target) or the CD side."""
    middle = view["x"] + view["w"] // 2
    for t in j.tips(view):
        if t["t"].startswith(name) and (t["x"] > middle) == target:
            return t
    raise AssertionError(f"no {name!r} on the {'MD' if target else 'CD'} side")


def side_text(j, view, text, target):
    """The text shown on the MD side (target) or the CD side."""
    middle = view["x"] + view["w"] // 2
    return j.wait(lambda: next((t for t in j.texts(view) if t["t"].strip() == text and (t["x"] > middle) == target),
                               None), f"{text!r} on the {'MD' if target else 'CD'} side")


def md_titles(j):
    return [t["title"] for t in j.md()["disc"]["tracks"]]


def md_rows(j, view):
    """The MD list's rows (number, title) as the window shows them."""
    middle = view["x"] + view["w"] // 2
    rows = {}
    for t in j.texts(view):
        if t["x"] > middle and t["t"].strip().isdigit() and len(t["t"].strip()) == 3:
            n = int(t["t"])
            rows[n] = " ".join(u["t"].strip() for u in j.texts(view)
                               if u["x"] > t["x"] + t["w"] and abs(u["y"] - t["y"]) < 4 and "'" not in u["t"]
                               and u["t"].strip() not in ("LP2", "2Tr", "3Tr"))
    return rows


def add(j, registered):
    """ADD; while the last recording still finishes the program refuses
    ("Cannot register while dubbing is in progress."): OK, and ADD again."""
    refusal = "Cannot register while dubbing is in progress."
    until = time.monotonic() + 90  # the finish is slow on a loaded machine
    while True:
        j.click_tip("Add button")
        j.wait(lambda: registered() or j.message_text() == refusal, "the registration or its refusal")
        if registered():
            return
        j.shot("refused while the last recording finishes")
        j.answer_message("OK")
        if time.monotonic() > until:
            raise AssertionError("ADD was refused for 90 s")


def record(j, view, added, during=None):
    """REC, then the recording runs to its end: the MD holds `added` more
    tracks and the window lists them under their titles. `during(before)`
    acts while it records."""
    before = len(j.md()["disc"]["tracks"])
    j.click_tip("REC button")
    j.wait_md(lambda m: m["state"] != MD_STOP, "the MD to start recording")
    j.shot("recording")
    if during:
        during(before)
    j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + len(added) and m["state"] == MD_STOP,
              "the recording to end", 180)
    m = j.wait_md(lambda m: [t["title"] for t in m["disc"]["tracks"]][before:] == added,
                  f"the new tracks to carry their titles {added}")
    # The window shows the run ended: no row past the disc's tracks.
    j.wait(lambda: max(md_rows(j, view) or [0]) == before + len(added), "the MD list to show the recorded tracks")
    return m


def main():
    with Journey("record", config=PROFILE, sim_speed=2) as j:
        j.start()
        view = open_recording_window(j)
        j.shot("recording window")

        # The strip's buttons tell their names.
        for name, text in [("REC button", "REC button(Ctrl+R)"), ("Add button", "Add button(Ctrl+A)"),
                           ("Undo registration", "Undo registration button(Ctrl+U)"),
                           ("Synchro", "Synchro button (Ctrl+K)"), ("Manual", "Manual button (Ctrl+K)")]:
            check(j.hover_tip(name) == text, f"the tool tip of {name}")
        j.shot("tool tip of MANUAL")

        # REC alone: the MD waits in recording pause for the CD the stereo
        # plays; a second REC starts nothing; the MD's Stop ends it.
        tracks = len(j.md()["disc"]["tracks"])
        j.click_tip("REC button")
        j.wait_md(lambda m: m["state"] == MD_RECORD_PAUSE, "the MD in recording pause")
        j.wait_text(f"{tracks + 1:03d}", view)
        check(j.stereo_state()["function"] == CD_FUNCTION, "the stereo stays on the CD")
        j.shot("REC alone - recording pause")
        j.click_tip("REC button")
        check(j.hover_tip("Synchro").startswith("Synchro"), "the window answers")
        check(j.md()["state"] == MD_RECORD_PAUSE and len(j.md()["disc"]["tracks"]) == tracks,
              "a second REC starts no recording")
        stop = side_tip(j, view, "Stop button", target=True)
        j.click(*j.centre(stop))
        j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")
        j.wait_no_text(f"{tracks + 1:03d}", view)
        check(len(j.md()["disc"]["tracks"]) == tracks, "nothing was recorded")
        check(j.stereo_state()["function"] == CD_FUNCTION, "the stereo is still on the CD")
        check(j.window(cls="CDubbingView"), "the recording window stays open")
        j.shot("the MD stopped")

        # A whole CD: its name box chooses the disc, ADD registers every
        # track, REC records them with their titles.
        j.click_text("CD1", view)
        add(j, lambda: md_rows(j, view).get(tracks + 3) == "Evening Tide")
        j.shot("whole CD registered")
        record(j, view, ["Cast Off", "Gull Song", "Evening Tide"])
        j.shot("whole CD recorded")
        clipped = [t["t"] for t in j.clipped(view) if t["t"].strip() not in SHARED_PARTS]
        check(clipped == [], f"no text of the recording window is cut: {clipped}")


        # Two tracks of CD 2: the disc is played and stopped so that the
        # program reads it, then two tracks are chosen.
        j.click_text("CD2", view)
        j.click(*j.centre(side_tip(j, view, "Play button", target=False)))
        j.wait_text("Second Pocket", view)
        j.click(*j.centre(side_tip(j, view, "Stop button", target=False)))
        j.wait(lambda: j.stereo_state()["cd"]["state"] == CD_STOP, "the CD to stop")
        j.click_text("Second Pocket", view)
        last = j.find_text("Last Pocket", view)
        j.xdo("keydown", "ctrl")
        j.click(*j.centre(last))
        j.xdo("keyup", "ctrl")
        n = len(j.md()["disc"]["tracks"])
        add(j, lambda: md_rows(j, view).get(n + 2) == "Last Pocket")
        j.shot("two tracks registered")
        record(j, view, ["Second Pocket", "Last Pocket"])

        # Into a group: the MD pane shows the groups, a track of "Pair" is
        # chosen, and the new track joins the group.
        mode = side_tip(j, view, "Text display mode selector", target=True)
        j.click(*j.centre(mode))
        j.click_menu("Group Mode")
        j.wait_text("Pair", view)
        number = [t for t in j.texts(view) if t["t"].strip() == "001" and t["x"] > view["x"] + view["w"] // 2][0]
        j.double_click(*j.centre(number))
        j.wait_text("Bravo", view)
        j.shot("group Pair open")
        j.click_text("Bravo", view)
        j.click_text("Third Pocket", view)
        add(j, lambda: len([t for t in j.texts(view) if t["t"].strip() == "Third Pocket"]) == 2)
        before = len(j.md()["disc"]["tracks"])
        j.click_tip("REC button")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 1 and m["state"] == MD_STOP,
                      "the recording into the group to end", 180)
        m = j.wait_md(lambda m: m["disc"]["title"].startswith("0;Bench Disc//1-3;Pair//"),
                      "the track to join the group")
        check([t["title"] for t in m["disc"]["tracks"]][:3] == ["Alpha", "Bravo", "Third Pocket"],
              f"the recorded track follows Bravo in the group: {md_titles(j)}")
        j.wait_text("3Tr", view)
        j.shot("recorded into the group")

        # The first CD again, and the line stalls in the middle: once the
        # first new track nears its end, every byte the stereo sends is lost
        # for 15 s of its time (the track changes and disc summaries with
        # them) while it goes on recording. Every track still gets its
        # title, and the window lists them. (The window, maximised, shows
        # every row of the MD, in its list of tracks.)
        width = view["w"]
        j.click_tip("Maximize button")
        view = j.wait(lambda: (lambda v: v if v and v["w"] > width else None)(j.window(cls="CDubbingView")),
                      "the recording window maximised")
        j.click(*j.centre(side_tip(j, view, "Text display mode selector", target=True)))
        j.click_menu("Normal Mode")
        j.wait_no_text("Pair", view)
        def stall(before):
            j.wait_md(lambda m: len(m["disc"]["tracks"]) > before and m["disc"]["tracks"][before]["ms"] >= 9000,
                      "the first new track near its end", 90)
            check(j.sim("fault drop:15000").startswith("fault: drop"), "the line stalls")
            j.shot("line stalled")
        n = len(j.md()["disc"]["tracks"])
        # An MD track outside the group (the new ones join none), then the
        # first CD's tracks: two chosen together, the third after them.
        j.click(*j.centre(side_text(j, view, "Last Pocket", target=True)))
        j.click_text("CD1", view)
        j.click(*j.centre(side_text(j, view, "Cast Off", target=False)))
        j.xdo("keydown", "ctrl")
        j.click(*j.centre(side_text(j, view, "Gull Song", target=False)))
        j.xdo("keyup", "ctrl")
        add(j, lambda: md_rows(j, view).get(n + 2) == "Gull Song")
        j.click(*j.centre(side_text(j, view, "Evening Tide", target=False)))
        add(j, lambda: md_rows(j, view).get(n + 3) == "Evening Tide")
        record(j, view, ["Cast Off", "Gull Song", "Evening Tide"], during=stall)
        j.wait(lambda: [md_rows(j, view).get(n + i) for i in (1, 2, 3)] == ["Cast Off", "Gull Song", "Evening Tide"],
               "the window to list the recorded tracks under their titles")
        check(j.message_text() is None, f"no end report: every title was written ({j.message_text()!r})")
        j.shot("recorded across the stall")
        j.quit_program()


if __name__ == "__main__":
    run(main)
