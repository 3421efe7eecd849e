#!/usr/bin/env python3
"""Start the program on the stereo, look at the CD in the changer, quit with
the bar's close button leaving the stereo on; start again and quit with
Ctrl+C while the bar's menu is open."""
from journey import Journey, check, run


def main():
    with Journey("start_and_quit") as j:
        j.start()
        bar = j.window(cls="CQuendayView")
        j.wait_text("Salt Air Sketches", bar)
        j.shot("main bar")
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
        # Ctrl+C ends it also while a menu is open.
        x, y = j.centre(j.find_text("Salt Air Sketches", bar))
        j.right_click(x, y)
        j.wait_menu_item("Exit")
        j.shot("menu open at ctrl+c")
        j.quit_program()


run(main)
