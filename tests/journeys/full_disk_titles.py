#!/usr/bin/env python3
"""A title the user gave a CD track survives a database file that an
earlier run left on a full disk: the file's header already counts the
record whose write failed, half of which is on the disk. The program starts
without a word, the CD window shows the title the user gave, and the file
is not set aside. Then, with the disk full, a disc the program has never
seen still shows its tracks, and the user is told once that its titles
cannot be stored; a title typed for it is told too. A CD track recorded
to the MD on the full disk, stopped on the MD after 3 s, until the MD's
titles file cannot grow: the failed save is told, nothing blames the MD
for a title it took, and the MD list shows the new track with the title
and time the MD holds."""
import errno
import os
import re
import shutil
import struct
import subprocess
import tempfile

from journey import Journey, check, database_file, run
from record import add, choose_alone, md_rows, side_tip

MD_STOP = 16
UNTITLED_REPORT = "The recording has ended, but these tracks could not be given their titles:"

TITLE = "Kept On Disk"


def fill(folder):
    """Fills the file system holding `folder` to its last byte."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        for size in (65536, 4096, 512, 1):
            try:
                while True:
                    os.write(fd, b"\0" * size)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
    finally:
        os.close(fd)


def full_disk_new_disc(j, folder):
    """The database folder on a full disk (a small file system of its own,
    filled to the last byte): CD4, which the program has never seen, shows
    its eight tracks as read from the changer, and one box says that the
    titles' file could not be saved; a title typed for its last track is
    refused with a box, and the track keeps its name; CD5, never seen
    either, shows without a second box."""
    kept = tempfile.mkdtemp(prefix="tavrel-db-")
    for name in os.listdir(folder):
        shutil.copy2(os.path.join(folder, name), kept)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tavrel-journey", folder],
                      capture_output=True).returncode != 0:
        print("full disk step skipped: no file system of its own can be mounted here")
        return
    try:
        for name in os.listdir(kept):
            shutil.copy2(os.path.join(kept, name), folder)
        fill(folder)
        path = os.path.join(folder, "cd.2db")
        j.start_program()
        j.wait_log(r"^started:", "the program to start on the full disk", 90)
        j.wait(lambda: j.window(cls="CQuendayView"), "the main bar on the full disk")
        if not j.find_tip("CD window"):
            j.show_tool_bar()
        j.click_tip("CD window")
        cd = j.wait_window(cls="CPCMListView")
        j.click_tree_node(cd, "CD4")
        text = j.wait(lambda: j.message_text(), "the word that CD4's titles cannot be stored")
        check(text == f"A file could not be saved:\n{path}: No space left on device",
              f"the box names the titles' file and the full disk: {text!r}")
        j.shot("new disc on a full disk told")
        j.answer_message()
        j.wait(lambda: j.find_text("track8", cd), "CD4's eighth track")
        rows = j.rows(cd)
        check(any("CD4" in r and "disc4" in r for r in rows), f"the CD window shows CD4's title: {rows}")
        check(any("08" in r and "track8" in r for r in rows), f"the CD window lists CD4's eighth track: {rows}")
        j.shot("new disc on a full disk")
        # A title the user types for it cannot be stored: told, not lost unseen.
        j.click(*j.centre(j.find_text("track8", cd)))
        j.wait(lambda: any(w["focus"] for w in j.windows(cls="CTitleEdit")), "the title's box to open")
        j.key("ctrl+a")
        j.type("Typed On A Full Disk")
        j.key("Return")
        text = j.wait(lambda: j.message_text(), "the word that the typed title cannot be stored")
        check(text == "Data base file access failed.", f"the box says the title cannot be stored: {text!r}")
        j.shot("title typed on a full disk told")
        j.answer_message()
        if any(w["focus"] for w in j.windows(cls="CTitleEdit")):
            j.key("Escape")
        j.wait_text("track8", cd)
        check(j.find_text("Typed On A Full Disk", cd) is None, "the list does not show a title it did not keep")
        # Another disc never seen shows as well, without a second box (the
        # box would come before the click on CD1 is taken).
        j.click_tree_node(cd, "CD5")
        j.wait_text("Nocturnes for Small Rooms", cd)
        j.click_tree_node(cd, "CD1")
        j.wait_text("Grey Morning", cd)
        check(j.message_text() is None, f"told once only: {j.message_text()!r}")
        full_disk_recording(j, os.path.join(folder, "md1.2db"))
        j.quit_program()
    finally:
        subprocess.run(["umount", "-l", folder], capture_output=True)
        shutil.rmtree(kept, ignore_errors=True)


def md_row(j, view, number):
    """The texts after the number of the MD side's row `number` (its title
    and time), or None while the row is not shown."""
    middle = view["x"] + view["w"] // 2
    texts = j.texts(view)
    head = next((t for t in texts if t["x"] > middle and t["t"].strip() == f"{number:03d}"), None)
    if head is None:
        return None
    return [u["t"].strip() for u in texts if u["x"] > head["x"] + head["w"] and abs(u["y"] - head["y"]) < 4]


def full_disk_recording(j, md_path):
    """On the full disk: CD1's "Grey Morning" registered in the recording
    window, REC, and the MD stopped after 3 s, again until a new track
    needs the MD titles file to grow (a few tracks fit in the file's last
    page). The failed save of that file is told; no box says that the MD
    did not take a title; the MD list shows each new track with its title
    and the time the MD holds, not 0'00"."""
    if not j.find_tip("Rec window"):
        j.show_tool_bar()
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.wait_text("Grey Morning", view)
    told = []

    def take_box():
        """Answers a box on show (the MD's question before it stops a
        recording, or a word about the disk), keeping its text."""
        text = j.message_text()
        if text is None:
            return False
        told.append(text)
        j.shot(f"told while recording on a full disk {len(told)}")
        j.answer_message()
        return True

    saved = f"A file could not be saved:\n{md_path}: No space left on device"
    for _ in range(6):
        n = len(j.md()["disc"]["tracks"])
        choose_alone(j, view, "Grey Morning")
        add(j, lambda: md_rows(j, view).get(n + 1) == "Grey Morning")
        j.click_tip("REC button")
        j.wait(lambda: take_box() and False or (len(j.md()["disc"]["tracks"]) > n
                                               and j.md()["disc"]["tracks"][n]["ms"] >= 3000),
               "3 s of the track recorded", 90)
        take_box()
        j.click(*j.centre(side_tip(j, view, "Stop button", target=True)))
        j.wait(lambda: take_box() and False or j.md()["state"] == MD_STOP, "the MD to stop")
        m = j.md()
        check(len(m["disc"]["tracks"]) == n + 1 and m["disc"]["tracks"][n]["title"] == "Grey Morning",
              f"the MD holds the new track with its title: {m['disc']['tracks'][n:]}")

        held = m["disc"]["tracks"][n]["ms"] // 1000
        times = {f"{s // 60}'{s % 60:02d}\"" for s in (held - 1, held, held + 1)}

        def shown():
            take_box()
            row = md_row(j, view, n + 1)
            return row is not None and "Grey Morning" in row and any(t in times for t in row)
        try:
            j.wait(shown, f"the MD list to show track {n + 1} with its title and the MD's time {held} s", 60)
        finally:
            j.shot(f"recorded on a full disk {n + 1}")
        while take_box():
            pass
        check(not any(t.startswith(UNTITLED_REPORT) for t in told),
              f"no box blames the MD for a title it took: {told}")
        if saved in told:
            break
    check(saved in told, f"the MD titles file's failed save is told: {told}")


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
        full_disk_new_disc(j, os.path.dirname(path))


run(main)
