#!/usr/bin/env python3
"""A clip for an MD track, made as a user makes it: the clip editor opened
from the MD window (the viewer opens with it), two JPEG pictures taken into
the stock through the file dialog, two marks laid while the track plays from
the editor's own buttons, a picture dragged onto each mark's plate; the
track played again shows each mark's picture in the viewer in its turn and
a stop clears it; a mark is deleted by its pin. A damaged JPEG is refused
with one message that says why and the editor goes on. The clip folder
holds the converted pictures, their samples and the registers afterwards."""
import os
import re
import subprocess

from journey import SOURCE, Journey, check, run

PROFILE = os.path.join(SOURCE, "tests", "journeys", "profiles", "short-discs.txt")

RED = (220, 30, 30)
BLUE = (30, 40, 220)
BLACK = (0, 0, 0)
# The mark in a skinned window's top left corner while it is the active one.
ACTIVE_MARK = (95, 216, 242)

# The pictures' sizes: red.jpg fills the viewer's 320 x 240 area, blue.jpg
# (2:1) is fitted to its width, 320 x 160, with black bands of 40 above and
# below.
PICTURES = {"red": ("160x120", RED, 0), "blue": ("200x100", BLUE, 40)}

# What a user reads, box after box, about a JPEG cut off inside its header:
# the picture library's words, then the program's.
TORN_MESSAGES = ("JPEG datastream contains no image",
                 "Decoding of compressed file failed. The file is an image file that cannot be displayed.")


def make_pictures(folder):
    """Plain JPEG pictures of different sizes and colours, and a JPEG
    cut off inside its header, as a broken download leaves it."""
    os.makedirs(folder)
    made = [(f"{name}.jpg", size, colour) for name, (size, colour, _) in PICTURES.items()]
    for name, size, colour in made + [("green.jpg", "64x48", (30, 200, 30))]:
        subprocess.run(["convert", "-size", size, f"xc:rgb{colour}", os.path.join(folder, name)], check=True)
    with open(os.path.join(folder, "red.jpg"), "rb") as f:
        whole = f.read()
    with open(os.path.join(folder, "torn.jpg"), "wb") as f:
        f.write(whole[:120])


def pixel(path, x, y):
    """The colour of one pixel of a screenshot."""
    out = subprocess.run(["convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                          f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.split(","))


def near(colour, wanted, slack=40):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


def elapsed(j, editor):
    """The editor's elapsed time in seconds, None while it shows none."""
    for t in j.texts(editor):
        m = re.match(r"Elapsed Time : (\d+)':(\d+)", t["t"])
        if m:
            return int(m.group(1)) * 60 + int(m.group(2))
    return None


def pin(j, editor, mark):
    """The number on a mark's pin in the editor's time strip."""
    for t in j.texts(editor):
        if t["t"].strip() == str(mark) and 114 <= t["y"] - editor["y"] < 168:
            return t
    return None


def on_screen(j, title):
    """Whether a window of that title is mapped (a minimized one is not)."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=j._env(),
                       capture_output=True, text=True)
    return bool(r.stdout.split())


def minimize(j, viewer):
    """The viewer's minimize button, pressed once: the viewer gains its
    task-bar entry (shown again) and leaves the screen, even on a loaded
    machine."""
    j.click_tip("Minimize button", window=viewer)
    j.wait(lambda: not on_screen(j, "ClipViewer Window"), "the viewer to minimize")


def from_task_bar(j, title):
    """Activates a minimized window as its task-bar entry does (again while
    the window manager has not yet taken it back); whether it shows."""
    if not on_screen(j, title):
        subprocess.run(["xdotool", "search", "--name", title, "windowactivate", "%@"], env=j._env(),
                       capture_output=True)
    return on_screen(j, title)


def picture_error(j):
    """The text of the picture conversion's error box on show, or None."""
    return next((w["t"] for w in j.widgets("label") if w["t"] and w.get("window") == "JPEG Library Error"), None)


def no_second_box(j):
    """No further picture box follows the one answered: one that would
    come shows at once, so two more writes of the screen's file would hold
    it."""
    seq = j.screen()["seq"]
    j.wait(lambda: j.screen()["seq"] >= seq + 2, "the screen's file to be written twice more")
    return picture_error(j) is None


def stock(j, editor):
    """The names in the picture stock, top to bottom."""
    return [t["t"].strip() for t in j.texts(editor)
            if t["x"] - editor["x"] < 108 and t["y"] - editor["y"] > 60 and t["t"].strip()]


def plate_times(j, editor):
    """The times on the mark plates, in seconds, in mark order."""
    times = []
    for t in j.texts(editor):
        m = re.fullmatch(r"(\d{3})':(\d{2})\"", t["t"].strip())
        if m:
            times.append((t["y"], t["x"], int(m.group(1)) * 60 + int(m.group(2))))
    return [seconds for _, _, seconds in sorted(times)]


def wait_elapsed(j, editor, seconds):
    return j.wait(lambda: (elapsed(j, editor) or 0) >= seconds and elapsed(j, editor),
                  f"the elapsed time to reach {seconds} s")


def clip_folder(j):
    return os.path.join(j.home, "data", "CLIP")


def picture_area(viewer):
    """The viewer's 320 x 240 picture area on the screen."""
    return viewer["x"] + 10, viewer["y"] + 24, 320, 240


def add_pictures(j, folder, names):
    j.click_tip("Image file registration button")
    j.wait(lambda: any("Picture Files" in w["t"] for w in j.widgets("combo")), "the picture file dialog")
    j.enter_file_name(folder)
    j.wait(lambda: any(w["t"] == folder for w in j.widgets("combo")), "the dialog in the pictures' folder")
    j.enter_file_name(" ".join(f'"{n}"' for n in names))


def main():
    with Journey("clips", config=PROFILE) as j:
        pictures = os.path.join(j.work, "pictures")
        make_pictures(pictures)
        j.start()

        # The clip editor of the MD's first track, from the MD window; the
        # viewer opens with it, over the editor.
        md = j.open_source_window("MD window")
        j.click_text("Alpha", md)
        j.click_tip("CLIP Editor")
        editor = j.wait_window(cls="CClipWin")
        viewer = j.wait_window(cls="CClipViewerWin")
        check((viewer["x"], viewer["y"]) == (300, 200), f"the viewer opens at 300, 200: {viewer}")
        j.wait_text("Track Time    : 001':20\"", editor)
        j.shot("editor and viewer")

        # Two pictures into the stock through the file dialog.
        add_pictures(j, pictures, ["red.jpg", "blue.jpg"])
        j.wait(lambda: j.find_text("red", editor, exact=False) and j.find_text("blue", editor, exact=False),
               "the two pictures in the stock")
        j.shot("stock")

        # Two marks, laid while the track plays from the editor's buttons,
        # each at the elapsed time of its press.
        j.click_tip("Play button", window=editor)
        marks = []
        for at_least in (2, 6):
            wait_elapsed(j, editor, max([at_least] + [m + 4 for m in marks]))
            j.click_tip("Add Mark button")
            marks = j.wait(lambda: len(plate_times(j, editor)) == len(marks) + 1 and plate_times(j, editor),
                           "the new mark's plate")
        shown = elapsed(j, editor)
        check(marks[-1] <= shown, f"the mark's time {marks[-1]} s is no later than the elapsed time {shown} s")
        j.click_tip("Stop button", window=editor)
        j.wait(lambda: j.stereo_state()["md_a"]["state"] == 16, "the MD to stop")
        j.shot("two marks")

        # Each picture dragged from the stock onto a mark's plate (the
        # viewer lies behind the editor since the file dialog closed).
        for mark, name in ((1, "red"), (2, "blue")):
            drag_to_plate(j, editor, name, mark)
            j.wait(lambda: os.path.exists(os.path.join(clip_folder(j), f"SAM_{name}.jpg.bmp")),
                   f"the sample of {name}")
            j.wait_text(f"{name}.jpg", editor)
        j.shot("pictures on the plates")

        # The track played again: the viewer, brought to the front and
        # dragged clear of the editor, shows black before the first mark,
        # then each mark's picture in its turn.
        bring_to_front(j, viewer)
        j.drag(viewer["x"] + 100, viewer["y"] + viewer["h"] - 10, 800, 600)
        viewer = j.wait(lambda: (j.current(viewer)["x"], j.current(viewer)["y"]) == (700, 610 - viewer["h"])
                        and j.current(viewer), "the viewer to move clear of the editor")
        j.shot("viewer moved")
        area = picture_area(viewer)
        j.click_tip("Play button", window=editor)
        check(near(centre_colour(j, area, "before the first mark"), BLACK), "the viewer is black before the first mark")
        for mark, name in enumerate(PICTURES):
            wait_elapsed(j, editor, marks[mark] + 1)
            check_picture(j.shot(f"viewer shows {name}"), area, name)

        # Closed and opened again while the track plays, the viewer keeps
        # the picture on show.
        j.click_tip("Close button", window=viewer)
        j.wait(lambda: not j.current(viewer), "the viewer to close")
        j.click_tip("Viewer button", window=editor)
        viewer = j.wait_window(cls="CClipViewerWin")
        check_picture(j.shot("viewer opened while playing"), area, "blue")

        # A stop clears the viewer to black.
        j.click_tip("Stop button", window=editor)
        j.wait(lambda: j.stereo_state()["md_a"]["state"] == 16, "the MD to stop")
        check(near(centre_colour(j, area, "stopped"), BLACK), "the viewer is black once the track stopped")

        # The viewer's keys: Tab moves its focus frame onto its buttons.
        bring_to_front(j, viewer)
        j.key("Tab")
        j.shot("viewer focus on full screen")
        j.key("Tab")
        j.shot("viewer focus on close")

        # Minimized by its button and brought back from the task bar, the
        # viewer shows whole again, with its active lamp lit in its top edge.
        minimize(j, viewer)
        viewer = j.wait(lambda: from_task_bar(j, "ClipViewer Window") and (j.current(viewer) or {}).get("active")
                        and j.current(viewer), "the viewer back from the task bar")
        mark = pixel(j.shot("viewer restored"), viewer["x"] + 18, viewer["y"] + 3)
        check(near(mark, ACTIVE_MARK, 20), f"the restored viewer shows its active mark: {mark}")

        # Closed by its button, the viewer comes back from the editor's
        # Viewer button.
        j.click_tip("Close button", window=viewer)
        j.wait(lambda: not j.current(viewer), "the viewer to close")
        j.click_tip("Viewer button", window=editor)
        viewer = j.wait_window(cls="CClipViewerWin")
        j.shot("viewer again")

        # The second mark deleted by its pin: its plate and its pin go.
        bring_to_front(j, editor)
        j.click(*j.centre(j.wait(lambda: pin(j, editor, 2), "the second mark's pin")))
        j.click_tip("ERASE(recycle bin)", window=editor)
        j.wait_text("the currently selected marker?", exact=False)
        j.shot("delete the second mark")
        j.key("Return")
        j.wait(lambda: plate_times(j, editor) == marks[:1], "the second mark's plate to go")
        check(pin(j, editor, 2) is None and pin(j, editor, 1), "the second pin has gone, the first stays")
        j.shot("second mark deleted")

        # A damaged JPEG chosen with a good one: the user reads why it is
        # not taken, and the good one joins the stock.
        bring_to_front(j, editor)
        add_pictures(j, pictures, ["torn.jpg", "green.jpg"])
        for expected in TORN_MESSAGES:
            text = j.wait(lambda: picture_error(j), "the message about the damaged picture")
            check(text == expected, f"the message about the damaged picture: {text!r}, expected {expected!r}")
            j.shot("damaged picture message")
            j.answer_message("OK", text=text)
        check(no_second_box(j), f"a third box about the damaged picture: {picture_error(j)!r}")
        # (The file dialog hands the first two over in the order it listed
        # them by then, typed or sorted.)
        j.wait(lambda: sorted(stock(j, editor)[:2]) == ["blue.jpg", "red.jpg"]
               and stock(j, editor)[2:] == ["green.jpg"],
               "the good picture chosen with the damaged one in the stock")
        j.shot("after the damaged picture")

        # The editor closed by its button writes the clip's files.
        j.click_tip("Close button", window=editor)
        j.wait(lambda: not on_screen(j, "Clip Window"), "the editor to close")
        quit_and_check(j, marks)


def drag_to_plate(j, editor, name, mark):
    """Drags a stock row by its name so that the dragged row's left edge
    lands inside the mark's plate."""
    row = j.wait_text(f"{name}.jpg", editor)
    x, y = j.centre(row)
    row_left = editor["x"] + 14
    plate_left = editor["x"] + 129 + 5 + 102 * (mark - 1)
    plate_top = editor["y"] + 185 + 4
    j.drag(x, y, x + plate_left + 20 - row_left, plate_top + 10 + (y - row["y"]))


def bring_to_front(j, window):
    """A click on the window's bottom margin, as a user brings it up."""
    j.click(window["x"] + window["w"] // 2, window["y"] + window["h"] - 10)
    j.wait(lambda: j.current(window)["active"], f"{window['class']} to come to the front")


def check_picture(shot, area, name):
    """The picture fitted into the viewer's area and centred in it: its
    colour just inside its edges, black in the bands beside it and the
    viewer's frame, not the picture, just outside the area."""
    _, colour, band = PICTURES[name]
    left, top, width, height = area
    cx = left + width // 2
    inside = [(left + 2, top + band + 2), (left + width - 3, top + height - band - 3), (cx, top + height // 2)]
    outside = [(left - 1, top + height // 2), (left + width, top + height // 2)]
    if band:
        outside += [(cx, top + band - 3), (cx, top + height - band + 2)]
    for x, y in inside:
        seen = pixel(shot, x, y)
        check(near(seen, colour), f"the viewer shows {name} at {x - left}, {y - top} of its area: {seen}")
    for x, y in outside:
        seen = pixel(shot, x, y)
        check(not near(seen, colour), f"the viewer shows {name} beyond it, at {x - left}, {y - top}: {seen}")


def centre_colour(j, area, label):
    return pixel(j.shot(label), area[0] + area[2] // 2, area[1] + area[3] // 2)


def quit_and_check(j, marks):
    """After a clean end: the clip folder holds each taken picture as a BMP,
    a sample for each picture on a plate, nothing of the damaged one, and
    the clip's one mark with its picture."""
    j.quit_program()
    folder = clip_folder(j)
    pictures = sorted(f for f in os.listdir(folder) if f.endswith(".bmp"))
    check(pictures == ["SAM_blue.jpg.bmp", "SAM_red.jpg.bmp", "blue.jpg.bmp", "green.jpg.bmp", "red.jpg.bmp"],
          f"the pictures in the clip folder: {pictures}")
    for name, colour in (("red", RED), ("blue", BLUE)):
        seen = pixel(os.path.join(folder, f"SAM_{name}.jpg.bmp"), 20, 16)
        check(near(seen, colour), f"the {name} sample shows its picture: {seen}")
    with open(os.path.join(folder, "CLIPDB.inf"), encoding="latin-1", newline="") as f:
        clips = f.read()
    check(f"CLIP NUM:1\r\nCLIP TIME:{marks[0]}\r\nBMP Record No.0\r\n" in clips,
          f"the clip's one mark at {marks[0]} s with the red picture: {clips!r}")
    with open(os.path.join(folder, "CLIPBMPDB.inf"), encoding="latin-1", newline="") as f:
        register = f.read()
    check(f'SAMPATH:"{folder}/SAM_red.jpg.bmp"' in register, f"the red picture's sample is registered: {register!r}")


if __name__ == "__main__":
    run(main)
