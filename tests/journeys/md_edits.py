#!/usr/bin/env python3
"""Edit the MD from the MD window, as a user does with the keyboard in each
edit dialog the moment it shows: divide a track playing near its end at a
point moved with the arrow keys (Return on the point does nothing, the deck
stays on the track under the dialog, the point shown moves, the parts have
its lengths and the next track is untouched), undo it, A-B erase a passage, combine two tracks, move a track (typed
number, Enter in it doing nothing and OK moving, also typed as the dialog
opens, and Escape that leaves it), erase
one (the disc's usage bar stays under the time), fade in, fade out (Tab
walks every item of the fade dialog), shift a level, make a group in the
Group Mode (the recording-mode selector stays shown) and release it with
the question's own buttons; then
combine two tracks while the line stalls and the deck's answer is lost;
a divide the silent stereo never makes is told after the lost link's box;
erase the track the list shows next; last, an erase the silent stereo
never does is told after the lost link's box. Each edit is checked on the
simulated disc."""
import os
import re

from journey import Journey, check, pixels, run

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "short-discs.txt")

MD_STOP, MD_PLAY, MD_PAUSE = 16, 17, 18
# The MD window's disc-usage bar under the time: its ground and used part.
BAR_COLOURS = {(0x32, 0x43, 0x95), (0x89, 0xCA, 0x9D)}
# Texts of the panes' shared parts that the source windows' own checks cover.
SHARED_PARTS = {"STEREO", "Repeat OFF"}
LOST = "Equipment does not respond. Check connection."
# The deck's words for a request the silent stereo left unanswered.
UNANSWERED = ("No response from disc device.", "Communication error occurred.")


def tracks(j):
    return j.md()["disc"]["tracks"]


def titles(j):
    return [t["title"] for t in tracks(j)]


def row(j, md, title):
    """The number cell of the MD list's row showing `title` (a press on the
    title itself edits it)."""
    def number():
        shown = j.find_text(title, md)
        if not shown:
            return None
        return next((t for t in j.texts(md) if abs(t["y"] - shown["y"]) < 4 and t["x"] < shown["x"]
                     and t["t"].strip().isdigit()), None)
    return j.wait(number, f"the row of {title!r}")


def choose(j, md, *names):
    """Chooses tracks of the list by their titles (Ctrl adds to the choice)."""
    j.click(*j.centre(row(j, md, names[0])))
    for name in names[1:]:
        j.xdo("keydown", "ctrl")
        j.click(*j.centre(row(j, md, name)))
        j.xdo("keyup", "ctrl")


def play(j, md, title, pause=False):
    """Plays the chosen track (unless it plays already); pauses it when
    asked."""
    n = titles(j).index(title) + 1
    m = j.md()
    if not (m["state"] == MD_PLAY and m["track"] == n):
        if m["state"] != MD_STOP:
            stop(j, md)
        choose(j, md, title)
        j.click_tip("Play button", md)
    j.wait_md(lambda m: m["state"] == MD_PLAY and m["track"] == n, f"the MD to play track {n}")
    if pause:
        j.click_tip("Pause button", md)
        j.wait_md(lambda m: m["state"] == MD_PAUSE, "the MD to pause")


def stop(j, md):
    j.click_tip("Stop button", md)
    j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")


def open_dialog(j, md, button, cls):
    """Presses an edit button; the dialog, as soon as it shows."""
    j.click_tip(button, md)
    return j.wait_window(cls=cls)


def track_field_focused(j, dialog):
    """Waits until the move dialog's track field has the focus, its number
    selected: digits typed before that would go in beside the number on a
    busy machine, where a user would wait to see the field take them."""
    def focused():
        field = next((w for w in j.children(dialog) if w["class"] == "CNumberEdit"), None)
        return field is not None and any(w["focus"] for w in j.children(field))
    j.wait(focused, "the track field to take the keys")


def closed(j, cls):
    j.wait_no_window(cls=cls)


def press_until(j, done, what, tries=6):
    """Enter until `done` holds: a press the dialog does not take while it
    waits for the deck is pressed again, as a user would."""
    for _ in range(tries):
        j.key("Return")
        try:
            j.wait(done, what, deadline=5)
            return
        except AssertionError:
            continue
    raise AssertionError(f"Enter never brought {what}")


def total_shown(j, md):
    """The time the MD window shows beside "Total Time"."""
    total = j.find_text("Total Time", md)
    return next((t["t"] for t in j.texts(md) if total is not None and abs(t["y"] - total["y"]) < 4
                 and t["x"] > total["x"] + total["w"] and "'" in t["t"]), None)


def usage_bar_shown(j, md):
    """Whether a line under the time display is the usage bar (its two
    colours over most of the time part's width)."""
    total = j.find_text("Total Time", md)
    if total is None:
        return False
    window = j.current(md)
    lines = pixels(j.grab(), {"x": window["x"], "y": total["y"] + total["h"], "w": window["w"], "h": 14})
    return any(sum(1 for p in line if p in BAR_COLOURS) > 150 for line in lines)


def click_ok(j, dialog):
    """The dialog's OK (its left button)."""
    buttons = [w for w in j.children(dialog) if w["class"] == "plat::Button" and w["w"] > 20]
    ok = min(buttons, key=lambda w: w["x"])
    j.click(*j.centre(ok))


def check_fit(j, window, what):
    cut = [t["t"] for t in j.clipped(window) if t["t"].strip() not in SHARED_PARTS]
    check(cut == [], f"no text of {what} is cut: {cut}")


def point_shown(j, dialog):
    """The divide point as the dialog shows it: (seconds, frames)."""
    for t in j.texts(dialog):
        m = re.fullmatch(r"(\d+)'(\d\d)\.(\d\d)f", t["t"].strip())
        if m:
            return int(m.group(1)) * 60 + int(m.group(2)), int(m.group(3))
    return None


FRAMES_PER_SECOND = 86  # the MD's sound groups in a second


def divide_on_the_track_shown(j, md, start):
    """Charlie plays on, near its end, when DIVIDE opens: the focus ring is
    on the point shown, where Return divides nothing. The deck holds Charlie
    under the open dialog for longer than the rest of the track (it plays
    the seconds after the point again instead of moving on to Delta); the
    arrow keys move the point a step each, and the dialog shows where the
    deck put it; Tab to OK and Return divide Charlie there: the first part
    is as long as the point shown, the two together as long as Charlie was,
    and Delta after it is untouched."""
    n = titles(j).index("Charlie") + 1
    play(j, md, "Charlie")
    j.wait_md(lambda m: m["track"] == n and m["pos"] >= start[n - 1]["ms"] - 7000, "Charlie near its end", 90)
    dialog = open_dialog(j, md, "DIVIDE button", "CDivideDlg")
    first = j.wait(lambda: point_shown(j, dialog), "the divide point shown")
    j.shot("divide: the focus on the point")
    opened_at = j.stereo_state()["now"]
    j.key("Return")
    rest = start[n - 1]["ms"] - (first[0] * 1000 + first[1] * 1000 // FRAMES_PER_SECOND)
    j.wait(lambda: j.stereo_state()["now"] - opened_at > rest + 4000, "the rest of Charlie to have played", 60)
    m = j.md()
    check(j.window(cls="CDivideDlg") is not None, "Return on the point leaves the dialog open")
    check(m["track"] == n and m["state"] == MD_PLAY and m["rehearsal"] == n,
          f"the deck holds Charlie under the dialog: track {m['track']}, state {m['state']}")
    check(len(m["disc"]["tracks"]) == len(start), "Return on the point divides nothing")
    j.key("Right", "Right", "Right")
    moved = j.wait(lambda: (p := point_shown(j, dialog)) and p != first and
                   p[0] * FRAMES_PER_SECOND + p[1] == first[0] * FRAMES_PER_SECOND + first[1] + 3 and p,
                   "the point shown three steps on")
    j.shot("divide point moved")
    j.key("Tab", "Return")
    closed(j, "CDivideDlg")
    m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == 6, "the track divided")
    got = m["disc"]["tracks"]
    point_ms = (moved[0] * FRAMES_PER_SECOND + moved[1]) * 1000 / FRAMES_PER_SECOND
    check(got[2]["ms"] + got[3]["ms"] == start[2]["ms"], f"Charlie divided in two: {got[2]['ms']} + {got[3]['ms']}")
    check(abs(got[2]["ms"] - point_ms) <= 20, f"the first part ends at the point shown: {got[2]['ms']} ms, {moved}")
    check(got[4]["ms"] == start[3]["ms"], f"Delta is as it was: {got[4]['ms']} ms")


def move_typed_as_it_opens(j, md):
    """A digit typed the moment MOVE is pressed, before the dialog shows,
    replaces the dialog's preset; Escape leaves the disc as it is."""
    order = titles(j)
    choose(j, md, "Echo")
    x, y = j.centre(j.find_tip("MOVE button", md))
    j.xdo("mousemove", x, y, "click", "1", "type", "--delay", "0", "2")
    dialog = j.wait_window(cls="CMoveTrackDlg")

    def field():
        texts = [t["t"].strip() for t in j.texts(dialog)]
        return texts[texts.index("to track") + 1] if "to track" in texts and texts.index("to track") + 1 < len(texts) \
            else None
    shown = j.wait(field, "the Move dialog's number")
    check(shown == "2", f"the digit typed as the dialog opened replaces its preset: {shown!r}")
    j.key("Escape")
    closed(j, "CMoveTrackDlg")
    check(titles(j) == order, f"Escape moves nothing: {titles(j)}")


def fade_tab_walks_every_item(j, md):
    """In the fade dialog Tab goes from the start's time through the end's,
    the three curves and OK: Enter there closes it with the fade set."""
    play(j, md, "Alpha")
    open_dialog(j, md, "FADE IN button", "CFadeInDlg")
    rate = j.wait_window(cls="CRateBar")
    j.wait(lambda: [t["t"] for t in j.texts(rate) if "'" in t["t"]], "the fade's times")
    j.key("Tab", "Tab", "Tab", "Tab", "Tab")
    j.key("Return")
    j.wait_no_window(cls="CFadeInDlg", deadline=15)
    n = titles(j).index("Alpha")
    j.wait_md(lambda m: m["disc"]["tracks"][n]["fade_in"] > 0, "Alpha's fade in", 90)
    stop(j, md)


def group_release_by_its_buttons(j, md, number):
    """The Group Release question shows its OK and CANCEL: CANCEL keeps the
    group, OK releases it, each pressed where a user sees it."""
    def button(dialog, text):
        return next(w for w in j.children(dialog) if w["class"] == "plat::Button" and w["title"] == text)
    j.click(*j.centre(number))
    j.click_tip("Group Release", md)
    dialog = j.wait_window(cls="CChoiceDlg")
    j.wait_text("CANCEL", dialog)
    j.shot("group release question")
    j.click(*j.centre(button(dialog, "CANCEL")))
    j.wait_no_window(cls="CChoiceDlg", deadline=15)
    check(j.md()["disc"]["title"].count("//") == 3, "CANCEL keeps the group")
    j.click_tip("Group Release", md)
    dialog = j.wait_window(cls="CChoiceDlg")
    j.wait_text("OK", dialog)
    j.click(*j.centre(button(dialog, "OK")))
    j.wait_md(lambda m: m["disc"]["title"].count("//") < 3, "the group released")


def edit_on_a_silent_stereo(j, md, what, names, button, cls, keys, ready=None):
    """An edit the stereo, silent, never made: the dialog goes with the
    link and one box tells the user, the lost link's; once the stereo
    answers again (the program tries it while it asks), the deck's word
    follows it, once, and the disc and the list show the tracks as before."""
    before = titles(j)
    choose(j, md, *names)
    dialog = open_dialog(j, md, button, cls)
    if ready:
        ready(dialog)
    check(j.sim("fault noanswer").startswith("fault: noanswer"), "the stereo falls silent")
    j.key(*keys)
    j.wait(lambda: j.message_text() == LOST, "the lost link's box", 60)
    labels = [w["t"] for w in j.widgets("label") if w["t"]]
    check(labels == [LOST], f"one box while the link is lost: {labels}")
    closed(j, cls)
    j.shot(f"{what} on a silent stereo: the link's box")
    j.sim("clear")
    told = j.wait(lambda: j.message_text() not in (None, LOST) and j.message_text(), f"the word that the {what} failed",
                  60)
    check(told in UNANSWERED, f"the deck's word for the {what} not made: {told!r}")
    j.shot(f"{what} on a silent stereo: told")
    j.answer_message("OK", text=told)
    labels = [w["t"] for w in j.widgets("label") if w["t"]]
    check(labels == [], f"told once: {labels}")
    check(titles(j) == before, f"the disc as before: {titles(j)}")
    for name in names:
        j.wait_text(name, md)


def erase_on_a_silent_stereo(j, md):
    name = "Echo"
    check([t for t in titles(j) if t.endswith(name)] == titles(j), f"the disc before: {titles(j)}")
    edit_on_a_silent_stereo(j, md, "erase", [name], "ERASE", "CEraseDlg", ("Tab", "Return"))


def main():
    with Journey("md_edits", config=PROFILE, sim_speed=2) as j:
        j.start()
        md = j.open_source_window("MD window")
        j.wait_text("Charlie", md)
        j.click_tip("More button", md)
        j.wait(lambda: j.find_tip("DIVIDE button", md), "the edit buttons")
        j.shot("md window with its edit buttons")
        start = tracks(j)

        # Move, left with Escape: the disc stays as it is.
        order = titles(j)
        choose(j, md, "Echo")
        dialog = open_dialog(j, md, "MOVE button", "CMoveTrackDlg")
        track_field_focused(j, dialog)
        j.type("1")
        check_fit(j, dialog, "the move dialog")
        j.key("Escape")
        closed(j, "CMoveTrackDlg")
        check(titles(j) == order, f"Escape moves nothing: {titles(j)}")
        move_typed_as_it_opens(j, md)

        divide_on_the_track_shown(j, md, start)
        j.shot("divided")

        # Undo: the question takes Enter at once.
        stop(j, md)
        open_dialog(j, md, "Undo button", "CEditFuncDlg")
        j.key("Return")
        closed(j, "CEditFuncDlg")
        j.wait_md(lambda m: [t["ms"] for t in m["disc"]["tracks"]] == [t["ms"] for t in start], "the divide undone")
        j.shot("divide undone")

        # A-B erase: A where Delta is paused; OK fixes A, OK takes B
        # where the deck found it, OK erases. A press the dialog does not
        # take while it talks to the deck is pressed again, as a user would.
        play(j, md, "Delta", pause=True)
        before = tracks(j)[3]["ms"]
        dialog = open_dialog(j, md, "A-B ERASE button", "CABEraseDlg")
        j.key("Tab")
        b_side = j.wait_window(cls="CBPointDisplay")
        # The range's "A" mark, its times and the points' captions stand free
        # of the slider's face and the points' frames.
        j.wait_text("A", dialog)
        j.wait_text("A point Setting", dialog)
        check(j.overlapped(dialog) == [] and j.clipped(dialog) == [],
              f"A-B erase crowds or cuts {[t['t'] for t in j.overlapped(dialog) + j.clipped(dialog)]}")

        def b_shown():
            return not j.window(cls="CABEraseDlg") or any("'" in t["t"] for t in j.texts(b_side))
        press_until(j, b_shown, "the B point")
        j.shot("a-b erase: B taken")
        press_until(j, lambda: not j.window(cls="CABEraseDlg"), "the erase")
        closed(j, "CABEraseDlg")
        m = j.wait_md(lambda m: m["disc"]["tracks"][3]["ms"] < before, "the passage erased from Delta")
        check(len(m["disc"]["tracks"]) == len(start), "A-B erase keeps the number of tracks")
        j.shot("a-b erased")

        # Combine Charlie and Delta: Enter on OK.
        stop(j, md)
        choose(j, md, "Charlie", "Delta")
        charlie, delta = tracks(j)[2]["ms"], tracks(j)[3]["ms"]
        open_dialog(j, md, "COMBINE button", "CCombineDlg")
        j.key("Return")
        closed(j, "CCombineDlg")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == 4, "the two tracks combined")
        check(m["disc"]["tracks"][2]["ms"] == charlie + delta, "the combined track holds both")
        j.shot("combined")

        # Move: Echo to track 1 by the typed number; Enter in the number
        # field does nothing, Tab to OK and Enter moves; the disc's group
        # asks where the track goes: Enter takes "Outside a group".
        choose(j, md, "Echo")
        dialog = open_dialog(j, md, "MOVE button", "CMoveTrackDlg")
        track_field_focused(j, dialog)
        j.type("1")
        j.key("Return")
        j.wait_window(cls="CMoveTrackDlg")
        check(not j.windows(cls="CChoiceDlg"), "Enter in the number field moves nothing")
        check(titles(j)[-1].endswith("Echo"), "Echo stays the last track")
        j.key("Tab", "Return")
        j.wait_window(cls="CChoiceDlg")
        j.shot("move: where to")
        j.key("Return")
        closed(j, "CMoveTrackDlg")
        j.wait_md(lambda m: [t["title"] for t in m["disc"]["tracks"]][0].endswith("Echo"), "Echo moved to track 1")
        j.shot("moved")

        # Erase Bravo: the question opens on Cancel, so Enter at once keeps
        # the track; Tab to OK and Enter erases it.
        choose(j, md, "Bravo")
        open_dialog(j, md, "ERASE", "CEraseDlg")
        j.key("Return")
        closed(j, "CEraseDlg")
        check("Bravo" in titles(j), "Enter on Cancel erases nothing")
        choose(j, md, "Bravo")
        before = total_shown(j, md)
        open_dialog(j, md, "ERASE", "CEraseDlg")
        j.key("Tab", "Return")
        closed(j, "CEraseDlg")
        j.wait_md(lambda m: "Bravo" not in [t["title"] for t in m["disc"]["tracks"]], "Bravo erased")
        j.wait(lambda: total_shown(j, md) not in (None, before), "the total time without Bravo")
        check(usage_bar_shown(j, md), "the usage bar stays under the time after the erase")
        j.shot("erased")

        # Fade in and fade out on Alpha as it plays (a paused deck refuses
        # them): Tab twice (the end's field, the first curve) and Shift+Tab
        # twice back to the start's field, the start a step later with the
        # arrow key (on any other field it leaves the start), and OK. Then a
        # level shift on it: Up twice in its field, Tab to OK, Enter.
        for button, cls, field in [("FADE IN button", "CFadeInDlg", "fade_in"),
                                   ("FADE OUT button", "CFadeOutDlg", "fade_out")]:
            play(j, md, "Alpha")
            dialog = open_dialog(j, md, button, cls)
            rate = j.wait_window(cls="CRateBar")
            first = j.wait(lambda: [t["t"] for t in j.texts(rate) if "'" in t["t"]], "the fade's times")[0]
            j.key("Tab", "Tab", "shift+Tab", "shift+Tab", "Right")
            # The dialog takes no key while the deck moves the point.
            j.wait(lambda: [t["t"] for t in j.texts(rate) if "'" in t["t"]][0] != first, "the start a step on")
            click_ok(j, dialog)
            closed(j, cls)
            n = titles(j).index("Alpha")
            j.wait_md(lambda m: m["disc"]["tracks"][n][field] > 0, f"Alpha's {field}", 90)
            j.shot(field)
        play(j, md, "Alpha")
        open_dialog(j, md, "LEVEL SHIFT button", "CLevelShiftDlg")
        j.key("Up", "Up", "Tab", "Return")
        closed(j, "CLevelShiftDlg")
        n = titles(j).index("Alpha")
        j.wait_md(lambda m: m["disc"]["tracks"][n]["level_db"] > 0, "the level shifted", 90)
        j.shot("level shifted")
        stop(j, md)
        fade_tab_walks_every_item(j, md)

        # Groups, in the list's Group Mode: the last track, outside the
        # group, becomes a group of its own; released again.
        j.click_tip("Text display mode selector", md)
        j.click_menu("Group Mode")
        j.wait_text("Pair", md)
        check(j.find_text("STEREO", md) is not None, "the recording-mode selector stays shown in the Group Mode")
        j.shot("group mode")
        choose(j, md, titles(j)[-1])
        j.click_tip("Group Create", md)
        j.wait_md(lambda m: m["disc"]["title"].count("//") == 3, "a second group")
        # The new group, without a title yet, is the list's second group row.
        def new_group():
            groups = [t for t in j.texts(md) if t["t"].strip() == "1Tr"]
            return len(groups) == 2 and next(
                (t for t in j.texts(md) if t["t"].strip() == "002" and abs(t["y"] - groups[1]["y"]) < 4), None)
        number = j.wait(new_group, "the new group in the list")
        j.shot("group made")
        group_release_by_its_buttons(j, md, number)
        j.shot("group released")

        # Combine with the line stalled: the deck combines Alpha and Charlie
        # but its answer is lost on the line, and the program says so. The
        # list then shows what the disc holds (the combined track, no
        # Charlie) once the stereo answers again, and the erase of the
        # combined track takes that track.
        closed(j, "CChoiceDlg")
        # Back to Normal Mode. (Right after the choice dialog closes, the
        # window takes the first click on its selector as the one that
        # brings it back; the selector's key then opens the menu.)
        j.click_tip("Text display mode selector", md)
        try:
            j.wait_menu_item("Normal Mode", 3)
        except AssertionError:
            j.key("ctrl+l")
        j.click_menu("Normal Mode")
        j.wait_no_text("Pair", md)
        check([t["title"].endswith(n) for t, n in zip(tracks(j), ["Echo", "Alpha", "Charlie"])] == [True] * 3
              and len(tracks(j)) == 3, f"the disc before: {titles(j)}")
        alpha, charlie = tracks(j)[1]["ms"], tracks(j)[2]["ms"]
        choose(j, md, "Alpha", "Charlie")
        open_dialog(j, md, "COMBINE button", "CCombineDlg")
        # The deck's answer to the combine is lost, and the line stalls.
        check(j.sim("fault lost:md-a:33").startswith("fault: lost"), "the answer is lost")
        check(j.sim("fault drop:6000").startswith("fault: drop"), "the line stalls")
        j.key("Return")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == 2, "the deck to combine")
        check(m["disc"]["tracks"][1]["ms"] == alpha + charlie, "the deck combined Alpha and Charlie")
        j.wait(lambda: j.message_text() == "No response from disc device.", "the program to say the deck did not answer",
               60)
        j.shot("combine: no answer")
        j.answer_message("OK")
        closed(j, "CCombineDlg")
        j.wait_no_text("Charlie", md, deadline=60)
        check(j.find_text("Alpha", md) and j.find_text("Echo", md), "the list shows the disc's two tracks")
        j.shot("list read again")
        # DIVIDE takes the track the deck stands on.
        play(j, md, "Alpha", pause=True)
        edit_on_a_silent_stereo(j, md, "divide", ["Alpha"], "DIVIDE button", "CDivideDlg", ("Tab", "Return"),
                                lambda dialog: j.wait(lambda: point_shown(j, dialog), "the divide point shown"))
        stop(j, md)
        choose(j, md, "Alpha")
        open_dialog(j, md, "ERASE", "CEraseDlg")
        j.key("Tab", "Return")
        closed(j, "CEraseDlg")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == 1, "the erase")
        check(m["disc"]["tracks"][0]["title"].endswith("Echo"), f"the erase took Alpha, not another: {titles(j)}")
        j.shot("erased after the stall")
        erase_on_a_silent_stereo(j, md)
        j.quit_program()


if __name__ == "__main__":
    run(main)
