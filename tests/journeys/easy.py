#!/usr/bin/env python3
"""Record a CD to the MD in easy mode: the easy bar from the main bar, REC,
the wizard's steps (source "CD", the disc the user points at, the settings,
the progress) with their texts whole, the easy bar showing the disc being
dubbed, the new tracks on the MD with their titles; the easy bar's close
asks as the main bar's does, and easy mode comes back after a restart,
where a press on the function bar's "1" shows the changer's first disc."""
import os

from journey import Journey, check, run

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "short-discs.txt")

MD_STOP = 16
# The step panels' buttons (client points of their glyphs).
NEXT = (183, 184)
START = (50, 184)
# The function bar's first picture, the changer's disc 1 ("1"): from 13
# pixels in, 36 wide, over the band from y 73 to 112.
DISC_ONE = (13 + 36 // 2, (73 + 112) // 2)


def panel(j, cls):
    return j.wait_window(cls=cls)


def check_fit(j, window, what):
    cut = [t["t"] for t in j.clipped(window)]
    check(cut == [], f"no text of {what} is cut: {cut}")


def main():
    with Journey("easy", config=PROFILE, sim_speed=2) as j:
        j.start()
        j.click_tip("Easy mode button")
        bar = j.wait_window(cls="CEasyView")
        j.wait_text("Harbour Lights", bar)
        check_fit(j, bar, "the easy bar")
        j.shot("easy bar")

        # REC: the wizard asks for the source; "CD" is chosen, Next.
        j.click_tip("REC button", bar)
        source = panel(j, "CEasySourcePanel")
        j.wait_text("TUNER", source)
        check_fit(j, source, "the source step")
        j.shot("source step")
        j.click_in(source, *NEXT)

        # The source disc: the user points at CD2's button; the changer
        # takes that disc.
        discs = panel(j, "CEasyDiscPanel")
        j.wait_text("Harbour Lights", discs)
        check_fit(j, discs, "the disc step")
        cd2 = j.wait_text("CD2", discs)
        j.click(discs["x"] + 24 + 6, cd2["y"] + cd2["h"] // 2)
        j.wait(lambda: j.stereo_state()["cd"]["disc"] == 2, "the changer to take CD2")
        j.wait_text("Pocket Songs", discs)
        j.shot("disc step - CD2")
        j.click_in(discs, *NEXT)

        # The settings name the chosen disc; Start records it whole.
        settings = panel(j, "CEasyRecordPanel")
        j.wait_text("Record CD2 to MD1 with STEREO", settings)
        check_fit(j, settings, "the settings step")
        j.shot("settings step")
        before = len(j.md()["disc"]["tracks"])
        j.click_in(settings, *START)
        progress = panel(j, "CEasyProgressPanel")
        j.wait_text("Dubbing in progress...", progress)
        check_fit(j, progress, "the progress step")
        # The easy bar shows the disc being dubbed.
        j.wait_text("Pocket Songs", bar)
        j.shot("dubbing")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 4 and m["state"] == MD_STOP,
                      "the recording to end", 240)
        titles = [t["title"] for t in m["disc"]["tracks"]][before:]
        check(titles == ["First Pocket", "Second Pocket", "Third Pocket", "Last Pocket"],
              f"the new tracks carry the CD's titles: {titles}")
        j.wait_no_window(cls="CEasyProgressPanel")
        j.shot("recorded")

        # The easy bar's close asks how to leave, as the main bar's does.
        j.click_tip("Close button", bar)
        j.wait_text("Exit by the following method")
        j.shot("exit question")
        j.click_text("Do not turn off power")
        j.expect_program_ended()

        # Easy mode again after the restart.
        j.start_program()
        j.wait_log(r"^started:", "the program to connect again", 90)
        bar = j.wait_window(cls="CEasyView")
        j.wait_text("Pocket Songs", bar)
        j.shot("easy bar after the restart")

        # The function bar's "1" (the changer's first disc): the first press
        # shows that disc on the bar; the changer stays on the disc it holds.
        j.click_in(bar, *DISC_ONE)
        j.wait_text("Harbour Lights", bar)
        j.wait_no_text("Pocket Songs", bar)
        check(j.stereo_state()["cd"]["disc"] == 2, "showing a disc does not change the changer's disc")
        j.shot("disc 1 picked on the function bar")
        j.quit_program()


if __name__ == "__main__":
    run(main)
