#!/usr/bin/env python3
"""The hard-disk unit's source window, as a user opens it.

The stereo has a hard-disk unit beside its CD changer. The tool bar's HD
window button opens the source window on the unit's current album: its
name box shows the album's number whole ("HD001", not cut at both ends),
and the album's tracks are listed."""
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
        j.quit_program()


run(main)
