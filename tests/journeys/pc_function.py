#!/usr/bin/env python3
"""Reach the PC function's music library from the bar's PC button and from
the source window's second "F" tab, see the stereo stay on the PC input each
time, and come back to the CD with the first tab."""
from journey import Journey, check, run

CD_FUNCTION = 0x02  # the stereo's function codes (its console tells them)
PC_FUNCTION = 0x23


def source_window(j):
    return j.wait_window(cls="CPCMListView")


def wait_on_pc(j, what):
    """The music library shows in the source window and on the bar, and the
    stereo stays on the PC input."""
    sw = source_window(j)
    j.wait_text("PC LIBRARY", sw)
    j.wait_text("MUSIC LIBRARY", j.window(cls="CQuendayView"))
    # The bar shows what the program chose; the stereo is asked last.
    function = j.stereo_state()["function"]
    check(function == PC_FUNCTION, f"{what}: the stereo is on function {function:#04x}, not the PC input")


def back_to_cd(j):
    j.click_tip("CD window")
    sw = source_window(j)
    j.wait_text("Opening Light", sw)
    j.wait(lambda: j.stereo_state()["function"] == CD_FUNCTION, "the stereo on CD")


def tab_point(j, index):
    """The display-mode tabs stand one above the other at the source
    window's left edge, below its picture: U, F, F, D."""
    sw = source_window(j)
    return sw["x"] + 10, sw["y"] + 132 + 57 * index


def main():
    with Journey("pc_function") as j:
        j.start()
        j.show_tool_bar()
        back_to_cd(j)
        j.shot("cd window")

        # The bar's PC button, with the source window open on the CD.
        j.click_tip("PC window")
        wait_on_pc(j, "the PC button")
        j.shot("pc button")

        back_to_cd(j)
        # The source window's third tab (the second "F") is the PC function.
        j.click(*tab_point(j, 2))
        wait_on_pc(j, "the second F tab")
        j.shot("second F tab")
        sw = source_window(j)
        check(j.clipped(sw) == [], f"cut texts in the source window: {j.clipped(sw)}")

        # The first tab leads back to the unit's discs.
        j.click(*tab_point(j, 0))
        j.wait_text("Opening Light", source_window(j))
        j.wait(lambda: j.stereo_state()["function"] == CD_FUNCTION, "the stereo back on CD")
        j.shot("first tab")
        j.quit_program()


run(main)
