#!/usr/bin/env python3
"""The hard-disk unit's source window, as a user opens it and edits an album
there.

The stereo has a hard-disk unit beside its CD changer. The tool bar's HD
window button opens the source window on the unit's current album: its
name box shows the album's number whole ("HD001", not cut at both ends),
and the album's tracks are listed; a time the program does not know shows
as dashes, never as an empty track, and the window says once that the
unit's titles and times cannot be read from it (in a notice over the
window that leaves it free). A title typed for the second track while the
notice shows is written to the unit at the first attempt and stays in its
cell once the list is read again. The user erases the second track from
the track menu (the unit's album shows one track) and undoes the erase with
the Undo button (both tracks are back on the unit and in the list)."""
import json
import os
import time

from journey import SOURCE, Journey, check, run

HARD_DISK = os.path.join(SOURCE, "sim", "profiles", "hard-disk.txt")
UNKNOWN = "--'--\""
NOTICE = "cannot be read from the unit"


# Another title than the unit's own, so that the unit shows it got it.
TYPED_TITLE = "Low Tide Tables"


def unit_title(j, album, track):
    """The title the simulated hard-disk unit holds for a track."""
    albums = json.loads(j.sim("hd"))["albums"]
    tracks = next((a["tracks"] for a in albums if a["n"] == album), [])
    return tracks[track - 1]["title"] if len(tracks) >= track else None


def row_of(j, window, number):
    """The texts of the list row whose number cell reads `number`."""
    return next((r for r in j.rows(window) if number in [t.strip() for t in r]), None)


def erase_from_menu(j, window, number, tries=10):
    """Chooses Erase on the track menu of the row `number`. While the
    program still reads the unit at its start the album cannot be edited
    yet and Erase is grey: the user closes the menu and tries again."""
    for _ in range(tries):
        row = j.wait(lambda: j.find_text(number, window), f"the row {number}")
        j.click(*j.centre(row))
        j.right_click(*j.centre(row))
        item = j.wait_menu_item("Erase")
        if item["enabled"]:
            j.shot("track menu")
            j.click(*j.centre(item))
            return
        j.key("Escape")
        j.wait(lambda: j.menu_item("Erase") is None, "the track menu to close")
        time.sleep(1)
    raise AssertionError("Erase stayed grey on the track menu")


def wait_keys(j, cls):
    """Waits until the box has come to the front and takes the keys, as a
    user on a busy desktop waits for it before typing."""
    return j.wait(lambda: (j.window(cls=cls) or {}).get("active"), f"{cls} to take the keys")


def open_by_button(j, window, tip, cls, tries=10):
    """Clicks a button until its dialog opens: the button takes a click only
    once the unit has told what it can do."""
    for _ in range(tries):
        j.click_tip(tip, window)
        try:
            return j.wait_window(cls=cls, deadline=3)
        except AssertionError:
            continue
    raise AssertionError(f"the {tip} never opened {cls}")


def main():
    with Journey("hard", config=HARD_DISK) as j:
        j.start()
        window = j.open_source_window("HD window")
        j.wait_text("HD001", window)
        j.wait_text("002", window)  # the album's second track
        j.shot("hard-disk source window")
        name = j.find_text("HD001", window)
        check(not name["clip"], f"the name box shows {name['t']!r} whole")
        second = j.wait(lambda: row_of(j, window, "002"), "the second track's row")
        check(UNKNOWN in [t.strip() for t in second], f"the second track's unknown time shows as dashes: {second}")
        # The window says once why titles and times are missing, in a
        # notice that leaves the window free.
        j.wait(lambda: NOTICE in (j.notice_text() or ""), "the word on the unit's titles and times")
        j.shot("unknown titles told")
        check(j.message_text() is None, f"no message box in the way: {j.message_text()!r}")

        # While the notice still shows, a title typed into the second
        # track's cell goes to the unit at the first attempt (the notice
        # takes neither the click nor the keys) and stays shown once the
        # list has been read again.
        number = j.find_text("002", window)
        j.click(number["x"] + 50, number["y"] + number["h"] // 2)
        j.wait(lambda: any("Edit" in (w.get("class") or "") for w in j.children(window)), "the title's edit box")
        j.type(TYPED_TITLE)
        j.key("Return")
        j.wait(lambda: not any("Edit" in (w.get("class") or "") for w in j.children(window)), "the edit box to close")
        # The first attempt reaches the unit.
        j.wait(lambda: unit_title(j, 1, 2) == TYPED_TITLE, f"the unit to hold the title {TYPED_TITLE!r}")
        j.wait(lambda: TYPED_TITLE in (row_of(j, window, "002") or []), "the typed title in its row")
        j.shot("title typed with the notice shown")
        check(NOTICE in (j.notice_text() or ""), f"the notice stays until its OK: {j.notice_text()!r}")
        j.answer_notice()
        check(j.message_text() is None and j.notice_text() is None,
              f"a second word on the titles: {j.message_text() or j.notice_text()}")

        # Erase the second track from its menu; the question opens on
        # Cancel, so Tab to OK and Enter erases it.
        erase_from_menu(j, window, "002")
        j.wait_window(cls="CEraseDlg")
        wait_keys(j, "CEraseDlg")
        j.key("Tab", "Return")
        j.wait_no_window(cls="CEraseDlg")
        j.wait_no_text("002", window)
        j.wait_text("001", window)
        j.shot("second track erased")

        # The Undo button brings it back; the question takes Enter at once.
        open_by_button(j, window, "Undo button", "CEditFuncDlg")
        wait_keys(j, "CEditFuncDlg")
        j.key("Return")
        j.wait_no_window(cls="CEditFuncDlg")
        j.wait_text("002", window)
        j.shot("erase undone")
        j.quit_program()


run(main)
