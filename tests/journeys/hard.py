#!/usr/bin/env python3
"""The hard-disk unit's source window, as a user opens it.

The stereo has a hard-disk unit beside its CD changer. The tool bar's HD
window button opens the source window on the unit's current album: its
name box shows the album's number whole ("HD001", not cut at both ends),
and the album's tracks are listed. Its track menu offers no Erase that
would do nothing."""
import os

from journey import SOURCE, Journey, check, run

HARD_DISK = os.path.join(SOURCE, "sim", "profiles", "hard-disk.txt")


def main():
    with Journey("hard", config=HARD_DISK) as j:
        j.start()
        window = j.open_source_window("HD window")
        j.wait_text("HD001", window)
        j.wait_text("002", window)  # the album's second track
        j.shot("hard-disk source window")
        name = j.find_text("HD001", window)
        check(not name["clip"], f"the name box shows {name['t']!r} whole")
        # The unit's album is not read here (its titles are not shown), so
        # its ERASE button is grey, and the track menu's Erase with it: an
        # Erase the user can choose opens the erase dialog.
        row = j.find_text("002", window)
        j.click(*j.centre(row))
        j.right_click(*j.centre(row))
        item = j.wait_menu_item("Erase")
        j.shot("track menu")
        check(not item["enabled"], f"Erase is grey while the ERASE button is: {item}")
        j.key("Escape")
        j.wait(lambda: j.menu_item("Erase") is None, "the track menu to close")
        j.quit_program()


run(main)
