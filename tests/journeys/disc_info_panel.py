#!/usr/bin/env python3
"""Every button of the disc-information and print panels, pressed as a user
does: in the Disc Library the disc properties (artist, URL, genre), the URL
opened in the desktop's browser, the integrated search and the label print
(the CDDB search has its own journey, cdinfo_lookup); in the MD window the
clip editor of the selected track."""
import os
import stat

from journey import LEFT_OUT, Journey, check, run

URL = "https://example.org/salt-air"


def fake_browser(j):
    """The desktop's browser: a script that notes the address it is given."""
    opened = os.path.join(j.work, "browser.txt")
    path = os.path.join(j.work, "browser")
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    os.chmod(path, stat.S_IRWXU)
    j.extra_env["BROWSER"] = path
    return opened


def main():
    with Journey("disc_info_panel") as j:
        opened = fake_browser(j)
        j.start()
        library = j.open_source_window("Disc Library window")
        j.click_tree_node(library, "Salt Air Sketches")
        j.wait_text("Opening Light", library)
        j.shot("cd in the library")

        # Disc properties: a URL and a genre for the disc.
        j.click_tip("Disc properties button")
        dialog = j.wait_window(cls="CPropertyDlg")
        j.wait_text("Quiet Tide Ensemble", dialog)
        check(j.clipped(dialog) == [], f"the property dialog's texts show whole: {j.clipped(dialog)}")
        url_box = j.windows(cls="CColorEdit")[1]
        j.click(url_box["x"] + 20, url_box["y"] + 6)
        j.type(URL)
        picker = j.window(cls="CTextPickWnd")
        j.click(picker["x"] + picker["w"] - 8, picker["y"] + picker["h"] // 2)
        j.click_menu("Q - R")
        j.click_menu("Reggae")
        j.wait_text("Reggae", dialog)
        j.shot("properties")
        j.click_button("OK")
        j.wait_no_window(cls="CPropertyDlg")
        j.wait_text("Reggae", library)
        j.wait_text(URL, library)
        j.shot("properties shown")

        # URL: the browser opens the disc's address.
        j.click_tip("URL button")
        j.wait(lambda: os.path.exists(opened) and open(opened).read().split() == [URL], "the browser to open the URL")

        # Integrated search: the search dialog.
        j.click_tip("Integrated search")
        search = j.wait_window(cls="CSearchDlg")
        j.wait_text("Disc Library Search", search)
        j.shot("search dialog")
        j.click_button("Cancel")
        j.wait_no_window(cls="CSearchDlg")

        # CDDB search needs the disc's track offsets, which the changer
        # cannot report: the PC CD's lookup is its own journey (cdinfo_lookup).

        # Print (on the strip below, shown by More): no label program here.
        j.click_tree_node(library, "Road Songs")
        j.wait_text("Early Start", library)
        j.click_tip("More button")
        j.wait(lambda: j.current(library)["h"] > library["h"], "the strip to show")
        j.click_tip("Print button")
        text = j.wait(lambda: j.message_text(), "the print message")
        check(text.startswith("The corresponding printing software has not been installed."),
              f"the print tells that no label program is installed: {text!r}")
        j.shot("print")
        j.answer_message()

        # CLIP Editor, in the MD window, for the selected track (a program
        # built without the clips has none).
        if "clips" not in LEFT_OUT:
            md = j.open_source_window("MD window")
            j.click_text("Early Start", md)
            j.click_tip("CLIP Editor")
            j.wait_window(cls="CClipWin")
            j.shot("clip editor")
        j.quit_program()


run(main)
