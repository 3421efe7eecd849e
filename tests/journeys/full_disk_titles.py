#!/usr/bin/env python3
"""A title the user gave a CD track survives a database file that an
earlier run left on a full disk: the file's header already counts the
record whose write failed, half of which is on the disk. The program starts
without a word, the CD window shows the title the user gave, and the file
is not set aside."""
import os
import struct

from journey import Journey, check, run

TITLE = "Kept On Disk"


def database_file(home, name):
    for folder, _, files in os.walk(home):
        if name in files:
            return os.path.join(folder, name)
    return None


def main():
    with Journey("full_disk_titles") as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("CD window")
        cd = j.wait_window(cls="CPCMListView")
        j.click(*j.centre(j.wait(lambda: j.find_text("Opening Light", cd), "the first track's title")))
        j.wait(lambda: any(w["focus"] for w in j.windows(cls="CTitleEdit")), "the title's box to open")
        j.key("ctrl+a")
        j.type(TITLE)
        j.key("Return")
        j.key("Escape")
        j.wait_text(TITLE, cd)
        j.shot("titled")
        j.quit_program()

        # The disk filled up while a record was written: the header counts
        # it, half of it is there.
        path = database_file(j.home, "cd.2db")
        check(path is not None, "the CD database file")
        with open(path, "r+b") as f:
            count = struct.unpack_from("<i", f.read(128), 20)[0]
            f.seek(20)
            f.write(struct.pack("<i", count + 1))
            f.seek(0, os.SEEK_END)
            f.write(b"\x01" + b"\x00" * 599)

        j.start_program()
        j.wait_log(r"^started:", "the program to connect again", 90)
        j.wait(lambda: j.window(cls="CQuendayView"), "the main bar to show again")
        check(j.message_text() is None, f"nothing to tell: {j.message_text()!r}")
        if not j.find_tip("CD window"):  # the bar remembers its tool bar
            j.show_tool_bar()
        j.click_tip("CD window")
        cd = j.wait_window(cls="CPCMListView")
        j.wait_text(TITLE, cd)
        j.shot("title kept")
        check(not any(name.startswith("cd.2db.damaged") for name in os.listdir(os.path.dirname(path))),
              "the database file is not set aside")
        j.quit_program()


run(main)
