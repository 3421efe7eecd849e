#!/usr/bin/env python3
"""Export a disc's titles from the Disc Library: the Print button hands the
CD's titles to the installed label program (its title file in the program
folder, the program started on it), and the list's menu saves the disc as a
CSV file through the save dialog, named there and confirmed with Return.
Both files are checked byte for byte."""
import os
import stat

from journey import Journey, check, run

TRACKS = [("Opening Light", 252), ("Grey Morning", 235), ("Rope and Canvas", 303),
          ("Lantern Street", 221), ("Low Water", 380), ("Last Ferry Home", 287)]
DISC = "Salt Air Sketches"
DISC_SECONDS = sum(s for _, s in TRACKS)


def expected_label_file():
    def hms(s):
        return f"{s // 3600:02d}:{s % 3600 // 60:02d}:{s % 60:02d}"
    lines = ['<?xml version="1.0" encoding="ISO-8859-1"?>', '<labelPrint version="1.00">', "<content>", "<album>",
             f"<name>{DISC}</name>", f"<play-time>{hms(DISC_SECONDS)}</play-time>"]
    for n, (title, seconds) in enumerate(TRACKS, 1):
        lines += ["<track>", f"<number>{n}</number>", f"<name>{title}</name>",
                  f"<play-time>{hms(seconds)}</play-time>", "</track>"]
    lines += ["</album>", "</content>", "<media>", "<type>Audio CD</type>", "</media>", "</labelPrint>"]
    return "".join(line + "\r\n" for line in lines).encode()


def expected_csv():
    # The disc line's second field is empty by the file's format.
    text = f'"{DISC}","",{DISC_SECONDS // 60:03d}\'{DISC_SECONDS % 60:02d}",\n'
    for n, (title, seconds) in enumerate(TRACKS, 1):
        text += f'{n:3d},"{title}",{seconds // 60:03d}\'{seconds % 60:02d}",\n'
    return text.encode()


def install_label_program(j):
    """A label program as its installer leaves it: its folder in the
    machine's settings and its program file, which notes how it was
    started."""
    folder = os.path.join(j.work, "Etikon")
    os.makedirs(folder)
    started = os.path.join(j.work, "label-program.txt")
    program = os.path.join(folder, "Etikon.exe")
    with open(program, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" > "{started}.part" && mv "{started}.part" "{started}"\n')
    os.chmod(program, stat.S_IRWXU)
    with open(os.path.join(j.home, "profile"), "w") as f:
        f.write(f'[HKLM\\Software\\Zelmora Corporation\\Stampora\\Etikon]\n"RootPath"=sz:"{folder}/"\n')
    return started


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    with Journey("label_export") as j:
        started = install_label_program(j)
        j.start()
        library = j.open_source_window("Disc Library window")
        j.click_tree_node(library, DISC)
        j.wait_text("Last Ferry Home", library)

        # Print: the label program gets the title file.
        j.click_tip("More button")
        j.wait(lambda: j.current(library)["h"] > library["h"], "the strip to show")
        j.click_tip("Print button")
        j.wait(lambda: os.path.exists(started), "the label program to start")
        label_file = os.path.join(j.home, "data", "Label5.INF")
        check(read(started).decode().split("\n")[:2] == ["/content", label_file],
              f"the label program is started on the title file: {read(started)!r}")
        check(read(label_file) == expected_label_file(),
              f"the title file: {read(label_file)!r}\nexpected {expected_label_file()!r}")
        j.shot("printed")

        # CSV: the save dialog takes the name typed at once and Return.
        j.right_click(*j.centre(j.find_text("Low Water", library)))
        j.click_menu("Save as CSV file...")
        j.wait(lambda: [w for w in j.widgets("edit") if w["t"] == "temp.csv"], "the save dialog")
        csv = os.path.join(j.work, "salt air.csv")
        j.key("ctrl+a")
        j.type(csv)
        j.shot("save dialog")
        j.key("Return")
        j.wait(lambda: os.path.exists(csv), "the CSV file")
        j.wait(lambda: not j.widgets("edit"), "the save dialog to close")
        check(read(csv) == expected_csv(), f"the CSV file: {read(csv)!r}\nexpected {expected_csv()!r}")
        j.shot("saved")
        j.quit_program()


run(main)
