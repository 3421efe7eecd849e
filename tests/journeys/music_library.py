#!/usr/bin/env python3
"""Put a folder's tagged MP3 files into the PC's music files and the music
library, as a new user does: the file picker offers every kind the music
files take and no other (no FLAC beside them), the list first shows the
files' column ("FileName") and, once the user chooses "TitleName" on its
selector, an MP3 file's version 1 title (not its path) and the name of one
that starts with a version 2 tag, with the files' kind and real lengths; a
file plays, the library's list is made of the album's tracks and plays under
the PC function. The source window is first opened on the CD and turned to
the files; the library beside them starts in the column the window opened
with (the files' names), and its selector names the column it shows as its
menu switches to the titles. A file whose name has letters beyond ASCII shows its name as
it was typed; two files chosen with them that cannot be opened (a web page
named .mp3, an empty .wav) are named in one box after the others are
registered. The library's own File registration (Ctrl+O) registers a file
straight into it, and it plays. Back in the music files, a new folder's
list shows its two albums as they are named (each name typed in a box over
its title's line), and the first dragged onto the second goes behind it. A
file's row dragged over the library's list shows no drop line there
(registered tracks go to the album's end)."""
import os
import subprocess
import time

from journey import Journey, check, pixels, run

KINDS = ("*.mp3", "*.wav", "wma", "*.mid", "*.rmi")
# The source window's left part, its tree, ends before this offset.
TREE_WIDTH = 200
# The second file starts with a version 2 tag: its name is its title.
SECOND = "tide.mp3"
# A file named with letters beyond ASCII (UTF-8 on the disk, as the desktop
# writes names).
ACCENTED = "\u00dcnnamed_\u00d6lfile.wav"
# Files the music files cannot open: a web page named as an MP3, an empty
# WAV file.
BROKEN = {"page.mp3": b"<html><body>not a song</body></html>\n", "empty.wav": b""}
CANNOT_OPEN = ("The file may not be compatible with Tavrel, \nor may reside in a location outside of Tavrel's "
               "control. \n\nConfirm which is the case, and then perform the registration process again.")


def make_files(folder):
    """A 22-second MP3 with a version 1 tag alone (encoded by lame), a
    9-second MP3 with a version 2.3 tag (its title and artist in UTF-16, as
    the desktop's taggers write them), a FLAC file and a WAV file named
    with letters beyond ASCII."""
    os.makedirs(folder, exist_ok=True)
    common = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi"]
    wav = os.path.join(folder, "harbour.src.wav")
    subprocess.run(common + ["-i", "sine=frequency=440:duration=22", "-ac", "2", "-ar", "44100", wav], check=True)
    subprocess.run(["lame", "--quiet", "-b", "128", "--id3v1-only", "--tt", "Harbour Lights",
                    "--ta", "Sea Test Band", wav, os.path.join(folder, "harbour.mp3")], check=True)
    os.remove(wav)
    subprocess.run(common + ["-i", "sine=frequency=660:duration=9", "-ac", "2", "-ar", "44100",
                             "-id3v2_version", "3", "-metadata", "title=\u00dcberfahrt",
                             "-metadata", "artist=Sea Test Band \u266a", "-c:a", "libmp3lame", "-b:a", "128k",
                             os.path.join(folder, SECOND)], check=True)
    subprocess.run(common + ["-i", "sine=frequency=550:duration=5", "-ac", "2", "-ar", "44100",
                             "-metadata", "title=Bay", os.path.join(folder, "bay.flac")], check=True)
    subprocess.run(common + ["-i", "sine=frequency=330:duration=12", "-ac", "2", "-ar", "44100",
                             os.path.join(folder, ACCENTED)], check=True)
    for name, body in BROKEN.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(body)


def track_rows(j, window):
    return [r for r in j.rows(window) if len(r) >= 3 and r[0] in ("01", "02")]


def wait_tracks(j, window, what):
    # The frames of the 22-second file (with lame's Info frame and padding)
    # count a few hundredths over 22 s, rounded up to the next second.
    # Each row names its file's kind between its title and its length.
    want = [["01", "Harbour Lights", "MP3", "0'23\""], ["02", SECOND, "MP3", "0'09\""]]
    return j.wait(lambda: [[c.strip() for c in r[:4]] for r in track_rows(j, window)][:2] == want and
                  track_rows(j, window), f"{what}: the tags' titles, the files' kind and their lengths")


def wait_playing(j, title, number=1):
    bar = j.window(cls="CQuendayView")
    j.wait_text(f"{number:03d} - {title}", bar)
    seconds = lambda: [t["t"] for t in j.texts(bar) if t["t"].startswith("0'") and t["t"] != "0'00\""]
    j.wait(seconds, "the bar's time to run")
    return bar


def library_texts(j, window):
    """The texts of the split window's right half: the music library."""
    middle = window["x"] + window["w"] // 2
    return [t for t in j.texts(window) if t["x"] >= middle]


def check_library_column(j, sw, mode, titles):
    """The library lists its tracks by their titles (or by the files' names
    with their folders) and its selector names that column."""
    sw = j.window(cls="CPCMListView")
    shown = lambda: [t["t"].strip() for t in library_texts(j, sw)]
    j.wait(lambda: mode in shown(), f"the library's selector naming {mode}")
    if titles:
        j.wait(lambda: "Harbour Lights" in shown() and not any("/" in t for t in shown()),
               "the library's list of titles")
    else:
        j.wait(lambda: any(t.startswith("/") for t in shown()), "the library's list of the files")
    check(mode in shown(), f"the library's selector does not name {mode}: {shown()}")
    check(j.clipped(sw) == [] and j.overlapped(sw) == [],
          f"texts cut or crowded: {[t['t'] for t in j.clipped(sw) + j.overlapped(sw)]}")


def drag_over_library(j):
    """A file's row dragged over the library's list: no drop line shows a
    place in it, and the row let go where it started registers nothing."""
    sw = j.window(cls="CPCMListView")
    middle = sw["x"] + sw["w"] // 2
    tree_right = sw["x"] + TREE_WIDTH
    by_y = lambda t: t["y"]
    files = sorted((t for t in j.texts(sw) if t["t"].strip() == "01" and tree_right < t["x"] < middle), key=by_y)
    library = sorted((t for t in library_texts(j, sw) if t["t"].strip() in ("01", "02")), key=by_y)
    check(files and len(library) == 2, f"the file's row and the library's two rows: {files} {library}")
    x1, y1 = j.centre(files[0])
    x2, y2 = library[-1]["x"] + library[-1]["w"] // 2, library[-1]["y"] + library[-1]["h"] - 2
    j.xdo("mousemove", "--sync", x1, y1)
    j.xdo("mousedown", 1)
    for i in range(1, 9):
        time.sleep(0.05)
        j.xdo("mousemove", "--sync", int(x1 + (x2 - x1) * i / 8), int(y1 + (y2 - y1) * i / 8))
    time.sleep(0.3)
    shot = j.shot("file row dragged over the library")
    band = {"x": middle, "y": library[0]["y"] - 4, "w": sw["x"] + sw["w"] - middle - 8,
            "h": library[-1]["y"] + library[-1]["h"] + 24 - (library[0]["y"] - 4)}
    # The drop line's colour (red 255, green 128, blue 64).
    line = [c for row in pixels(shot, band) for c in row if c in ((255, 128, 64), (64, 128, 255))]
    for i in range(1, 9):
        time.sleep(0.05)
        j.xdo("mousemove", "--sync", int(x2 + (x1 - x2) * i / 8), int(y2 + (y1 - y2) * i / 8))
    time.sleep(0.1)
    j.xdo("mouseup", 1)
    check(not line, f"a drop line shows in the library's list ({len(line)} pixels)")
    time.sleep(0.5)
    shown = [t["t"].strip() for t in library_texts(j, sw)]
    check("03" not in shown, f"a track was registered by a drag let go where it started: {shown}")


def list_texts(j, window, text):
    """The texts of the window's list (right of the tree) that read `text`,
    top to bottom."""
    tree_right = window["x"] + TREE_WIDTH
    return sorted((t for t in j.texts(window) if t["t"].strip() == text and t["x"] > tree_right),
                  key=lambda t: t["y"])


def album_order(j, window, names):
    """The names of the folder's albums as its list shows them, top to
    bottom."""
    tree_right = window["x"] + TREE_WIDTH
    shown = sorted((t for t in j.texts(window) if t["t"].strip() in names and t["x"] > tree_right),
                   key=lambda t: t["y"])
    return [t["t"].strip() for t in shown]


def albums_in_a_folder_reordered(j):
    """A folder with two File Albums, named in the folder's list; the first
    album dragged onto the second goes behind it, and the list shows the
    new order."""
    sw = j.wait_window(cls="CPCMListView")
    j.click_tree_node(sw, "FileMedia")
    j.click_tip("Create new folder button", window=sw)
    j.click_tree_node(sw, "Folder")
    for n in (1, 2):
        j.click_tip("Create new file album button", window=sw)
        j.wait(lambda: len(list_texts(j, sw, "File Album")) == n, f"album {n} in the folder's list")
    # The albums named in the list: the top one Dusk, then Dawn (Return
    # stores a title and opens the next row's box).
    for name in ("Dusk", "Dawn"):
        first = list_texts(j, sw, "File Album")[0]
        j.click(*j.centre(first))
        box = j.wait(lambda: next((w for w in j.windows(cls="CTitleEdit") if w["focus"]), None),
                     "the album title's box")
        # The box covers the title's line in the middle of the 32-pixel row,
        # not the whole row.
        middle = first["y"] + first["h"] // 2
        check(box["h"] <= 20 and box["y"] <= middle <= box["y"] + box["h"],
              f"the title box over the title's line: box {box['y']}+{box['h']}, title at {middle}")
        j.key("ctrl+a")
        j.type(name)
        j.key("Return")
        j.wait(lambda: list_texts(j, sw, name), f"the album {name} in the list")
        if j.windows(cls="CTitleEdit"):
            j.key("Escape")
            j.wait(lambda: not j.windows(cls="CTitleEdit"), "the title box to close")
    j.wait(lambda: album_order(j, sw, ("Dusk", "Dawn")) == ["Dusk", "Dawn"], "the albums Dusk, Dawn")
    j.shot("two albums in a folder")
    # Dusk by its picture (beside its title) onto Dawn's row.
    dusk, dawn = list_texts(j, sw, "Dusk")[0], list_texts(j, sw, "Dawn")[0]
    j.drag(dusk["x"] - 12, dusk["y"] + dusk["h"] // 2, dawn["x"] - 12, dawn["y"] + dawn["h"] // 2)
    j.wait(lambda: album_order(j, sw, ("Dusk", "Dawn")) == ["Dawn", "Dusk"], "Dusk behind Dawn in the folder's list")
    check(j.message_text() is None, f"the move says nothing: {j.message_text()!r}")
    j.shot("album dragged behind the other")


def main():
    with Journey("music_library", sound=True) as j:
        folder = os.path.join(j.work, "music")
        make_files(folder)
        j.start()
        j.keep_keys(ACCENTED)
        j.show_tool_bar()
        # The source window opened on the CD (whose list shows its file-name
        # column), then turned to the music files.
        j.click_tip("CD window")
        sw = j.wait_window(cls="CPCMListView")
        j.wait_text("CD1", sw)
        j.click_tip("File Media window")
        sw = j.wait_window(cls="CPCMListView")
        j.wait_text("My Album", sw)
        # The album in the tree (the label above and the list of the files'
        # albums show it too), then the panel's registration button.
        j.click_tree_node(sw, "My Album")
        j.click_tip("File registration button", window=sw)
        kinds = j.wait(lambda: next((w["t"] for w in j.widgets("combo") if "AudioFiles" in w["t"]), None),
                       "the file picker's kinds")
        missing = [k for k in KINDS if k not in kinds]
        check(not missing, f"the file picker does not offer {missing}: {kinds!r}")
        check("flac" not in kinds and "ogg" not in kinds, f"the file picker offers kinds it refuses: {kinds!r}")
        j.shot("file picker")
        j.enter_file_name(folder)
        j.wait(lambda: any(w["t"] == folder for w in j.widgets("combo")), "the picker in the music folder")
        j.enter_file_name(f'"harbour.mp3" "page.mp3" "tide.mp3" "{ACCENTED}" "empty.wav"')
        # The files that cannot be opened are named in one box after the run.
        text = j.wait(lambda: next((w["t"] for w in j.widgets("label") if w["t"].startswith(CANNOT_OPEN[:20])), None),
                      "the word about the files that cannot be opened")
        check(text.startswith(CANNOT_OPEN + "\n\n") and
              sorted(text[len(CANNOT_OPEN) + 2:].split("\n")) == sorted(BROKEN), f"one box names both files: {text!r}")
        j.shot("files that cannot be opened named")
        j.answer_message(text=text)
        check(not any(w["t"].startswith(CANNOT_OPEN[:20]) for w in j.widgets("label")), "no further box")
        # A new window shows the files' column; its selector turns it to the
        # tags' titles.
        j.wait(lambda: len([r for r in track_rows(j, sw) if r[1].startswith("/")]) == 2, "the files' column")
        j.wait_text("FileName", sw)
        selector = min((t for t in j.tips(sw) if t["t"].startswith("Text display mode selector")),
                       key=lambda t: t["x"])
        j.click(*j.centre(selector))
        j.click_menu("TitleName")
        j.wait_text("TitleName", sw)
        rows = wait_tracks(j, sw, "the music files")
        check(not any("/" in r[1] for r in rows), f"a path shows where a title should: {rows}")
        # The third file's name as it was typed (the list cuts it at its
        # column's end), never its bytes read as another alphabet.
        third = j.wait(lambda: next((r for r in j.rows(sw) if r and r[0] == "03"), None), "the third file's row")
        check(len(third) > 1 and third[1].startswith("\u00dcnnamed_\u00d6l"), f"the third file's name: {third}")
        check(j.clipped(sw) == [] and j.overlapped(sw) == [],
              f"texts cut or crowded: {[t['t'] for t in j.clipped(sw) + j.overlapped(sw)]}")
        j.shot("files registered")

        # One plays: its row chosen by its number, then the window's play.
        j.click_text("01", sw)
        j.click_tip("Play button", window=sw)
        bar = wait_playing(j, "Harbour Lights")
        j.shot("file playing")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text("001 - Harbour Lights", bar)

        # The library beside the album; both tracks chosen and registered.
        j.click_tip("MUSIC LIBRARY button", window=sw)
        j.wait_text("Total Time", sw)
        j.click_text("01", sw)
        j.xdo("keydown", "ctrl")
        j.click_text("02", sw)
        j.xdo("keyup", "ctrl")
        j.click_tip("Register to MUSIC LIBRARY", window=sw)
        # The library lists the files' names (cut short with their folders),
        # as the window opened on the CD, with their lengths.
        library = lambda: [t["t"].strip() for t in library_texts(j, j.window(cls="CPCMListView"))]
        j.wait(lambda: len([t for t in library() if t.startswith("/")]) == 2 and
               {"0'23\"", "0'09\""} <= set(library()), "the library's list of the album's tracks")
        j.shot("library list made")
        check_library_column(j, sw, "FileName", titles=False)

        # The library's own selector: its menu shows the titles, and the
        # selector names them.
        selector = max((t for t in j.tips(sw) if t["t"].startswith("Text display mode selector")),
                       key=lambda t: t["x"])
        j.click(*j.centre(selector))
        j.click_menu("TitleName")
        check_library_column(j, sw, "TitleName", titles=True)
        j.shot("library column chosen")
        drag_over_library(j)

        # The library under the PC function: its list plays.
        j.click_tip("PC window")
        sw = j.wait_window(cls="CPCMListView")
        j.wait_text("PC LIBRARY", sw)
        wait_tracks(j, sw, "the music library")
        check(j.clipped(sw) == [], f"texts cut: {[t['t'] for t in j.clipped(sw)]}")
        j.click_text("01", sw, count=2)
        bar = wait_playing(j, "Harbour Lights")
        j.wait_text("MUSIC LIBRARY", bar)
        j.shot("library playing")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text("001 - Harbour Lights", bar)

        # The library's own File registration (Ctrl+O, the window in front)
        # registers a file straight into it; the file plays, the bar naming
        # it as it was typed.
        j.click_text("01", sw)
        j.key("ctrl+o")
        j.wait(lambda: any("AudioFiles" in w["t"] for w in j.widgets("combo")), "the file picker")
        j.enter_file_name(os.path.join(folder, ACCENTED))
        j.wait(lambda: any(r and r[0] == "03" for r in j.rows(sw)), "the library's third track")
        j.shot("file registered into the library")
        j.click_text("03", sw, count=2)
        bar = wait_playing(j, ACCENTED, number=3)
        j.shot("registered file playing")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text(f"003 - {ACCENTED}", bar)

        # Back to the music files: albums reordered inside a folder.
        j.click_tip("File Media window")
        albums_in_a_folder_reordered(j)
        j.quit_program()


run(main)
