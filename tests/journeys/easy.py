#!/usr/bin/env python3
"""Record a CD to the MD in easy mode: the easy bar from the main bar (its
band inside its frame, its pictures' names clear of their edges); from the
CD, the AM band's picture leaves the tuner on AM although the stereo's tuner
comes back on FM when it becomes the function; REC, the wizard's steps
(source "CD", the disc the user points at, named once the changer took it,
the settings, the progress) with their texts whole, the easy bar showing
the disc being dubbed with its time, the new tracks on the MD with their
titles; from the MD function the first press on "1" shows the changer's
first disc, and the wizard then records the disc the changer holds; the
easy bar's close asks as the main bar's does, and easy mode comes back
after a restart, where a press on the function bar's "1" shows the
changer's first disc, and from the MD function "1" and Play play the disc
the bar shows."""
import json
import os

from journey import Journey, check, run, screen_pixels

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "short-discs.txt")

MD_STOP = 16
CD_PLAY = 17
CD_FUNCTION = 0x02  # the stereo's function code of the CD changer
# The step panels' buttons (client points of their glyphs).
NEXT = (183, 184)
START = (50, 184)
# The function bar's first picture, the changer's disc 1 ("1"): from 13
# pixels in, 36 wide, over the band from y 73 to 112.
DISC_ONE = (13 + 36 // 2, (73 + 112) // 2)
# The MD's picture: after the five disc pictures (36 wide, 6 apart), 52 wide.
MD_PICTURE = (13 + 5 * (36 + 6) + 52 // 2, (73 + 112) // 2)
# The tuner's band pictures after it, 44 wide: FM, then AM.
AM_PICTURE = (13 + 5 * (36 + 6) + 52 + 6 + 44 + 6 + 44 // 2, (73 + 112) // 2)
TUNER_FUNCTION = 0x00
# The band behind the function pictures, its colour and the window's face.
BAND_TOP, BAND_BOTTOM = 73, 112
BAND, FACE = (0xB8, 0xB8, 0xB8), (0xCC, 0xCC, 0xCC)
# The pictures' ink, and the room a name keeps from its picture's sides.
INK = (50, 67, 149)
LABEL_ROOM = 3


def panel(j, cls):
    return j.wait_window(cls=cls)


def check_fit(j, window, what):
    cut = [t["t"] for t in j.clipped(window)]
    check(cut == [], f"no text of {what} is cut: {cut}")


def near(colour, wanted, slack=24):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


def check_band_and_names(j, bar, label):
    """The band behind the function pictures stays inside the window's frame,
    and every picture's name keeps clear of the picture's sides."""
    pixel = screen_pixels(j.shot(label))
    y_middle = bar["y"] + (BAND_TOP + BAND_BOTTOM) // 2
    left, right = bar["x"], bar["x"] + bar["w"] - 1
    check(pixel(left + 1, y_middle) == FACE and pixel(right - 1, y_middle) == FACE,
          f"the band runs over the frame: {pixel(left + 1, y_middle)} at the left, "
          f"{pixel(right - 1, y_middle)} at the right")
    # The pictures: the runs of the band's row that are not the band.
    plates, start = [], None
    for x in range(left, right):
        inside = pixel(x, y_middle) not in (BAND, FACE)
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            plates.append((start, x - 1))
            start = None
    check(len(plates) >= 8, f"the function pictures on the band: {plates}")
    # Inside each picture's border, below and above its rounded corners.
    for first, last in plates:
        ink = [x for y in range(bar["y"] + BAND_TOP + 8, bar["y"] + BAND_BOTTOM - 8) for x in range(first + 1, last)
               if near(pixel(x, y), INK)]
        if not ink:
            continue
        check(min(ink) - first >= LABEL_ROOM and last - max(ink) >= LABEL_ROOM,
              f"the name on the picture at x {first}..{last} keeps off its sides (ink {min(ink)}..{max(ink)})")


def elapsed_shown(j, bar):
    """The easy bar's play time, when it shows one."""
    return next((t["t"] for t in j.texts(bar) if "/" in t["t"] and "'" in t["t"] and "---" not in t["t"]), None)


def disc_one_from_the_md_function(j, bar):
    """From the MD function the first press on "1" shows the changer's first
    disc (not the disc the changer holds), without changing its disc."""
    j.click_in(bar, *MD_PICTURE)
    j.wait_text("Bench Disc", bar)
    j.shot("MD function")
    j.click_in(bar, *DISC_ONE)
    j.wait_text("Harbour Lights", bar)
    j.wait(lambda: j.stereo_state()["function"] == CD_FUNCTION, "the stereo to turn to the CD")
    j.wait_no_text("Pocket Songs", bar)
    check(j.stereo_state()["cd"]["disc"] == 2, "showing a disc does not change the changer's disc")
    check_band_and_names(j, bar, "disc 1 from the MD function")


def am_band_from_the_cd(j, bar):
    """From the CD, the AM band's picture: the stereo's tuner comes back on
    FM as it becomes the function, and the bar chooses AM again."""
    check(j.stereo_state()["function"] == CD_FUNCTION, "the CD plays")
    j.click_in(bar, *AM_PICTURE)
    j.wait(lambda: j.stereo_state()["function"] == TUNER_FUNCTION, "the stereo to turn to the tuner")
    j.wait(lambda: json.loads(j.sim("tuner"))["band"] == "am", "the tuner to end on AM")
    j.shot("AM band from the CD")
    # Back to the CD: its first disc.
    j.click_in(bar, *DISC_ONE)
    j.wait(lambda: j.stereo_state()["function"] == CD_FUNCTION, "the stereo to turn to the CD")
    j.wait_text("Harbour Lights", bar)


def dubbing_records_the_changers_disc(j, bar):
    """The bar shows disc 1 while the changer holds CD2: the wizard offers
    CD2 and records it."""
    j.click_tip("REC button", bar)
    source = panel(j, "CEasySourcePanel")
    j.wait_text("TUNER", source)
    j.click_in(source, *NEXT)
    discs = panel(j, "CEasyDiscPanel")
    j.wait_text("Pocket Songs", discs)
    j.click_in(discs, *NEXT)
    settings = panel(j, "CEasyRecordPanel")
    j.wait_text("Record CD2 to MD1 with STEREO", settings)
    before = len(j.md()["disc"]["tracks"])
    j.click_in(settings, *START)
    panel(j, "CEasyProgressPanel")
    j.shot("dubbing CD2 again")
    j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 4 and m["state"] == MD_STOP, "the second recording to end",
              240)
    j.wait_no_window(cls="CEasyProgressPanel")


def main():
    with Journey("easy", config=PROFILE, sim_speed=2) as j:
        j.start()
        j.click_tip("Easy mode button")
        bar = j.wait_window(cls="CEasyView")
        j.wait_text("Harbour Lights", bar)
        check_fit(j, bar, "the easy bar")
        check_band_and_names(j, bar, "easy bar")
        am_band_from_the_cd(j, bar)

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
        # The disc the changer took is named once the program read it.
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
        # The easy bar shows the disc being dubbed, with its time.
        j.wait_text("Pocket Songs", bar)
        j.wait(lambda: elapsed_shown(j, bar), "the time of the disc being dubbed")
        j.shot("dubbing")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 4 and m["state"] == MD_STOP,
                      "the recording to end", 240)
        titles = [t["title"] for t in m["disc"]["tracks"]][before:]
        check(titles == ["First Pocket", "Second Pocket", "Third Pocket", "Last Pocket"],
              f"the new tracks carry the CD's titles: {titles}")
        j.wait_no_window(cls="CEasyProgressPanel")
        j.shot("recorded")

        disc_one_from_the_md_function(j, bar)
        dubbing_records_the_changers_disc(j, bar)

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

        # From the MD function, "1" and Play: the changer plays the disc the
        # bar shows, from its first track, and the bar keeps showing it.
        j.click_in(bar, *MD_PICTURE)
        j.wait_text("Bench Disc", bar)
        j.click_in(bar, *DISC_ONE)
        j.wait_text("Harbour Lights", bar)
        j.wait(lambda: j.stereo_state()["function"] == CD_FUNCTION, "the stereo to turn to the CD")
        j.click_tip("Play button", bar)
        j.wait(lambda: j.stereo_state()["cd"]["state"] == CD_PLAY, "the changer to play")
        cd = j.stereo_state()["cd"]
        check((cd["disc"], cd["track"]) == (1, 1), f"the changer plays disc 1 from its first track: {cd}")
        j.wait_text("Cast Off", bar)
        check(j.find_text("Harbour Lights", bar), "the bar shows the disc that plays")
        j.shot("disc 1 played from the easy bar")
        j.quit_program()


if __name__ == "__main__":
    run(main)
