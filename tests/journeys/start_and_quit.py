#!/usr/bin/env python3
"""Start the program on the stereo and drive it at once from the keyboard
(Ctrl+P plays, Ctrl+S stops), ask for help (not installed, then with
nothing on this desktop to show it: each says so), look at the CD in the
changer, quit with the bar's close button leaving the stereo on; start
again, close it with Alt+F4 and think better of it, and quit with Ctrl+C
while the bar's menu is open; start again on a settings file damaged
meanwhile, told before anything shows, with the rest of the settings kept;
start again on a CD titles' file cut short, then on one garbled inside a
disc's tracks, the disc shown with its tracks each time; then on one whose
link from one disc to the next is garbled, every other disc still in the
Disc Library; start once more with the port leading nowhere, run without equipment, and
switch the key sounds on with Ctrl+Shift+B in the source window."""
import os
import struct
import re
import shutil
import wave

from journey import BUILD, Journey, check, database_file, run

# The titles database's layout: a header holding the record count, then
# fixed-size records, each with its kind in its first byte and its parent's
# number at DB_PARENT_AT.
DB_HEADER_SIZE = 128
DB_COUNT_AT = 20
DB_RECORD_SIZE = 1232
DB_PARENT_AT = 20
# The header's first top-level record, and a record's next link and title.
DB_FIRST_TOP_AT = 24
DB_NEXT_AT = 8
DB_TITLE_AT = 40


def ask_for_help(j, bar):
    """The bar's help button before the help page is installed, then F1
    with the page installed on this desktop, which has no program to show
    it: each time the user reads why no help shows."""
    page = os.path.join(j.home, "data", "tavrel_k704vt.html")
    j.click_tip("Help button", bar)
    text = j.wait(lambda: j.message_text(), "the help button's message")
    check(text.startswith(f"The help could not be opened: it is not installed in the program folder ({page})."),
          f"the help button says the help is not installed: {text!r}")
    j.shot("help not installed")
    j.answer_message()
    shutil.copy(os.path.join(BUILD, "launcher", "Help", "K704VT", "1", "tavrel_k704vt.html"), page)
    j.click_in(bar, 30, 14)  # the bar's title: the bar has the keys
    j.key("F1")
    text = j.wait(lambda: j.message_text(), "F1's message")
    check(text == "The help could not be opened: no program to show it was found on this desktop.",
          f"F1 says nothing shows the help: {text!r}")
    j.shot("help not shown")
    j.answer_message()


def keys_at_once(j, bar):
    """Right after the start the bar takes the keys, without a click first:
    once the window manager has given it the focus, Ctrl+P plays the CD and
    Ctrl+S stops it."""
    j.wait(lambda: j.current(bar)["focus"], "the main bar to take the keys")
    j.key("ctrl+p")
    j.wait(lambda: j.stereo_state()["cd"]["state"] == 17, "Ctrl+P to play the CD")
    j.shot("played by ctrl+p")
    j.key("ctrl+s")
    j.wait(lambda: j.stereo_state()["cd"]["state"] == 16, "Ctrl+S to stop the CD")


def close_with_alt_f4(j, bar):
    """Alt+F4, the window manager's close, asks how to end as the close
    button does; Cancel keeps the program."""
    j.wait(lambda: j.current(bar)["focus"], "the main bar to have the focus")
    j.key("alt+F4")
    j.wait_text("Exit by the following method")
    j.shot("alt+f4 question")
    j.click_text("Cancel")
    j.wait_no_text("Exit by the following method")
    check(j.alive(), "Cancel keeps the program")
    j.wait_text("Salt Air Sketches", j.current(bar))


def damaged_settings(j):
    """Two lines of the settings file garbled while the program was off:
    before any window shows, a box names the file and where its old copy was
    kept; after OK the program starts with the rest of the settings (the
    tool bar the user showed is there)."""
    path = os.path.join(j.home, "profile")
    with open(path, "ab") as f:
        f.write(b"\x00\x17\x8f\xff garbled\n" * 2)
    j.start_program()
    text = j.wait(lambda: j.message_text(), "the word about the damaged settings file", 90)
    check(text.startswith(f"The settings file {path} was damaged (2 unreadable lines left out)") and
          f"{path}.damaged-" in text, f"the box names the damaged file and its copy: {text!r}")
    j.shot("damaged settings told")
    j.answer_message()
    j.wait_log(r"^started:", "the program to start with the rest of its settings", 90)
    bar = j.wait_window(cls="CQuendayView")
    j.wait(lambda: j.find_tip("CD window", bar), "the tool bar shown as the user left it")
    j.quit_program()


def cut_disc_titles(j):
    """The CD titles' file cut short while the program was off, inside its
    second record, and the stereo left playing the MD: at start one box says
    that the file was mended and some titles were lost; after OK the program
    starts, and the CD window shows the disc in the changer at once, its
    titles and tracks read again from the changer."""
    path = database_file(j.home, "cd.2db")
    check(path is not None, "the CD database file")
    with open(path, "r+b") as f:
        count = struct.unpack_from("<i", f.read(DB_HEADER_SIZE), DB_COUNT_AT)[0]
        check(count >= 3, f"the CD database holds records to lose: {count}")
        f.truncate(DB_HEADER_SIZE + DB_RECORD_SIZE + 600)
    j.sim("function md")
    j.start_program()
    text = j.wait(lambda: j.message_text(), "the word about the titles lost", 90)
    check(text == f"A damaged database file was mended, but some of its titles were lost:\n{path}",
          f"the box names the mended file: {text!r}")
    j.shot("lost titles told")
    j.answer_message()
    j.wait_log(r"^started:", "the program to start with the titles left", 90)
    j.wait_window(cls="CQuendayView")
    j.click_tip("CD window")
    cd = j.wait_window(cls="CDiscWinBase")
    j.wait(lambda: j.find_text("Last Ferry Home", cd), "the CD window to show CD1's tracks")
    rows = j.rows(cd)
    check(any("CD1" in r and "Salt Air Sketches" in r for r in rows), f"the CD window shows CD1's title: {rows}")
    check(any("01" in r and "Opening Light" in r for r in rows), f"the CD window lists CD1's first track: {rows}")
    j.shot("cd1 after the mend")
    j.quit_program()


def garbled_disc_titles(j):
    """A title given to CD1's last track; then, while the program is off,
    4000 bytes of the CD titles' file garbled inside CD1's tracks 2 to 4,
    and the stereo left playing the MD: the program starts without a word,
    and the CD window shows CD1 at once with all its tracks, those in the
    garbled part read again from the changer, and the title the user gave
    kept."""
    title = "Kept Past The Damage"
    j.start_program()
    j.wait_log(r"^started:", "the program to start before the damage", 90)
    j.wait_window(cls="CQuendayView")
    j.click_tip("CD window")
    cd = j.wait_window(cls="CDiscWinBase")
    j.click(*j.centre(j.wait(lambda: j.find_text("Last Ferry Home", cd), "CD1's last track")))
    j.wait(lambda: any(w["focus"] for w in j.windows(cls="CTitleEdit")), "the title's box to open")
    j.key("ctrl+a")
    j.type(title)
    j.key("Return")
    j.key("Escape")
    j.wait_text(title, cd)
    j.quit_program()

    path = database_file(j.home, "cd.2db")
    check(path is not None, "the CD database file")
    with open(path, "r+b") as f:
        head = f.read(DB_HEADER_SIZE + 5 * DB_RECORD_SIZE)
        kinds = [head[DB_HEADER_SIZE + n * DB_RECORD_SIZE] for n in range(5)]
        parents = [struct.unpack_from("<i", head, DB_HEADER_SIZE + n * DB_RECORD_SIZE + DB_PARENT_AT)[0] for n in range(5)]
        check(kinds == [1, 4, 4, 4, 4] and parents[1:] == [0] * 4,
              f"CD1 and its first tracks lead the file: {kinds} {parents}")
        f.seek(2000)
        f.write(b"\xa5" * 4000)
    j.sim("function md")
    j.start_program()
    j.wait_log(r"^started:", "the program to start on the garbled file", 90)
    j.wait_window(cls="CQuendayView")
    check(j.message_text() is None, f"nothing to tell: {j.message_text()!r}")
    j.click_tip("CD window")
    cd = j.wait_window(cls="CDiscWinBase")
    j.wait(lambda: j.find_text(title, cd), "the CD window to show CD1's tracks")
    rows = j.rows(cd)
    check(any("CD1" in r and "Salt Air Sketches" in r for r in rows), f"the CD window shows CD1's title: {rows}")
    check(not any("Unloaded" in r for r in rows), f"CD1 is not shown unloaded: {rows}")
    for number, name in (("01", "Opening Light"), ("02", "Grey Morning"), ("04", None), ("06", title)):
        check(any(number in r and (name is None or name in r) for r in rows),
              f"the CD window lists CD1's track {number}: {rows}")
    j.shot("cd1 after the garbled file")
    check(j.message_text() is None, f"nothing to tell: {j.message_text()!r}")
    j.quit_program()


def damaged_disc_in_library(j):
    """CD2 and CD5 read into the titles' file beside CD1; then, while the
    program is off, the link from CD2's record to the next disc garbled:
    the program starts without a word, and the Disc Library lists all three
    discs, CD2's row empty, CD1 behind it shown."""
    j.start_program()
    j.wait_log(r"^started:", "the program to start before the damage", 90)
    cd = j.open_source_window("CD window")
    for node, title in (("CD2", "Paper Satellites"), ("CD5", "Nocturnes for Small Rooms")):
        j.click_tree_node(cd, node)
        j.wait_text(title, cd)
    j.quit_program()

    path = database_file(j.home, "cd.2db")
    check(path is not None, "the CD database file")
    with open(path, "r+b") as f:
        data = f.read()
        first = struct.unpack_from("<i", data, DB_FIRST_TOP_AT)[0]
        tops = []
        while first >= 0 and len(tops) < 10:
            tops.append(first)
            first = struct.unpack_from("<i", data, DB_HEADER_SIZE + first * DB_RECORD_SIZE + DB_NEXT_AT)[0]
        titles = [data[DB_HEADER_SIZE + n * DB_RECORD_SIZE + DB_TITLE_AT:][:40].split(b"\0")[0] for n in tops]
        check(titles == [b"Nocturnes for Small Rooms", b"Paper Satellites", b"Salt Air Sketches"],
              f"the discs in the file's order: {titles}")
        f.seek(DB_HEADER_SIZE + tops[1] * DB_RECORD_SIZE + DB_NEXT_AT)
        f.write(struct.pack("<i", 1000000))
    j.start_program()
    j.wait_log(r"^started:", "the program to start on the damaged file", 90)
    j.wait_window(cls="CQuendayView")
    check(j.message_text() is None, f"nothing to tell: {j.message_text()!r}")
    library = j.open_source_window("Disc Library window")
    j.wait(lambda: j.find_text("Nocturnes for Small Rooms", library), "the Disc Library's discs")
    j.wait(lambda: j.find_text("Salt Air Sketches", library), "the disc behind the damaged one")
    rows = j.rows(library)
    check(not any("Paper Satellites" in r for r in rows), f"the damaged disc shows no title: {rows}")
    j.shot("disc library past a damaged disc")
    j.quit_program()


def quiet_wav(path, seconds=3):
    """A silent stereo WAV file."""
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"\0" * 4 * 44100 * seconds)


def without_equipment(j):
    """Started with its port leading nowhere, the program asks what to do;
    Ignore runs it without equipment, with its source window for the PC's
    audio alone. There Ctrl+Shift+B switches the key sounds on: once a file
    is in the album, Ctrl+P plays its key sound as it plays the file."""
    folder = os.path.join(j.work, "quiet")
    os.makedirs(folder, exist_ok=True)
    quiet_wav(os.path.join(folder, "quiet.wav"))
    j.start_program(env={"TAVREL_COM1": os.path.join(j.home, "no-such-port")})
    text = j.wait(lambda: j.message_text(), "the question about the equipment", 90)
    check(text == "Equipment does not respond. Check connection.", f"the program asks about the equipment: {text!r}")
    j.answer_message("Ignore")
    text = j.wait(lambda: j.message_text(), "the notice that the program runs on its own")
    check(text.startswith("The connection with the equipment could not be confirmed."),
          f"the program says it runs on its own: {text!r}")
    j.answer_message()

    def started():
        # Without a CD-ROM drive here the PC CD says so, and the start goes on.
        if j.message_text() == "Could not find a CD-ROM drive that can be used with Tavrel.":
            j.answer_message()
        return re.search(r"^started:", j.log(), re.M)
    j.wait(started, "the program to start without equipment", 90)
    window = j.wait_window(cls="CDiscWinBase", title="Tavrel")
    check(j.window(cls="CQuendayView") is None, "without equipment the main bar does not show")
    j.shot("without equipment")
    # A file in the album.
    sw = j.wait_window(cls="CDiscView")
    # The album's node in the file tree is the one the buttons work on.
    # (the tree stands left of the album list, which shows the same name)
    album = min((t for t in j.texts(sw) if t["t"] == "My Album"), key=lambda t: t["x"])
    j.click(*j.centre(album))
    j.click_tip("File registration button", window=sw)
    j.enter_file_name(folder)
    j.wait(lambda: any(w["t"] == folder for w in j.widgets("combo")), "the picker in the folder")
    j.enter_file_name('"quiet.wav"')
    j.wait_text("01", sw)
    j.click_text("01", sw)
    j.wait(lambda: j.current(window)["active"], "the source window to be active")
    j.key("ctrl+shift+b")
    j.wait_log(r"^effect sounds: pattern 1$", "Ctrl+Shift+B to switch the key sounds on")
    j.key("ctrl+p")
    j.wait_log(r"^effect sound 3 of pattern 1$", "Ctrl+P to play its key sound")
    j.shot("key sounds on")
    j.quit_program()


def main():
    with Journey("start_and_quit", env={"BROWSER": "", "DEFAULT_BROWSER": ""}) as j:
        j.start()
        bar = j.window(cls="CQuendayView")
        j.wait_text("Salt Air Sketches", bar)
        j.shot("main bar")
        keys_at_once(j, bar)
        ask_for_help(j, bar)
        j.show_tool_bar()
        j.click_tip("CD window")
        cd = j.wait_window(cls="CDiscWinBase")
        j.wait_text("Opening Light", cd)
        rows = j.rows(cd)
        titles = [r for r in rows if "Grey Morning" in r]
        check(titles and "02" in titles[0], f"the CD window's second row shows its number and title: {rows}")
        j.shot("cd window")
        j.click_tip("Close button")
        j.wait_text("Exit by the following method")
        j.shot("exit question")
        # The focused "Turn off power" keeps clear of its focus frame (three
        # pixels inside the button) instead of filling the button.
        text = j.wait_text("Turn off power")
        button = j.window(cls="plat::Button", title="Turn off power")
        room = min(text["x"] - button["x"], button["x"] + button["w"] - text["x"] - text["w"])
        check(room >= 8, f"'Turn off power' fills its button: {room} pixels at its side")
        check(j.overlapped() == [] and j.clipped() == [],
              f"texts cut or crowded: {[t['t'] for t in j.overlapped() + j.clipped()]}")
        j.click_text("Do not turn off power")
        j.expect_program_ended()
        check(j.stereo_state()["power"] == 1, "the stereo stays on")
        j.start_program()
        j.wait_log(r"^started:", "the program to connect again", 90)
        bar = j.wait_window(cls="CQuendayView")
        j.wait_text("Salt Air Sketches", bar)
        close_with_alt_f4(j, bar)
        # Ctrl+C ends it also while a menu is open.
        x, y = j.centre(j.find_text("Salt Air Sketches", bar))
        j.right_click(x, y)
        j.wait_menu_item("Exit")
        j.shot("menu open at ctrl+c")
        j.quit_program()
        damaged_settings(j)
        cut_disc_titles(j)
        garbled_disc_titles(j)
        damaged_disc_in_library(j)
        without_equipment(j)


run(main)
