#!/usr/bin/env python3
"""Look through the discs as a new user does: one click on a CD the changer
holds shows its titles and tracks; a long title ends in an ellipsis in the
CD window and in the Disc Library's tree, and the Disc Library's album list
cuts it at its line's end without one; the MD
reads as its disc title (never its group notation) in the MD window, the
Disc Library, the recording window and the easy bar; the MD's
recording-mode selector reads STEREO and opens its menu; the track menu's
Erase opens the erase dialog; no label is cut; the CD window's border
dragged wider and back leaves it as it was, and held wider it shows what
it shows let go; its top border dragged stops at the docked bar and its
last row is the frame's edge, not a light
line; a disc changed while the
stereo's cable is out shows once Retry finds the stereo again; the OTHERS
window's input rows are reached by Tab, stepped by the arrows and chosen
by Enter."""
import os
import time

from journey import Journey, check, pixels, run, screen_pixels

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "long-titles.txt")
NOTATION = ("0;", "//")
LONG_TITLE = "Nocturnes for Small Rooms"
NO_RESPONSE = "Equipment does not respond. Check connection."


def source_window(j):
    return j.wait_window(cls="CPCMListView")


# The Disc Library's menu button: its light edge and the pane's background.
MENU_BUTTON_EDGE, INFO_PANE_BACK = (0xDC, 0xD6, 0xD8), (0x8A, 0x87, 0x8F)


def menu_button_inside(j, window):
    """The Disc Library's menu button, at the pane's top right, shows both
    its side edges, with the pane's background between it and the window's
    right side: the window's side cuts none of it."""
    pixel = screen_pixels(j.shot("disc library"))
    right = window["x"] + window["w"]
    rows = []
    for y in range(window["y"], window["y"] + 60):
        row = [pixel(x, y) for x in range(right - 20, right)]
        edges = [i for i, c in enumerate(row) if c == MENU_BUTTON_EDGE]
        rows.append(len(edges) >= 2 and edges[-1] - edges[0] >= 6
                    and row[edges[-1] + 1:edges[-1] + 4] == [INFO_PANE_BACK] * 3)
    check(any(rows), "the Disc Library's menu button shows its right edge inside the pane")


def no_cut_texts(j, window, what, but=()):
    """No text is cut by its box, but those named."""
    cut = [t["t"] for t in j.clipped(window) if t["t"] not in but]
    check(cut == [], f"{what}: texts cut by their boxes: {cut}")


def ends_in_ellipsis(j, window, what, places=1):
    """The long title shows in `places` places (a tree and a list), each
    shortened with an ellipsis."""
    shown = j.wait(lambda: (lambda ts: ts if len(ts) >= places else None)(
        [t["t"] for t in j.texts(window) if t["t"].startswith(LONG_TITLE[:12])]), f"{what}: the long title")
    cut = [t for t in shown if not (t.endswith("...") or t.endswith("\u2026"))]
    check(cut == [], f"{what}: the long title is cut without an ellipsis: {cut}")


def cut_without_ellipsis(j, window, what):
    """The long title shows whole as a text, cut by the end of its line,
    without an ellipsis."""
    cut = j.wait(lambda: [t["t"] for t in j.clipped(window) if t["t"].startswith(LONG_TITLE[:12])],
                 f"{what}: the long title cut at its line's end")
    ends = [t for t in cut if t.endswith("...") or t.endswith("\u2026")]
    check(ends == [], f"{what}: the long title ends in an ellipsis: {ends}")
    return cut


def no_notation(j, window, what):
    shown = [t["t"] for t in j.texts(window) if any(n in t["t"] for n in NOTATION)]
    check(shown == [], f"{what} shows the MD's group notation: {shown}")


def drag_border_there_and_back(j, window, by=40, steps=10):
    """Drags the window's right border `by` pixels wider a step at a time
    and back to where it was: the window then looks as it did before, with
    nothing left over from the sizes it passed through, while the button is
    still down."""
    x, y = window["x"] + window["w"] - 2, window["y"] + window["h"] // 2
    j.move(x, y)
    before = j.shot("before the border drag")
    j.xdo("mousedown", 1)
    for i in list(range(1, steps + 1)) + list(range(steps - 1, -1, -1)):
        j.xdo("mousemove", "--sync", x + by * i // steps, y)
        if i == steps:
            j.wait(lambda: j.current(window)["w"] == window["w"] + by, "the window to widen")
    # Still held: what the drag itself painted, before its end repaints.
    j.wait(lambda: j.current(window)["w"] == window["w"], "the window to come back to its width")
    j.wait(lambda: (lambda shot: shot if pixels(shot, window) == pixels(before, window) else None)(
        j.shot("border dragged back")), "the window to look as it did before the drag")
    j.xdo("mouseup", 1)


def drag_border_wider_and_let_go(j, window, by=40, steps=10):
    """Drags the window's right border `by` pixels wider a step at a time:
    what the window shows while the button is still down is what it shows
    once the button is let go and it has painted itself whole at that
    width. Then drags it back to its width."""
    x, y = window["x"] + window["w"] - 2, window["y"] + window["h"] // 2
    wide = dict(window, w=window["w"] + by)
    j.move(x, y)
    j.xdo("mousedown", 1)
    for i in range(1, steps + 1):
        j.xdo("mousemove", "--sync", x + by * i // steps, y)
    j.wait(lambda: j.current(window)["w"] == wide["w"], "the window to widen")
    # Held: the picture the drag's steps left, once two looks agree.
    last = [None]

    def settled():
        now = pixels(j.shot("border dragged wider, held"), wide)
        same, last[0] = now == last[0], now
        return now if same else None

    held = j.wait(settled, "the held window's picture to settle")
    j.xdo("mouseup", 1)
    j.wait(lambda: j.current(window)["w"] == wide["w"] and pixels(j.shot("border let go wider"), wide) == held,
           "the window let go to look as it did while held")
    j.move(x + by, y)
    j.xdo("mousedown", 1)
    for i in range(steps - 1, -1, -1):
        j.xdo("mousemove", "--sync", x + by * i // steps, y)
    j.wait(lambda: j.current(window)["w"] == window["w"], "the window to come back to its width")
    j.xdo("mouseup", 1)


def light_columns(j, window):
    """The columns of the window's last row that show the desktop's light
    background instead of the frame's edge."""
    row = pixels(j.shot("window's last row"), dict(window, y=window["y"] + window["h"] - 1, h=1))[0]
    return [x for x, colour in enumerate(row) if all(c >= 0xE0 for c in colour)]


def settled(j, window, condition, what):
    """The window once it meets `condition` and its rectangle has held
    still for a while (a dragged border's size is snapped to whole rows
    just after the drag's last step)."""
    last = {"rect": None, "since": 0.0}

    def look():
        w = j.current(window)
        rect = (w["x"], w["y"], w["w"], w["h"]) if w else None
        if rect != last["rect"]:
            last.update(rect=rect, since=time.monotonic())
            return None
        return w if rect is not None and time.monotonic() - last["since"] > 0.8 and condition(w) else None
    return j.wait(look, what)


def drag_top_border(j, window):
    """The bottom border dragged down a good way, then the top border a
    little down and far up: the top stops at the docked bar above the work
    area, and the bottom edge stays where the first drag left it."""
    def drag(y0, y1, steps=8):
        x = window["x"] + window["w"] // 2
        j.move(x, y0)
        j.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            j.xdo("mousemove", "--sync", x, y0 + (y1 - y0) * i // steps)
        j.xdo("mouseup", 1)

    top, bottom = window["y"], window["y"] + window["h"]
    drag(bottom - 2, bottom + 98)
    now = settled(j, window, lambda w: w["y"] + w["h"] > bottom + 80, "the bottom edge to come down")
    bottom = now["y"] + now["h"]
    drag(top + 2, top + 39)
    now = settled(j, window, lambda w: w["y"] > top + 30, "the top edge to come down")
    check(now["y"] + now["h"] == bottom, f"the top border dragged down moved the bottom edge: {now}, bottom {bottom}")
    j.shot("top border dragged down")
    drag(now["y"] + 2, now["y"] - 160)
    now = settled(j, window, lambda w: w["y"] <= top + 15, "the top edge to go up")
    check(now["y"] >= top, f"the top edge went above the work area: {now}, top {top}")
    check(now["y"] + now["h"] == bottom, f"the top border dragged up moved the bottom edge: {now}, bottom {bottom}")
    j.shot("top border dragged up")
    # Once painted, its last row is the frame's edge across its width.
    j.wait(lambda: len(light_columns(j, now)) < 20, "the window's last row to show the frame's edge, not a light line")


def terminals_reopened(j):
    """How many times stereo-sim has said on its log that a terminal of
    its own opened again after a hang-up."""
    with open(os.path.join(j.out, "stereo-sim.log"), errors="replace") as log:
        return sum(1 for line in log if line.startswith("stereo-sim: ") and " on " in line)


def disc_changed_while_unplugged(j, window):
    """The stereo's line hangs up; while it is down the first disc is
    changed for one of nine tracks without titles. The program says the
    stereo does not answer; Retry, once the stereo is back, shows the new
    disc in the CD window and the bar instead of the one that was there."""
    reopened = terminals_reopened(j)
    check(j.sim("fault hangup:3000").startswith("fault: hangup"), "the line hangs up")
    j.wait(lambda: j.message_text() == NO_RESPONSE, "the program to say the stereo does not answer")
    for line in ("open", "out 1", "in 1 9", "close"):
        j.sim(line)
    j.shot("stereo unplugged")
    # Retry once the stereo says its new terminal is open (the link then
    # names it): the name of the terminal it closed may by then be another
    # program's.
    j.wait(lambda: terminals_reopened(j) > reopened, "the stereo's terminal to be back")
    j.answer_message("Retry", text=NO_RESPONSE)
    j.wait_text("track9", window)
    bar = j.window(cls="CQuendayView")
    j.wait_text("disc1", bar)
    check(j.find_text("Opening Light", window) is None, "the CD window still lists the disc taken out")
    check(j.find_text("Salt Air Sketches", bar) is None, "the bar still shows the disc taken out")
    j.shot("new disc after retry")


def erase_from_track_menu(j, window, text):
    """Chooses a track by the start of its row's title (a narrow window cuts
    a long one), then "Erase" in its right-click menu: the erase dialog asks
    about it, and Enter on the dialog's Cancel closes it."""
    row = j.wait_text(text, window, exact=False)
    j.click(*j.centre(row))
    j.right_click(*j.centre(row))
    j.click_menu("Erase")
    dialog = j.wait_window(cls="CEraseDlg")
    j.wait_text("Are you sure you want to erase selected track?", dialog)
    j.shot("erase dialog from the track menu")
    j.key("Return")
    j.wait_no_window(cls="CEraseDlg")


def focus_framed(j, before, box, label):
    """Whether the focus frame stands on `box` (a screen rectangle): its
    edges look other than they did in the `before` screenshot."""
    was, now = pixels(before, box), pixels(j.shot(label), box)
    edges = [(r, c) for r in range(box["h"]) for c in range(box["w"])
             if r < 4 or c < 4 or r >= box["h"] - 4 or c >= box["w"] - 4]
    return sum(1 for r, c in edges if was[r][c] != now[r][c]) > len(edges) // 4


def input_rows_by_keys(j):
    """The OTHERS window's input rows, by the keyboard alone: Tab reaches
    the first row, which shows the focus frame; Down steps the frame to the
    next row and Up back; Enter on a row switches the stereo to its input,
    as a click on it does."""
    j.click_tip("OTHERS window")
    sw = source_window(j)
    first = j.wait_text("DIGITAL", sw)
    second = j.wait(lambda: next((t for t in j.texts(sw) if t["t"].strip() == "PC" and t["y"] > first["y"] + 30
                                  and abs(j.centre(t)[0] - j.centre(first)[0]) < 10), None), "the PC input row")
    # The rows' icons, 92 x 60 pixels around their names.
    row = lambda t: {"x": j.centre(t)[0] - 44, "y": j.centre(t)[1] - 28, "w": 88, "h": 56}
    # A click on the window's empty part gives it the keyboard.
    j.click(sw["x"] + sw["w"] - 30, sw["y"] + sw["h"] // 2)
    before = j.shot("others window")
    function = j.stereo_state()["function"]
    for _ in range(8):
        j.key("Tab")
        if focus_framed(j, before, row(first), "tab"):
            break
    check(focus_framed(j, before, row(first), "first input row framed"), "Tab reaches the first input row's focus frame")
    j.key("Down")
    check(focus_framed(j, before, row(second), "down to the second row"), "Down steps the focus frame to the next row")
    check(not focus_framed(j, before, row(first), "first row left"), "the first row keeps the focus frame after Down")
    j.key("Up")
    check(focus_framed(j, before, row(first), "up to the first row"), "Up steps the focus frame back")
    check(j.stereo_state()["function"] == function, "stepping through the rows switches nothing")
    j.key("Return")
    j.wait(lambda: j.stereo_state()["function"] != function, "Enter on the input row to switch the stereo's input")
    j.wait_text("OPTICAL IN", j.window(cls="CQuendayView"))
    j.shot("input switched by enter")


def main():
    with Journey("source_windows", config=PROFILE, sim_link=True) as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("CD window")
        sw = source_window(j)
        j.wait_text("Opening Light", sw)
        j.shot("cd window")

        disc_changed_while_unplugged(j, sw)

        # One click on the second disc: its titles and tracks, the changer
        # left on the first.
        j.click_text("CD2", sw)
        j.wait_text("Paper Satellites", sw)
        j.wait_text("Static Bloom", sw)
        check(j.stereo_state()["cd"]["disc"] == 1, "showing a disc does not change the changer's disc")
        no_cut_texts(j, sw, "the second disc")
        j.shot("second disc by one click")

        # A title longer than its boxes ends in an ellipsis.
        j.click_text("CD5", sw)
        ends_in_ellipsis(j, sw, "the CD window")
        j.wait_text("First Nocturne", sw, exact=False)
        no_cut_texts(j, sw, "the long titles")
        j.shot("long titles")
        # Its border dragged wider and back: the window repaints what each
        # size changes, and ends as it began; held wider, it shows what it
        # shows let go there.
        drag_border_there_and_back(j, sw)
        drag_border_wider_and_let_go(j, sw)
        drag_top_border(j, sw)

        # The MD: its disc title without the groups' notation.
        j.click_tip("MD window")
        sw = source_window(j)
        j.wait_text("Early Start", sw)
        j.wait_text("Road Songs", sw)
        no_notation(j, sw, "the MD window")
        # The recording-mode selector reads STEREO whole and opens its menu.
        j.wait_text("STEREO", sw)
        no_cut_texts(j, sw, "the MD window")
        # The time display stands in the band below the list, the
        # recording-mode selector beside it; no text meets a drawing.
        total, stereo = j.find_text("Total Time", sw), j.find_text("STEREO", sw)
        rows = [j.find_text(t, sw) for t in ("Early Start", "Coming Home")]
        check(total is not None and None not in rows and total["y"] >= rows[1]["y"] + rows[1]["h"],
              f"the time display below the list's rows: {total}, rows {rows}")
        check(abs(stereo["y"] - total["y"]) <= 8, f"the recording mode beside the time display: {stereo}, {total}")
        over = [t["t"] for t in j.overlapped(sw)]
        check(over == [], f"the MD window: texts over a drawing: {over}")
        j.shot("md window")
        j.click_tip("Recording mode selector")
        for mode in ("STEREO", "MONO", "LP2", "LP4"):
            j.wait_menu_item(mode)
        j.shot("recording mode menu")
        j.key("Escape")
        j.wait(lambda: j.menu_item("LP4") is None, "the recording-mode menu to close")
        # The track menu's Erase asks about the chosen track in the erase
        # dialog, as the ERASE button does; Enter on its Cancel keeps it.
        erase_from_track_menu(j, sw, "Wide Open Lan")
        check("Wide Open Lanes" in [t["title"] for t in j.md()["disc"]["tracks"]],
              "the erase dialog's Cancel keeps the track")

        # The Disc Library lists the MD once, by its disc title.
        j.click_tip("Disc Library window")
        sw = source_window(j)
        j.wait_text("Road Songs", sw)
        no_notation(j, sw, "the Disc Library")
        md_rows = lambda: [t for t in j.texts(sw) if t["t"].strip() == "MD"]
        j.wait(lambda: len(md_rows()) == 1, "the Disc Library to list the MD once")
        # Its tree shortens CD5's long title with an ellipsis; its album list
        # shows the title's first line cut at the line's end, without one.
        shown = j.wait(lambda: (lambda ts: ts if len(ts) >= 2 else None)(
            [t["t"] for t in j.texts(sw) if t["t"].startswith(LONG_TITLE[:12])]),
            "the Disc Library's tree and album list: the long title")
        shortened = [t for t in shown if t.endswith("...") or t.endswith("\u2026")]
        check(len(shortened) == 1, f"the Disc Library's tree shortens the long title with an ellipsis: {shown}")
        cut = cut_without_ellipsis(j, sw, "the Disc Library's album list")
        check(len(cut) == 1, f"the Disc Library's album list shows the long title once: {cut}")
        no_cut_texts(j, sw, "the Disc Library", but=cut)
        menu_button_inside(j, sw)

        input_rows_by_keys(j)

        # The recording window.
        j.click_tip("Rec window")
        rec = j.wait_window(cls="CDiscWinBase", title="Recording Window")
        j.wait_text("Road Songs", rec)
        no_notation(j, rec, "the recording window")
        j.shot("recording window")

        # The easy bar, on the MD.
        j.click_tip("MD window")
        j.wait_text("Early Start", source_window(j))
        j.click_tip("Easy mode button")
        easy = j.wait_window(cls="CEasyView")
        j.wait_text("Road Songs", easy)
        no_notation(j, easy, "the easy bar")
        j.shot("easy bar")
        j.quit_program()


if __name__ == "__main__":
    run(main)
