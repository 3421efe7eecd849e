#!/usr/bin/env python3
"""Play the CD in the PC's drive as the run command's PC CD setup offers it
(a system headed by its MD deck, the emulated CD-ROM drive with a CD-TEXT
disc): the bar's PCCD button opens the window with the disc's titles, the
name "PCCD" shows whole, a double click plays a track and the bar follows
its track and time; holding the window's fast-forward button winds on and
letting it go plays on from there at the normal pace; the bar's stop ends
it. The disc's second track dubbed to the MD from the recording window:
its MD row never falls behind the MD's Elapsed Time, and once the MD has
stopped no row shows the recording colour. The disc's last track dubbed: the
MD gets it under its title, and the PC CD stands still after the run
(stopped, or paused on the track, its time not running), and its window's
Play plays it again. A manual recording (MANUAL, REC, the MD's Pause)
records a new track after the MD's last, without a word, its row's time
growing."""
import os
import re
import time

from journey import SOURCE, Journey, check, run
from record import animation_shown, md_times, rows_in_recording_colour, seconds_of

PROFILE = os.path.join(SOURCE, "sim", "profiles", "pc-cd.txt")
# Three tracks of 40 s: room for the wind, and a short dub of the last one.
DISC = ["--cd-disc", "3:40"]
MD_STOP, MD_RECORD, MD_RECORD_PAUSE = 16, 21, 22


def main():
    # The drive plays through the real output path into a sound server of
    # the journey's own.
    with Journey("pccd", config=PROFILE, cd_drive=True, sound=True, sim_args=DISC) as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("PCCD window")
        sw = j.wait_window(cls="CDiscWinBase", title="Sub Window")
        j.wait(lambda: len([r for r in j.rows(sw) if r and r[0] == "01"]) == 1, "the PC CD's first track row")
        name = j.wait_text("PCCD", sw)
        check(not name["clip"], "the name box shows PCCD whole")
        check(j.clipped(sw) == [], f"texts cut in the PC CD window: {[t['t'] for t in j.clipped(sw)]}")
        rows = j.rows(sw)
        second = next((r for r in rows if r and r[0] == "02"), None)
        check(second is not None and len(second) >= 2 and second[1], f"the second track has a title: {rows}")
        j.shot("pc cd window")

        # A double click plays the second track; the bar follows it.
        j.click_text("02", sw, count=2)
        bar = j.window(cls="CQuendayView")
        track = j.wait_text("002 - ", bar, exact=False)
        check(second[1].rstrip(".")[:8] in track["t"], f"the bar shows the track's title: {track['t']!r}")
        first_time = j.wait(lambda: next((t["t"] for t in j.texts(bar) if "'" in t["t"] and '"' in t["t"]
                                          and not t["t"].startswith("-")), None), "the bar's time")
        j.wait(lambda: any("'" in t["t"] and t["t"] != first_time for t in j.texts(bar)
                           if '"' in t["t"] and not t["t"].startswith("-")), "the bar's time to run")
        j.shot("playing")

        # Fast forward held: the time races on. Let go: it plays on from
        # there, a second of the track to a second of the clock.
        def seconds():
            for t in j.texts(bar):
                m = re.search(r"(\d+)'(\d+)\"", t["t"])
                if m and not t["t"].startswith("-"):
                    return int(m.group(1)) * 60 + int(m.group(2))
            return None

        start = j.wait(seconds, "the bar's time")
        ff = j.wait(lambda: j.find_tip("Fast-forward button", sw), "the window's fast-forward button")
        j.xdo("mousemove", "--sync", *j.centre(ff))
        j.xdo("mousedown", 1)
        j.wait(lambda: (seconds() or 0) >= start + 10, "the time to race on while fast forward is held")
        j.shot("fast forward held")
        j.xdo("mouseup", 1)
        # The time the screen shows first may still be the wind's last
        # step: the pace is taken from the first second it counts after.
        shown = j.wait(seconds, "the bar's time")
        released = j.wait(lambda: (lambda s: s if s is not None and s != shown else None)(seconds()),
                          "the time to run on after fast forward is let go")
        began = time.monotonic()
        reached = j.wait(lambda: (lambda s: s if s is not None and s >= released + 3 else None)(seconds()),
                         "the time to run on after fast forward is let go")
        took = time.monotonic() - began
        check(took >= 2, f"the track plays at its pace after the wind: {reached - released} s in {took:.1f} s")
        j.shot("played on after fast forward")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text(track["t"], bar)
        j.shot("stopped")
        dub_the_middle_track(j)
        dub_the_last_track(j, bar, seconds)
        manual_recording(j)
        j.quit_program()


def md_elapsed(j, view):
    """The seconds the MD side's time display shows (its Elapsed Time while
    the MD records), None when it shows none."""
    middle = view["x"] + view["w"] // 2
    texts = [t for t in j.texts(view) if t["x"] > middle]
    caption = next((t for t in texts if t["t"].strip() == "Elapsed Time"), None)
    if caption is None:
        return None
    shown = [t for t in texts if abs(t["y"] - caption["y"]) < 4 and "'" in t["t"]]
    return seconds_of(shown[0]["t"]) if shown else None


def dub_the_middle_track(j):
    """The recording window, SYNCHRO: the PC CD's second track chosen, ADD
    and REC. While it records, the MD's new row never falls behind the
    MD's Elapsed Time (it shows the registered track's time, not the first
    second the deck gave); once the MD has stopped, no row is drawn in the
    recording colour."""
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.click_tree_node(view, "PC-CD")
    second = j.wait(lambda: next((r for r in j.rows(view) if r and r[0] == "02" and len(r) >= 2), None),
                    "the PC CD's second track in the recording window")
    j.click_text(second[1], view)
    j.click_tip("Synchro button", window=view)
    j.click_tip("Add button", window=view)
    before = len(j.md()["disc"]["tracks"])
    row = before + 1
    j.wait(lambda: any(r and r[0] == f"{row:03d}" for r in j.rows(view)), "the second track registered")
    j.click_tip("REC button", window=view)
    j.wait_md(lambda m: m["state"] != MD_STOP, "the MD to start recording")
    looks = []

    def keeps_up():
        elapsed, shown = md_elapsed(j, view), seconds_of(md_times(j, view).get(row))
        if elapsed is not None and shown is not None and j.md()["state"] == MD_RECORD:
            check(shown >= elapsed, f"the MD row shows {shown} s while Elapsed Time shows {elapsed} s")
            looks.append(elapsed)
        return bool(looks) and looks[-1] >= 12
    j.wait(keeps_up, "the MD's Elapsed Time to run on to 0'12\"", 90)
    check(len(set(looks)) >= 3, f"the row was watched while Elapsed Time ran: {looks}")
    j.shot("dubbing the second track")
    m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == row and m["state"] == MD_STOP,
                  "the dub of the second track to end", 180)
    check(m["disc"]["tracks"][before]["ms"] >= 35000, f"the whole track was recorded: {m['disc']['tracks'][before]}")
    j.wait(lambda: not animation_shown(j, view), "the run to end")
    j.wait(lambda: rows_in_recording_colour(j, view, "after the dub of the second track") == [],
           "no row of the stopped MD in the recording colour", 10)
    j.click_tip("Close button", window=view)
    j.wait_no_window(cls="CDubbingView")


def dub_the_last_track(j, bar, seconds):
    """The recording window, SYNCHRO: the PC CD's last track chosen, ADD
    and REC. The MD gets it; the PC CD then stands still until Play."""
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.click_tree_node(view, "PC-CD")
    last = j.wait(lambda: next((r for r in j.rows(view) if r and r[0] == "03" and len(r) >= 2), None),
                  "the PC CD's last track in the recording window")
    title = last[1]
    j.click_text(title, view)
    j.click_tip("Synchro button", window=view)
    j.click_tip("Add button", window=view)
    before = len(j.md()["disc"]["tracks"])
    j.wait(lambda: any(r and r[0] == f"{before + 1:03d}" for r in j.rows(view)), "the track registered")
    j.shot("last track registered")
    j.click_tip("REC button", window=view)
    j.wait_md(lambda m: m["state"] != MD_STOP, "the MD to start recording")
    j.shot("dubbing the last track")
    m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 1 and m["state"] == MD_STOP,
                  "the dub of the last track to end", 180)
    j.wait_md(lambda m: m["disc"]["tracks"][before]["title"] == title, f"the new track titled {title!r}")
    check(m["disc"]["tracks"][before]["ms"] >= 35000, f"the whole track was recorded: {m['disc']['tracks'][before]}")
    # The run has ended when the strip's recording animation goes.
    j.wait(lambda: not animation_shown(j, view), "the run to end")
    j.click_tip("Close button", window=view)
    j.wait_no_window(cls="CDubbingView")

    # The PC CD stands still: stopped (no time shown) or paused, its time
    # the same after the window has come up again.
    still = seconds()
    j.click_tip("PCCD window")
    sw = j.wait_window(cls="CDiscWinBase", title="Sub Window")
    j.wait(lambda: any(r and r[0] == "03" for r in j.rows(sw)), "the PC CD window's rows")
    j.shot("pc cd after the dub")
    check(seconds() == still, f"the PC CD's time stands still after the dub: {still} then {seconds()}")

    # Play plays: the bar's time runs.
    j.click_tip("Play button", window=sw)
    first = j.wait(lambda: seconds(), "the bar's time after Play")
    j.wait(lambda: (seconds() or 0) > first, "the PC CD's time to run after Play")
    j.shot("playing after the dub")
    j.click_tip("Stop button", window=bar)


def manual_recording(j):
    """The recording window, MANUAL, REC and then the MD pane's Pause: the
    MD heading the system stands ready to record a new track after the
    disc's last and records it, with no word that it would record over a
    track; its new row shows the growing time. The MD's Stop ends it."""
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.click_tree_node(view, "PC-CD")
    j.wait(lambda: any(r and r[0] == "01" for r in j.rows(view)), "the PC CD's tracks in the recording window")
    before = len(j.md()["disc"]["tracks"])
    row = before + 1
    j.click_tip("Manual button", window=view)
    j.click_tip("REC button", window=view)
    j.wait_md(lambda m: m["state"] == MD_RECORD_PAUSE, "the MD in recording pause")
    j.wait(lambda: any(r and r[0] == f"{row:03d}" for r in j.rows(view)), "the new row")
    j.shot("manual recording - recording pause")
    middle = view["x"] + view["w"] // 2
    pause = next(t for t in j.tips(view) if t["t"].startswith("Pause button") and t["x"] > middle)
    j.click(*j.centre(pause))
    j.wait_md(lambda m: m["state"] == MD_RECORD, "the MD to record")
    seen = []

    def records_on():
        check(j.message_text() is None, f"the recording goes on without a word: {j.message_text()!r}")
        check(j.md()["state"] == MD_RECORD, f"the MD records on (state {j.md()['state']})")
        shown = seconds_of(md_times(j, view).get(row))
        if shown is not None:
            seen.append(shown)
        return len(seen) > 1 and seen[-1] >= seen[0] + 4
    j.wait(records_on, "the new row's time to grow while the MD records on", 60)
    j.shot("manual recording")
    stop = next(t for t in j.tips(view) if t["t"].startswith("Stop button") and t["x"] > middle)
    j.click(*j.centre(stop))
    j.wait(lambda: j.message_text() is not None or j.md()["state"] == MD_STOP, "the question or the stop")
    if j.message_text() is not None:
        j.answer_message("OK")
    m = j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")
    check(len(m["disc"]["tracks"]) == row, f"one track recorded: {len(m['disc']['tracks'])} tracks")
    j.click_tip("Close button", window=view)
    j.wait_no_window(cls="CDubbingView")


run(main)
