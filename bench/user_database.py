"""The CD database a user has at its full size, for the benches that run the
real program: 10,000 discs of 20 titled tracks (written by the build's
write_big_disc_file), each disc and its tracks carrying one of the
standard genres, the discs taking them in turn (disc d genre d % 148), as
a user's discs each have theirs.

    path = write(build, folder)   # folder/cd.2db
    home = home_with(path, folder_of_the_home)
"""
import os
import shutil
import subprocess

# The layout of the database file: a header, then records of one size; the
# genre is a record's 25th byte.
HEADER_SIZE = 128
RECORD_SIZE = 1232
GENRE_AT = 24
# Each disc's record and its tracks' follow each other.
RECORDS_PER_DISC = 21
STANDARD_GENRES = 148  # numbers 0-147 of the genre file
DISCS = 10000


def write(build, folder, discs=DISCS):
    """Writes the database of `discs` discs into `folder`; returns its
    path."""
    path = os.path.join(folder, "cd.2db")
    # A user's count is the writer's own: an earlier build's writer, which
    # takes no count, writes it too.
    count = [] if discs == DISCS else [str(discs)]
    subprocess.run([os.path.join(build, "bench", "discdb", "write_big_disc_file"), path] + count, check=True)
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        records = (len(data) - HEADER_SIZE) // RECORD_SIZE
        if records != discs * RECORDS_PER_DISC:
            raise RuntimeError("the database has %d records, not %d" % (records, discs * RECORDS_PER_DISC))
        for n in range(records):
            data[HEADER_SIZE + n * RECORD_SIZE + GENRE_AT] = (n // RECORDS_PER_DISC) % STANDARD_GENRES
        f.seek(0)
        f.write(data)
    return path


def newest_disc(discs=DISCS):
    """The title of the newest disc, which heads the Disc Library and the
    track search's results."""
    return "Disc %05d" % (discs - 1)


def index_seconds(discs=DISCS):
    """How long the index takes to be built beside the open database,
    with room to spare: 5 s for 10,000 discs."""
    return 5 * max(1, discs / DISCS)


def home_with(database, home):
    """A fresh program home with a copy of `database` as its CD database
    (a copy: the program adds the changer's discs to it, and each run
    starts from the same file)."""
    folder = os.path.join(home, "data", "Database", "ver1.01")
    os.makedirs(folder)
    shutil.copyfile(database, os.path.join(folder, "cd.2db"))
    return home


def choose(j, combo, item):
    """Picks `item` from a skinned combo box's menu."""
    j.click(combo["x"] + combo["w"] - 10, combo["y"] + combo["h"] // 2)
    j.click_menu(item)


def fill_track_search(j, library, keyword):
    """Opens the Disc Library's search dialog over `library` and fills in a
    track title search of the CD database for `keyword`; returns the dialog,
    its OK still to be clicked."""
    j.click_tip("Integrated search", library)
    dialog = j.wait_window(cls="CSearchDlg")
    j.click_text("Disc Library Search", dialog)
    j.wait_text("Media", dialog)
    media, item = j.windows(cls="CPopupMenuComboEx")[:2]
    choose(j, media, "CD")
    choose(j, item, "TRACK NAME")
    j.wait_text("TRACK NAME", dialog)
    box = j.windows(cls="CColorEdit")[-1]
    j.click(box["x"] + 20, box["y"] + box["h"] // 2)
    j.key("ctrl+a", "BackSpace")
    j.type(keyword)
    j.wait(lambda: j.find_text(keyword, box), f"the keyword {keyword!r} in its box")
    return dialog
