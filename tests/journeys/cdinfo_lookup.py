#!/usr/bin/env python3
"""Look up the PC CD's titles from the Disc Library: the CD in the PC's drive
(stored with its track offsets when PC-CD plays it) is chosen in the
library's tree and looked up with the CDDB search button against the
loopback responder. One match fills the titles and the genre once the user
confirms it, and the library's tree names the disc anew;
with two matches the user picks one. The titles show in the library, in the
PC-CD window and on the bar, and are there again after a restart. A server
that answers garbage or cuts its answer short is named as such, and titles
in a script the code page lacks are stored as "?" with a word."""
import os

from journey import SOURCE, Journey, check, run

PROFILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles")


def bar(j):
    return j.window(cls="CQuendayView")


def choose_pc_cd(j, disc_title):
    j.click_text("MD", bar(j))
    j.click_menu("PC-CD")
    j.wait_text(disc_title, bar(j))


def look_up(j, library, disc_title):
    """Chooses the disc in the library's tree and presses CDDB search; the
    choice dialog that follows."""
    j.click_text(disc_title, library)
    j.click_tip("CDDB search")
    return j.wait_window(cls="CCddbSelectDlg")


def track_titles(j, window):
    """The track rows' titles: rows of a number, a title and a time."""
    titles = []
    for row in j.rows(window):
        for i, text in enumerate(row[:-2]):
            if len(text) == 2 and text.isdigit() and row[i + 2].endswith('"'):
                titles.append(row[i + 1])
    return titles


def main():
    with Journey("cdinfo_lookup", config=os.path.join(SOURCE, "sim", "profiles", "pc-cd.txt"), cd_drive=True,
                 cddb_table=os.path.join(SOURCE, "sim", "cddb", "table.txt")) as j:
        j.start()
        choose_pc_cd(j, "Tone Disc")
        library = j.open_source_window("Disc Library window")
        j.wait_text("Tone Disc", library)
        j.shot("library with the PC CD")

        # One match: the service's disc shows for confirmation, OK takes it.
        choice = look_up(j, library, "Tone Disc")
        j.wait_text("Corresponding disc found.", choice)
        j.wait_text("Signal Garden", choice)  # the list fills after the notice
        rows = j.rows(choice)
        check(["Twelve Tones", "Signal Garden", "Unknown"] in rows, f"the one match is listed: {rows}")
        check(j.clipped(choice) == [], f"every text of the choice shows whole: {j.clipped(choice)}")
        j.shot("one match")
        j.click_button("OK")
        j.wait_no_window(cls="CCddbSelectDlg")
        j.wait_text("Heterodyne", library)
        titles = track_titles(j, library)
        check(titles[:3] == ["Carrier", "Sideband", "Heterodyne"],
              f"the library shows the looked-up track titles: {titles}")
        j.wait_text("Signal Garden", library)
        j.wait_text("Twelve Tones", bar(j))
        # The answer's genre is the disc's, and the tree takes the new name.
        j.wait_text("Electronic", library)
        tree = lambda: [t["t"].strip() for t in j.texts(library) if t["x"] - library["x"] < 200]
        j.wait(lambda: "Twelve Tones" in tree() and "Tone Disc" not in tree(), "the tree to name the disc anew")
        j.shot("titles filled")

        # Two matches: the user picks the second.
        j.start_cddb(os.path.join(PROFILES, "cddb-two-matches.txt"))
        choice = look_up(j, library, "Twelve Tones")
        j.wait_text("but did find a disc with information that almost matches.", choice)
        check(j.clipped(choice) == [], f"every text of the choice shows whole: {j.clipped(choice)}")
        j.shot("two matches")
        j.click_text("Calibration Suite", choice)
        j.click_button("OK")
        j.wait_no_window(cls="CCddbSelectDlg")
        j.wait_text("Reference C", library)
        j.wait_text("Calibration Suite", bar(j))
        j.shot("second match taken")

        # The PC-CD window shows them too.
        pccd = j.open_source_window("PCCD window")
        j.wait_text("Reference A", pccd)
        check(track_titles(j, pccd)[:2] == ["Reference A", "Reference B"],
              f"the PC-CD window shows the chosen titles: {j.rows(pccd)}")
        j.shot("pc-cd window")

        # Stored: after a restart the bar and the library show them.
        j.restart_program()
        choose_pc_cd(j, "Calibration Suite")
        library = j.open_source_window("Disc Library window")
        j.click_text("Calibration Suite", library)
        j.wait_text("Reference C", library)
        j.wait_text("Test Bench Ensemble", library)
        j.shot("after a restart")

        # A server that answers garbage, or closes the connection half way
        # through the disc's titles: the user is told the lookup could not
        # connect and, below, what happened; the titles stay.
        for table, cause, choose in (
                ("cddb-garbage.txt", "The CD-information server's answer could not be read.", False),
                ("cddb-cut.txt", "The CD-information server's answer was cut short.", True)):
            said = "Could not connect to server.\n" + cause
            j.start_cddb(os.path.join(PROFILES, table))
            j.click_text("Calibration Suite", library)
            j.click_tip("CDDB search")
            if choose:
                j.wait_window(cls="CCddbSelectDlg")
                j.click_button("OK")
            j.wait(lambda: j.message_text() == said, f"the message {said!r}")
            j.shot(f"told: {table}")
            j.answer_message(text=said)
            j.wait_text("Reference C", library)

        # Titles in a script the code page lacks are stored as "?", and the
        # user is told once.
        j.start_cddb(os.path.join(PROFILES, "cddb-hebrew.txt"))
        choice = look_up(j, library, "Calibration Suite")
        j.click_button("OK")
        said = "Some texts of this CD information hold characters that cannot be stored."
        j.wait(lambda: (j.message_text() or "").startswith(said), "the message about the texts")
        j.shot("told: another script")
        j.answer_message(text=j.message_text())
        j.wait_text("Sideband", library)
        titles = track_titles(j, library)
        check(titles[:2] == ["????", "Sideband"], f"the title in another script is stored as '?': {titles}")
        j.quit_program()


run(main)
