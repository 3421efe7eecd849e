#!/usr/bin/env python3
"""Search the disc library and the hard disk from the Search dialog, as a
user opens it with the Integrated search button: the disc-library results
list the hits newest row first (the last track found on top), a click on a
result shows its disc in the library. The hard disk is searched for the
title of a track it holds: the unit's texts never reach the program (its
data channel carries none of its album database, as the HD window says
when it opens), so the result window opens with an empty list and no
message."""
import os

from journey import LEFT_OUT, SOURCE, Journey, JourneyFailure, check, run


def choose(j, combo, item):
    """An item of a skinned drop-down list (its arrow opens a menu)."""
    j.click(combo["x"] + combo["w"] - 10, combo["y"] + combo["h"] // 2)
    j.click_menu(item)


def type_keyword(j, text):
    """Types the keyword into the page's box and waits to see it there. Keys
    typed before the box takes the focus go nowhere on a loaded machine, as
    a user's would: the box is cleared, clicked and typed into again."""
    box = j.windows(cls="CColorEdit")[-1]
    for attempt in range(3):
        j.click(box["x"] + 20, box["y"] + box["h"] // 2)
        j.type(text)
        try:
            j.wait(lambda: j.find_text(text, box), f"the keyword {text!r} in its box", deadline=10)
            return
        except JourneyFailure:
            if attempt == 2:
                raise
            j.key("End", *["BackSpace"] * (2 * len(text)))


def search_window(j, window):
    j.click_tip("Integrated search", window)
    dialog = j.wait_window(cls="CSearchDlg")
    j.wait_text("Internet Search", dialog)
    return dialog


def library_search():
    with Journey("search") as j:
        j.start()
        library = j.open_source_window("Disc Library window")
        dialog = search_window(j, library)
        j.click_text("Disc Library Search", dialog)
        j.wait_text("Media", dialog)
        check(j.clipped(dialog) == [], f"the search dialog's texts show whole: {j.clipped(dialog)}")
        media, item = j.windows(cls="CPopupMenuComboEx")[:2]
        choose(j, media, "CD")
        choose(j, item, "TRACK NAME")
        j.wait_text("TRACK NAME", dialog)
        type_keyword(j, "o")
        j.shot("library search")
        j.click_button("OK")
        results = j.wait_window(cls="CDbResultDlg")
        j.wait_text("Grey Morning", results)
        rows = j.rows(results)
        check(rows[0] == ["Media", "Artist", "Genre", "Disc Name", "Track Name"], f"the columns: {rows}")
        found = [r[-1] for r in rows[1:]]
        # The hits in track order are Grey Morning, Rope and Canvas, Low
        # Water and Last Ferry Home; each new row goes on top.
        check(found == ["Last Ferry Home", "Low Water", "Rope and Canvas", "Grey Morning"],
              f"the results, the last hit on top: {rows}")
        check(all(r[:2] == ["Quiet Tide Ensem...", "Salt Air Sketches"] for r in rows[1:]),
              f"each row names the disc and its artist: {rows}")
        check(j.clipped(results) == [], f"the result texts show whole: {j.clipped(results)}")
        j.shot("library results")
        j.click_text("Low Water", results)
        j.wait_text("Opening Light", library)
        j.shot("result shown in the library")
        j.click(results["x"] + results["w"] - 17, results["y"] + 10)  # its close button
        j.wait_no_window(cls="CDbResultDlg")
        j.quit_program()


def hard_disk_search():
    with Journey("search_hard_disk", config=os.path.join(SOURCE, "sim", "profiles", "hard-disk.txt")) as j:
        j.start()
        hd = j.open_source_window("HD window")
        # The window says once that the unit's texts cannot be read.
        j.wait(lambda: "cannot be read from the unit" in (j.notice_text() or ""), "the word on the unit's texts")
        j.answer_notice()
        dialog = search_window(j, hd)
        j.click_text("HardDisc Search", dialog)
        j.wait_text("Item", dialog)
        check(j.clipped(dialog) == [], f"the search dialog's texts show whole: {j.clipped(dialog)}")
        # Album 1's first track, on the unit and in its window.
        j.wait_text("001", hd)
        type_keyword(j, "Harbour Lights")
        j.shot("hard-disk search")
        j.click_button("OK")
        results = j.wait_window(cls="CDbResultDlg")
        j.wait_text("Album Artist", results)
        rows = j.rows(results)
        check(rows == [["Media", "Album Artist", "Track Artist", "Album Name", "Track Name"]],
              f"the unit's texts are not read: the result window lists nothing under its columns: {rows}")
        check(j.message_text() is None, "no message box")
        j.shot("nothing found")
        j.quit_program()


def main():
    library_search()
    if "hdunit" not in LEFT_OUT:
        hard_disk_search()


run(main)
