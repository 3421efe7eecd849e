#!/usr/bin/env python3
"""A jacket picture for a CD, registered as a user does it: the jacket box
of the CD window, its right-click menu's "Register image", a JPEG chosen in
the file dialog. The box shows the picture, and the jacket folder holds the
chosen file and the box-sized copy the box shows. A PNG file named .jpg and
a JPEG whose header claims 20000 x 20000 pixels are refused with one message
each in the user's terms, leave the registered jacket as it was and leave
nothing in the jacket folder. "Initialize image" brings the default picture
back and deletes the box-sized copy."""
import os
import subprocess

from clips import near, no_second_box, picture_error
from journey import Journey, check, run, screen_pixels

RED = (220, 30, 30)
# The box's one-pixel frame, drawn around whatever it shows.
FRAME = (0x43, 0x10, 0x7B)
BOX_SIZE = (66, 45)

# What a user reads about each picture that cannot be taken, box after box:
# why (the picture library's words, or the program's for a picture above its
# limits), then that it cannot be displayed.
DECODING_FAILED = "Decoding of compressed file failed. The file is an image file that cannot be displayed."
REFUSED = {
    "drawing.jpg": ("Not a JPEG file: starts with 0x89 0x50", DECODING_FAILED),
    "huge.jpg": ('The picture "huge.jpg" is too large (20000 x 20000 pixels). Pictures of up to 10000 x 10000 '
                 "pixels and 40 million pixels in all can be taken.", DECODING_FAILED),
}


def make_pictures(folder):
    """A red JPEG, a PNG drawing saved under a .jpg name, and a small JPEG
    whose frame header is changed to claim 20000 x 20000 pixels."""
    os.makedirs(folder)
    subprocess.run(["convert", "-size", "160x120", f"xc:rgb{RED}", os.path.join(folder, "red.jpg")], check=True)
    subprocess.run(["convert", "-size", "40x30", "xc:rgb(30,200,30)", "png:" + os.path.join(folder, "drawing.jpg")],
                   check=True)
    small = os.path.join(folder, "small.jpg")
    subprocess.run(["convert", "-size", "16x16", "xc:rgb(30,40,220)", small], check=True)
    with open(small, "rb") as f:
        data = bytearray(f.read())
    os.remove(small)
    sof = data.find(b"\xff\xc0")
    check(sof > 0, "the small JPEG has a baseline frame header")
    data[sof + 5:sof + 9] = (20000).to_bytes(2, "big") * 2
    with open(os.path.join(folder, "huge.jpg"), "wb") as f:
        f.write(data)


def jacket_box(j, window, label):
    """The jacket box on the screen (left, top, width, height): the
    rectangle framed in the box's frame colour in the window's left part."""
    pixels = screen_pixels(j.shot(label))
    found = [(x, y) for y in range(window["y"], window["y"] + min(window["h"], 160))
             for x in range(window["x"], window["x"] + min(window["w"], 200))
             if pixels(x, y) == FRAME]
    check(found, f"{label}: no jacket frame in the window")
    left, top = min(x for x, _ in found), min(y for _, y in found)
    right, bottom = max(x for x, _ in found), max(y for _, y in found)
    box = (left, top, right - left + 1, bottom - top + 1)
    check(box[2:] == BOX_SIZE, f"{label}: the jacket box is {box[2]} x {box[3]}, expected {BOX_SIZE}")
    return box


def box_inside(j, box, label=None):
    """The pixels inside the box's frame, from a screenshot (a numbered
    step when it has a label)."""
    pixels = screen_pixels(j.shot(label) if label else j.grab())
    left, top, w, h = box
    return [pixels(x, y) for y in range(top + 1, top + h - 1) for x in range(left + 1, left + w - 1)]


def shows_red(inside):
    """The red picture, fitted into the box: most of the box is red."""
    return sum(near(p, RED) for p in inside) > len(inside) // 2


def folder_files(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def jacket_menu(j, box, command, shot=None):
    """A right click on the jacket box, then a command of its menu."""
    j.right_click(box[0] + box[2] // 2, box[1] + box[3] // 2)
    j.wait_menu_item(command)
    if shot:
        j.shot(shot)
    j.click_menu(command)


def choose_file(j, folder, name):
    """The jacket file dialog: into the folder, then the file by its name."""
    j.wait(lambda: any("Jacket File" in w["t"] for w in j.widgets("combo")), "the jacket file dialog")
    j.enter_file_name(folder)
    j.wait(lambda: any(w["t"] == folder for w in j.widgets("combo")), "the dialog in the pictures' folder")
    j.enter_file_name(name)


def main():
    with Journey("jacket") as j:
        pictures = os.path.join(j.work, "pictures")
        make_pictures(pictures)
        j.start()
        jackets = os.path.join(j.home, "data", "Jacket")

        # The CD window: the jacket box shows the CD's default picture.
        cd = j.open_source_window("CD window")
        j.wait(lambda: j.rows(cd), "the CD's tracks")
        box = jacket_box(j, cd, "cd window")
        default = box_inside(j, box, "default picture")
        check(not shows_red(default), "the box shows the default picture before a jacket is registered")

        # "Register image" with the red JPEG: the box shows it.
        jacket_menu(j, box, "Register image", shot="jacket menu")
        choose_file(j, pictures, "red.jpg")
        j.wait(lambda: shows_red(box_inside(j, box)), "the box to show the red picture",
               deadline=60)
        j.shot("jacket registered")
        stored = folder_files(jackets)
        samples = [f for f in stored if f.endswith(".bmp")]
        check("red.jpg" in stored and len(samples) == 1 and len(stored) == 2,
              f"the jacket folder holds the chosen file and its box-sized copy: {stored}")
        sample = os.path.join(jackets, samples[0])
        size = subprocess.run(["identify", "-format", "%w %h", sample], capture_output=True, text=True,
                              check=True).stdout
        check(size == f"{BOX_SIZE[0] - 2} {BOX_SIZE[1] - 1}", f"the box-sized copy is the box less its frame: {size}")
        with open(os.path.join(pictures, "red.jpg"), "rb") as a, open(os.path.join(jackets, "red.jpg"), "rb") as b:
            check(a.read() == b.read(), "the jacket folder holds the chosen file as it was")

        # Pictures that cannot be taken: two boxes each, why and that it
        # cannot be displayed; the red jacket stays and nothing is left behind.
        for name, messages in REFUSED.items():
            jacket_menu(j, box, "Register image")
            choose_file(j, pictures, name)
            for expected in messages:
                text = j.wait(lambda: picture_error(j), f"the message about {name}")
                check(text == expected, f"the message about {name}: {text!r}, expected {expected!r}")
                j.shot(f"{name} message")
                j.answer_message("OK", text=text)
            check(no_second_box(j), f"a third box about {name}: {picture_error(j)!r}")
            check(folder_files(jackets) == stored, f"after {name} the jacket folder is {folder_files(jackets)}")
            check(shows_red(box_inside(j, box, f"after {name}")), f"after {name} the box still shows the red jacket")

        # "Initialize image": the default picture again.
        jacket_menu(j, box, "Initialize image")
        j.wait(lambda: box_inside(j, box) == default, "the default picture again",
               deadline=60)
        j.shot("jacket initialized")
        check(folder_files(jackets) == ["red.jpg"],
              f"after initializing only the chosen file's copy stays in the jacket folder: {folder_files(jackets)}")
        j.quit_program()


if __name__ == "__main__":
    run(main)
