#!/usr/bin/env python3
"""Every button of the disc-information and print panels, pressed as a user
does: in the Disc Library the disc properties (artist, URL, genre), the URL
opened in the desktop's browser, the integrated search and the label print
(the CDDB search has its own journey, cdinfo_lookup); in the MD window the clip editor of the selected track."""
import os
import stat

from journey import Journey, check, run

URL = "https://example.org/salt-air"


def open_window(j, tip):
    if not j.find_tip(tip):
        j.click_tip("Tool bar display switch")
    j.click_tip(tip)
    return j.wait_window(cls="CDiscWinBase")


def click_tree(j, window, text):
    """A node of the window's tree (its left column), not a row of the same
    name in the list beside it."""
    def node():
        for t in j.texts(window):
            if t["t"].strip() == text and t["x"] - window["x"] < 130:
                return t
        return None
    j.click(*j.centre(j.wait(node, f"tree node {text!r}")))


def fake_browser(j):
    """The desktop's browser: a script that notes the address it is given."""
    opened = os.path.join(j.work, "browser.txt")
    path = os.path.join(j.work, "browser")
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    os.chmod(path, stat.S_IRWXU)
    j.extra_env["BROWSER"] = path
    return opened


def message_box_text(j):
    for w in j.widgets("label"):
        if w["t"]:
            return w["t"]
    return None


def close_message_box(j):
    ok = j.wait(lambda: next((w for w in j.widgets("button") if w["t"] == "OK"), None), "the message's OK")
    j.click(*j.centre(ok))
    j.wait(lambda: not message_box_text(j), "the message to close")


def main():
    with Journey("disc_info_panel") as j:
        opened = fake_browser(j)
        j.start()
        library = open_window(j, "Disc Library window")
        click_tree(j, library, "Salt Air Sketches")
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
        j.wait_text("https://example.org/salt...", library)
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
        click_tree(j, library, "0;Road Songs//1-3;Morning//4-5;Evening//")
        j.wait_text("Early Start", library)
        j.click_tip("More button")
        j.wait(lambda: j.current(library)["h"] > library["h"], "the strip to show")
        j.click_tip("Print button")
        text = j.wait(lambda: message_box_text(j), "the print message")
        check(text.startswith("The corresponding printing software has not been installed."),
              f"the print tells that no label program is installed: {text!r}")
        j.shot("print")
        close_message_box(j)

        # CLIP Editor, in the MD window, for the selected track.
        md = open_window(j, "MD window")
        j.click_text("Early Start", md)
        j.click_tip("CLIP Editor")
        j.wait_window(cls="CClipWin")
        j.shot("clip editor")
        j.quit_program()


run(main)
