#!/usr/bin/env python3
"""On a stereo with input 6, the user turns the stereo's own function knob to
it and back to the CD, then chooses it from the bar's OTHERS window button:
each time the bar names the function the stereo is on (input 6 is
"CS/BS"), and the stereo stays there."""
from journey import Journey, check, run

INPUT6_FUNCTION = 0x07  # the stereo's wire code of input 6 (its console tells it)


def main():
    with Journey("stereo_function", profile="k704vt-input6") as j:
        j.start()
        bar = j.window(cls="CQuendayView")
        j.wait_text("Salt Air Sketches", bar)
        j.wait_text("CD", bar)
        j.shot("on cd")

        # The stereo's knob: its report alone tells the program.
        check(j.sim("function 07") == "function 07", "the knob turns the stereo to input 6")
        j.wait_text("CS/BS", bar)
        j.wait_no_text("Salt Air Sketches", bar)
        j.shot("knob on input 6")
        check(j.sim("function cd") == "function 02", "the knob turns the stereo back to CD")
        j.wait_text("Salt Air Sketches", bar)
        j.wait_text("CD", bar)
        j.shot("knob back on cd")

        # The bar's OTHERS window button chooses the one outside input.
        j.show_tool_bar()
        j.click_tip("OTHERS window")
        j.wait(lambda: j.stereo_state()["function"] == INPUT6_FUNCTION, "the stereo on input 6")
        j.wait_text("CS/BS", bar)
        j.shot("others window")
        j.quit_program()


run(main)
