#!/usr/bin/env python3
"""Record CDs to the MD in the recording window: the strip's buttons tell
their names; with nothing registered REC looks greyed in SYNCHRO from the
window's first paint and starts nothing, while in MANUAL it alone holds the
MD in recording pause, which the MD's Stop ends; a whole CD (its name box, ADD,
REC; the first new track is drawn in the recording colour while it is
recorded, as the others are), two chosen tracks of another CD, and a track into an MD group are
recorded with their titles. UNDO of the last registered track leaves the
MD as it was, and no line of the registered row behind; while a run
records, the MD pane lists each new track once; after a run one clicked
row of the tracks it recorded registers that one track; message boxes take Return;
MANUAL with a grouped track chosen is refused, as a plain recording joins
no group. A recording stopped in its middle leaves nothing behind: the
next ADD registers and records exactly the row chosen. The line hung up
while recording is told as it is (whether the stereo records on is not
known), and once Retry connects again every track gets its title. The CD
side's time-mode arrow shows whole beside the separator before the
strip. The MD side's recording-mode selector reads STEREO after each run.
At last a manual recording (MANUAL, REC, the MD's Pause) with the MD's list
longer than its pane: the new row is scrolled into view and shows the
growing time, with no spare row after it."""
import os
import time

from journey import Journey, check, covered_columns, pixels, run, screen_pixels

PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "profiles", "short-discs.txt")

CD_FUNCTION = 0x02  # the stereo's function code of the CD changer
MD_STOP, MD_RECORD, MD_RECORD_PAUSE = 16, 21, 22
CD_STOP = 16

# Texts of the panes' shared parts (recording-mode selector, play-mode
# selector) that the source windows' own checks cover; the source tree's
# function names are checked here.
SHARED_PARTS = {"STEREO", "Repeat OFF"}
# REC's glyph: its red at full strength (half contrast when disabled).
REC_RED_ENABLED = 200
# The orange of a registered row.
REGISTERED_ORANGE = (253, 162, 2)
# The flat grey between the panes and the strip.
SEPARATOR = (204, 204, 204)
# The recording animation's pictures: their light grey background and their
# height.
ANIMATION_BACKGROUND = 204
ANIMATION_HEIGHT = 62


def open_recording_window(j):
    if not j.find_tip("Rec window"):
        j.show_tool_bar()
    j.click_tip("Rec window")
    view = j.wait_window(cls="CDubbingView")
    j.wait_text("Harbour Lights", view)
    j.wait_text("Alpha", view)
    return view


def side_tip(j, view, name, target):
    """The control named `name` on the MD side (target) or the CD side."""
    middle = view["x"] + view["w"] // 2
    for t in j.tips(view):
        if t["t"].startswith(name) and (t["x"] > middle) == target:
            return t
    raise AssertionError(f"no {name!r} on the {'MD' if target else 'CD'} side")


def side_text(j, view, text, target):
    """The text shown on the MD side (target) or the CD side."""
    middle = view["x"] + view["w"] // 2
    return j.wait(lambda: next((t for t in j.texts(view) if t["t"].strip() == text and (t["x"] > middle) == target),
                               None), f"{text!r} on the {'MD' if target else 'CD'} side")


def md_titles(j):
    return [t["title"] for t in j.md()["disc"]["tracks"]]


def md_rows(j, view):
    """The MD list's rows (number, title) as the window shows them."""
    middle = view["x"] + view["w"] // 2
    rows = {}
    for t in j.texts(view):
        if t["x"] > middle and t["t"].strip().isdigit() and len(t["t"].strip()) == 3:
            n = int(t["t"])
            rows[n] = " ".join(u["t"].strip() for u in j.texts(view)
                               if u["x"] > t["x"] + t["w"] and abs(u["y"] - t["y"]) < 4 and "'" not in u["t"]
                               and u["t"].strip() not in ("LP2", "2Tr", "3Tr"))
    return rows


MULTIPLE_GROUPS = "Cannot register in multiple groups."
LOST_WHILE_RECORDING = ("Equipment does not respond. Check connection.\n"
                        "Tavrel lost the stereo during a recording: whether the stereo is still recording is not known.")
# More than the window layer's double-click time, so that two clicks stay two.
DOUBLE_CLICK_GAP = 0.6
WHOLE_DISC_REFUSAL = ("Cannot execute when some candidate tracks were registered by dragging and dropping "
                      "from Disc No.")


def add(j, registered):
    """ADD; while the last recording still finishes the program refuses
    ("Cannot register while dubbing is in progress."): OK, and ADD again."""
    refusal = "Cannot register while dubbing is in progress."
    until = time.monotonic() + 90  # the finish is slow on a loaded machine
    while True:
        j.click_tip("Add button")
        # A press made while the window is still busy with the click before
        # goes nowhere, as a user's would on a loaded machine: press again.
        try:
            j.wait(lambda: registered() or j.message_text() == refusal, "the registration or its refusal",
                   deadline=15)
        except AssertionError:
            if time.monotonic() > until:
                raise
            j.shot("ADD not taken yet")
            continue
        if registered():
            return
        j.shot("refused while the last recording finishes")
        j.answer_message("OK")
        if time.monotonic() > until:
            raise AssertionError("ADD was refused for 90 s")


def record(j, view, added, during=None):
    """REC, then the recording runs to its end: the MD holds `added` more
    tracks and the window lists them under their titles. `during(before)`
    acts while it records."""
    before = len(j.md()["disc"]["tracks"])
    j.click_tip("REC button")
    j.wait_md(lambda m: m["state"] != MD_STOP, "the MD to start recording")
    j.shot("recording")
    if during:
        during(before)
    j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + len(added) and m["state"] == MD_STOP,
              "the recording to end", 180)
    m = j.wait_md(lambda m: [t["title"] for t in m["disc"]["tracks"]][before:] == added,
                  f"the new tracks to carry their titles {added}")
    # The window shows the run ended: no row past the disc's tracks.
    j.wait(lambda: max(md_rows(j, view) or [0]) == before + len(added), "the MD list to show the recorded tracks")
    # The MD side's recording-mode selector is shown again after the run.
    side_text(j, view, "STEREO", True)
    return m


def rec_red(j, view):
    """The red of REC's glyph (at the button's middle) as the screen shows it."""
    return screen_pixels(j.grab())(*j.centre(j.find_tip("REC button", view)))[0]


def animation_shown(j, view):
    """Whether the strip shows its recording animation (a light picture
    above SYNCHRO on the dark strip)."""
    synchro = j.find_tip("Synchro", view)
    top, bottom = synchro["y"] - 95, synchro["y"] - 4
    area = pixels(j.grab(), {"x": synchro["x"], "y": top, "w": synchro["w"], "h": bottom - top})
    return any(sum(p) > 500 for row in area for p in row)


def animation_height(j, view):
    """The height of the strip's recording animation as the screen shows
    it: from the first to the last row of the strip's middle column, above
    SYNCHRO, that shows the animation's light background."""
    synchro = j.find_tip("Synchro", view)
    column = pixels(j.grab(), {"x": synchro["x"] + synchro["w"] // 2, "y": view["y"], "w": 1,
                               "h": synchro["y"] - view["y"]})
    light = [y for y, row in enumerate(column) if all(abs(c - ANIMATION_BACKGROUND) <= 8 for c in row[0])]
    return light[-1] - light[0] + 1 if light else 0


def take_synchro(j, view):
    """Presses SYNCHRO until the window takes it (the button lights), also
    while the window waits for the deck's report that it stopped (it writes
    the disc first), as a user would."""
    synchro = j.find_tip("Synchro", view)
    unlit = pixels(j.grab(), synchro)
    until = time.monotonic() + 120
    while True:
        j.click_tip("Synchro")
        try:
            j.wait(lambda: j.message_text() or pixels(j.grab(), synchro) != unlit, "the window to take SYNCHRO",
                   deadline=5)
            return
        except AssertionError:
            if time.monotonic() > until:
                raise


def take_manual(j, view):
    """Presses MANUAL until REC looks enabled: a press made while the
    window is still busy with the click before goes nowhere, as a user's
    would on a loaded machine."""
    until = time.monotonic() + 60
    while True:
        j.click_tip("Manual")
        try:
            j.wait(lambda: rec_red(j, view) >= REC_RED_ENABLED, "REC to look enabled with MANUAL", deadline=5)
            return
        except AssertionError:
            if time.monotonic() > until:
                raise


def md_side(j, view, text):
    middle = view["x"] + view["w"] // 2
    return [t for t in j.texts(view) if t["t"].strip() == text and t["x"] > middle]


def md_times(j, view):
    """The MD list's rows (number, time) as the window shows them."""
    middle = view["x"] + view["w"] // 2
    texts = j.texts(view)
    times = {}
    for t in texts:
        if t["x"] > middle and t["t"].strip().isdigit() and len(t["t"].strip()) == 3:
            times[int(t["t"])] = next((u["t"].strip() for u in texts
                                       if u["x"] > t["x"] and abs(u["y"] - t["y"]) < 4 and "'" in u["t"]), None)
    return times


def seconds_of(text):
    """The seconds of a time text such as 1'05", None for another text."""
    if not text or "'" not in text or text.startswith("-"):
        return None
    minutes, rest = text.strip().rstrip('"').split("'")
    return int(minutes) * 60 + int(rest) if minutes.isdigit() and rest.isdigit() else None


def rows_in_recording_colour(j, view, label=None):
    """The MD list's rows (numbers) drawn in the recording colour, the red
    of the track being recorded, along each row's title cell (on a step's
    screenshot named `label`, else on a look outside the steps)."""
    middle = view["x"] + view["w"] // 2
    numbers = [t for t in j.texts(view) if t["x"] > middle and t["t"].strip().isdigit() and len(t["t"].strip()) == 3]
    shot = j.shot(label) if label else j.grab()
    red = []
    for t in numbers:
        line = pixels(shot, {"x": t["x"] + t["w"] + 4, "y": t["y"] + t["h"] // 2, "w": 120, "h": 1})[0]
        if sum(1 for r, g, b in line if r > 200 and g < 100 and b < 100) > 30:
            red.append(int(t["t"]))
    return red


def orange_under_the_rows(j, view, label):
    """Pixels of a registered row's orange in the MD list's title column
    below its last row."""
    middle = view["x"] + view["w"] // 2
    numbers = [t for t in j.texts(view) if t["x"] > middle and t["t"].strip().isdigit() and len(t["t"].strip()) == 3]
    last = max(numbers, key=lambda t: t["y"])
    left = last["x"] + last["w"] + 2
    pixel = screen_pixels(j.shot(label))
    found = 0
    for y in range(last["y"] + last["h"] + 2, last["y"] + 6 * 16):
        for x in range(left, left + 140):
            found += all(abs(a - b) <= 24 for a, b in zip(pixel(x, y), REGISTERED_ORANGE))
    return found


def first_track_in_recording_colour(j, view, before):
    """While a run records its first track, that track's row is drawn in
    the recording colour, as the later tracks' rows are."""
    first = before + 1
    j.wait_md(lambda m: len(m["disc"]["tracks"]) > before, "the run's first track on the MD", 90)
    j.wait(lambda: rows_in_recording_colour(j, view) == [first], f"row {first:03d} in the recording colour")
    j.shot("the run's first track in the recording colour")


def rec_alone(j, view, tracks, mode):
    """REC with nothing registered holds the MD in recording pause for the
    CD the stereo plays, with no box; a second REC starts nothing; the MD's
    Stop ends it and nothing was recorded."""
    j.click_tip("REC button")
    j.wait(lambda: j.message_text() or j.md()["state"] == MD_RECORD_PAUSE, f"the MD in recording pause ({mode})")
    check(j.message_text() is None, f"REC alone in {mode} is not refused: {j.message_text()!r}")
    j.wait_text(f"{tracks + 1:03d}", view)
    j.wait(lambda: animation_shown(j, view), "the recording animation")
    check(j.stereo_state()["function"] == CD_FUNCTION, "the stereo stays on the CD")
    j.shot(f"REC alone in {mode} - recording pause")
    j.click_tip("REC button")
    check(j.hover_tip("Synchro").startswith("Synchro"), "the window answers")
    check(j.md()["state"] == MD_RECORD_PAUSE and len(j.md()["disc"]["tracks"]) == tracks,
          "a second REC starts no recording")
    stop = side_tip(j, view, "Stop button", target=True)
    j.click(*j.centre(stop))
    j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")
    j.wait_no_text(f"{tracks + 1:03d}", view)
    j.wait(lambda: not animation_shown(j, view), "the recording animation to end")
    check(len(j.md()["disc"]["tracks"]) == tracks, "nothing was recorded")
    check(j.stereo_state()["function"] == CD_FUNCTION, "the stereo is still on the CD")
    check(j.window(cls="CDubbingView"), "the recording window stays open")


def rec_waits_for_a_registration(j, view):
    """SYNCHRO lit and nothing registered: REC looks greyed from the
    window's first paint and a press starts nothing; with MANUAL it can be
    pressed and alone records what the stereo plays (rec_alone); back in
    SYNCHRO it is greyed again until a track is registered."""
    tracks = len(j.md()["disc"]["tracks"])
    j.shot("REC greyed with nothing registered")
    red = rec_red(j, view)
    check(red < REC_RED_ENABLED, f"REC looks greyed with nothing registered (its red {red})")
    j.click_tip("REC button")
    check(j.hover_tip("Synchro").startswith("Synchro"), "the window answers")
    check(j.message_text() is None, f"a greyed REC says nothing: {j.message_text()!r}")
    check(j.md()["state"] == MD_STOP and len(j.md()["disc"]["tracks"]) == tracks,
          "REC in SYNCHRO with nothing registered starts nothing")

    take_manual(j, view)
    rec_alone(j, view, tracks, "MANUAL")
    j.shot("the MD stopped")

    take_synchro(j, view)
    j.wait(lambda: rec_red(j, view) < REC_RED_ENABLED, "REC to look greyed again with SYNCHRO")
    j.shot("SYNCHRO again")


def undo_of_the_last_registration(j, view):
    """One track of CD1 registered, then UNDO: the registration goes, the
    MD keeps its tracks, no message shows, and no line of the registered
    row's orange stays under the list's rows."""
    titles = md_titles(j)
    n = len(titles)
    j.click_text("CD1", view)
    j.click_text("Gull Song", view)
    add(j, lambda: md_rows(j, view).get(n + 1) == "Gull Song")
    j.shot("one track registered")
    j.click_tip("Undo registration")
    j.wait(lambda: n + 1 not in md_rows(j, view) or j.message_text(), "the registration undone")
    check(j.message_text() is None, f"UNDO of the last registered track says nothing: {j.message_text()!r}")
    check(j.hover_tip("Synchro").startswith("Synchro"), "the window answers")
    check(j.message_text() is None, f"UNDO of the last registered track says nothing: {j.message_text()!r}")
    check(md_titles(j) == titles, f"no track of the MD is erased: {md_titles(j)}")
    orange = orange_under_the_rows(j, view, "registration undone")
    check(orange == 0, f"no line of the registered row stays under the rows ({orange} orange pixels)")
    # The track is no longer chosen, so that ADD takes the whole disc next.
    j.xdo("keydown", "ctrl")
    j.click(*j.centre(j.find_text("Gull Song", view)))
    j.xdo("keyup", "ctrl")


def box_takes_keys(j, button="OK"):
    """The message box on show has its button focused: Return acts on it."""
    return any(w["t"] == button and w["focus"] for w in j.widgets("button"))


def whole_disc_undo_refusals_take_return(j, view):
    """A whole CD registered: UNDO cannot take one of its tracks, and each
    box that says so takes Return at once."""
    for attempt in range(5):
        j.click_tip("Undo registration")
        j.wait(lambda: j.message_text() == WHOLE_DISC_REFUSAL, f"the refusal of UNDO {attempt + 1}")
        # As a user waits on a busy desktop until the box takes the keys.
        j.wait(lambda: box_takes_keys(j), f"box {attempt + 1} to take the keys")
        j.key("Return")
        j.wait(lambda: j.message_text() is None, f"box {attempt + 1} to take Return", deadline=15)
    j.shot("refusals answered with Return")


def record_watching_the_md_list(j, view, added):
    """As record(), and while the run records, the MD list shows each new
    track once, with its time: no row past the registered ones, no track
    at 0'00"."""
    before = len(j.md()["disc"]["tracks"])
    last = before + len(added)
    j.click_tip("REC button")
    j.wait_md(lambda m: m["state"] != MD_STOP, "the MD to start recording")
    seen = []

    def run_ended():
        times = md_times(j, view)
        check(max(times or [0]) <= last, f"no row past the registered tracks while recording: {times}")
        zero = [n for n, t in times.items() if n > before and t == '0\'00"']
        check(zero == [], f"no track of the run shows 0'00\": {times}")
        seen.append(times)
        m = j.md()
        return len(m["disc"]["tracks"]) == last and m["state"] == MD_STOP
    j.wait(run_ended, "the recording to end", 180)
    j.wait_md(lambda m: [t["title"] for t in m["disc"]["tracks"]][before:] == added,
              f"the new tracks to carry their titles {added}")
    j.wait(lambda: max(md_rows(j, view) or [0]) == last, "the MD list to show the recorded tracks")
    check(len(seen) > 3, "the list was watched while the run recorded")


def manual_rec_is_refused_with_a_grouped_track(j, view):
    """MANUAL with one grouped MD track chosen: REC records into no group,
    so it is refused ("Cannot register in multiple groups."), the MD stops
    and nothing is recorded."""
    tracks = md_titles(j)
    title = j.md()["disc"]["title"]
    j.click_tip("Manual")
    j.click_text("Bravo", view)
    j.click_tip("REC button")
    j.wait(lambda: j.message_text() == MULTIPLE_GROUPS, "the refusal of REC into a group")
    j.shot("MANUAL with a grouped track - refused")
    j.answer_message("OK")
    j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")
    take_synchro(j, view)
    check(j.message_text() is None, f"stopping says nothing: {j.message_text()!r}")
    check(md_titles(j) == tracks and j.md()["disc"]["title"] == title, "nothing was recorded")


def choose_alone(j, view, title):
    """Chooses the CD side's row `title` with a click on it (alone, unless
    it is one of several rows chosen)."""
    row = side_text(j, view, title, target=False)
    j.click(*j.centre(row))
    time.sleep(DOUBLE_CLICK_GAP)


def one_clicked_row_after_a_run(j, view, title):
    """The tracks a run just recorded are chosen no more: a click on one of
    them chooses it alone, and ADD registers that one track; UNDO takes it
    back."""
    n = len(j.md()["disc"]["tracks"])
    choose_alone(j, view, title)
    add(j, lambda: n + 1 in md_rows(j, view))
    rows = md_rows(j, view)
    check(rows.get(n + 1) == title and n + 2 not in rows, f"ADD after a run registers the one row clicked: {rows}")
    j.shot("one clicked row registered after a run")
    j.click_tip("Undo registration")
    j.wait(lambda: n + 1 not in md_rows(j, view), "the registration undone")


def stop_in_the_middle_then_add(j, view):
    """One track of CD1 registered and recorded, stopped in its middle with
    the MD pane's Stop (its question answered OK): the run leaves nothing
    behind. Then another track alone: ADD registers that row, and REC
    records exactly it, with its title and length."""
    n = len(j.md()["disc"]["tracks"])
    choose_alone(j, view, "Evening Tide")
    add(j, lambda: md_rows(j, view).get(n + 1) == "Evening Tide")
    j.click_tip("REC button")
    j.wait_md(lambda m: len(m["disc"]["tracks"]) > n and m["disc"]["tracks"][n]["ms"] >= 5000,
              "the track half recorded", 90)
    j.click(*j.centre(side_tip(j, view, "Stop button", target=True)))
    # The MD pane asks before it stops a recording.
    j.wait(lambda: j.message_text() is not None or j.md()["state"] == MD_STOP, "the question or the stop")
    if j.message_text() is not None:
        j.shot("stopping the recording asked")
        j.answer_message("OK")
    j.wait_md(lambda m: m["state"] == MD_STOP, "the MD to stop")
    stopped = len(j.md()["disc"]["tracks"])
    check(stopped == n + 1, f"the stopped track stays on the MD: {md_titles(j)}")
    j.wait(lambda: max(md_rows(j, view) or [0]) == stopped, "the MD list to end with the stopped track")
    j.shot("stopped in the middle")

    choose_alone(j, view, "Gull Song")
    add(j, lambda: md_rows(j, view).get(stopped + 1) is not None)
    rows = md_rows(j, view)
    check(rows.get(stopped + 1) == "Gull Song" and stopped + 2 not in rows,
          f"ADD registers the row chosen, and it alone: {rows}")
    j.shot("the chosen row registered")
    m = record(j, view, ["Gull Song"])
    ms = m["disc"]["tracks"][stopped]["ms"]
    check(abs(ms - 10000) <= 1500, f"the track recorded is the chosen one, 10 s long: {ms} ms")


def terminals_reopened(j):
    """How many times stereo-sim has said on its log that a terminal of
    its own opened again after a hang-up."""
    with open(os.path.join(j.out, "stereo-sim.log"), errors="replace") as log:
        return sum(1 for line in log if line.startswith("stereo-sim: ") and " on " in line)


def hang_up_while_recording(j, view):
    """Two tracks of CD1 registered; while the first records, the line
    hangs up. The box says the stereo does not answer and that whether it
    still records is not known; Retry, once the stereo is back, connects
    again, the recording is followed to its end and both tracks carry
    their titles, with no end report."""
    n = len(j.md()["disc"]["tracks"])
    choose_alone(j, view, "Cast Off")
    j.xdo("keydown", "ctrl")
    j.click(*j.centre(side_text(j, view, "Gull Song", target=False)))
    j.xdo("keyup", "ctrl")
    add(j, lambda: md_rows(j, view).get(n + 2) == "Gull Song")
    j.click_tip("REC button")
    j.wait_md(lambda m: len(m["disc"]["tracks"]) > n and m["disc"]["tracks"][n]["ms"] >= 3000,
              "the first track recording", 90)
    reopened = terminals_reopened(j)
    check(j.sim("fault hangup:6000").startswith("fault: hangup"), "the line hangs up")
    j.wait(lambda: j.message_text() == LOST_WHILE_RECORDING, "the program to say what is so")
    j.shot("line hung up while recording")
    j.wait(lambda: terminals_reopened(j) > reopened, "the stereo's terminal to be back")
    j.answer_message("Retry", text=LOST_WHILE_RECORDING)
    j.wait_md(lambda m: len(m["disc"]["tracks"]) == n + 2 and m["state"] == MD_STOP, "the recording to end", 180)
    j.wait_md(lambda m: [t["title"] for t in m["disc"]["tracks"]][n:] == ["Cast Off", "Gull Song"],
              "both tracks to carry their titles")
    j.wait(lambda: [md_rows(j, view).get(n + i) for i in (1, 2)] == ["Cast Off", "Gull Song"],
           "the window to list both tracks under their titles")
    check(j.message_text() is None, f"no end report: every title was written ({j.message_text()!r})")
    j.shot("recorded across the hang-up")


def manual_recording_shows_its_row(j, view):
    """MANUAL, REC, then the MD pane's Pause: the MD records what the
    stereo plays, with its list longer than the pane shows. The new row is
    scrolled into view from the recording pause on, and while the MD
    records it shows the growing time, with no spare row after it; the MD's
    Stop ends the recording with the row still shown."""
    n = len(j.md()["disc"]["tracks"])
    new = f"{n + 1:03d}"
    take_manual(j, view)
    j.click_tip("REC button")
    j.wait_md(lambda m: m["state"] == MD_RECORD_PAUSE, "the MD in recording pause")
    j.wait_text(new, view)
    j.shot("manual recording - the new row shown")
    j.click(*j.centre(side_tip(j, view, "Pause button", target=True)))
    j.wait_md(lambda m: m["state"] == MD_RECORD, "the MD to record")
    seen = []

    def grown():
        times = md_times(j, view)
        check(n + 2 not in times, f"no spare row after the one recorded: {times}")
        check(j.message_text() is None, f"the recording goes on without a word: {j.message_text()!r}")
        seconds = seconds_of(times.get(n + 1))
        if seconds is not None:
            seen.append(seconds)
        return len(seen) > 1 and seen[-1] >= seen[0] + 3
    j.wait(grown, "the new row's time to grow with the recording", 60)
    j.shot("manual recording - the row's time grows")
    j.click(*j.centre(side_tip(j, view, "Stop button", target=True)))
    j.wait(lambda: j.message_text() is not None or j.md()["state"] == MD_STOP, "the question or the stop")
    if j.message_text() is not None:
        j.answer_message("OK")
    j.wait_md(lambda m: m["state"] == MD_STOP and len(m["disc"]["tracks"]) == n + 1, "the MD to stop")
    j.wait(lambda: max(md_rows(j, view) or [0]) == n + 1, "the MD list to end with the recorded row")
    j.shot("manual recording stopped")
    take_synchro(j, view)


def main():
    with Journey("record", config=PROFILE, sim_speed=2, sim_link=True) as j:
        j.start()
        view = open_recording_window(j)
        j.shot("recording window")
        # The CD side's time-mode arrow and scroll bar show whole: the
        # separator before the strip covers no column of the arrow.
        arrow = side_tip(j, view, "Time display mode selector", target=False)
        hidden = covered_columns(j, arrow, SEPARATOR, "CD side's time-mode arrow")
        check(not hidden, f"the separator covers {len(hidden)} of the time-mode arrow's {arrow['w']} columns")

        # The strip's buttons tell their names.
        for name, text in [("REC button", "REC button(Ctrl+R)"), ("Add button", "Add button(Ctrl+A)"),
                           ("Undo registration", "Undo registration button(Ctrl+U)"),
                           ("Synchro", "Synchro button (Ctrl+K)"), ("Manual", "Manual button (Ctrl+K)")]:
            check(j.hover_tip(name) == text, f"the tool tip of {name}")
        j.shot("tool tip of MANUAL")

        rec_waits_for_a_registration(j, view)
        undo_of_the_last_registration(j, view)
        tracks = len(j.md()["disc"]["tracks"])

        # A whole CD: its name box chooses the disc, ADD registers every
        # track, REC records them with their titles.
        j.click_text("CD1", view)
        add(j, lambda: md_rows(j, view).get(tracks + 3) == "Evening Tide")
        j.wait(lambda: rec_red(j, view) >= REC_RED_ENABLED, "REC to look enabled once tracks are registered")
        j.shot("whole CD registered")
        whole_disc_undo_refusals_take_return(j, view)
        record(j, view, ["Cast Off", "Gull Song", "Evening Tide"],
               during=lambda before: first_track_in_recording_colour(j, view, before))
        j.shot("whole CD recorded")
        clipped = [t["t"] for t in j.clipped(view) if t["t"].strip() not in SHARED_PARTS]
        check(clipped == [], f"no text of the recording window is cut: {clipped}")


        # Two tracks of CD 2: the disc is played and stopped so that the
        # program reads it, then two tracks are chosen.
        j.click_text("CD2", view)
        j.click(*j.centre(side_tip(j, view, "Play button", target=False)))
        j.wait_text("Second Pocket", view)
        j.click(*j.centre(side_tip(j, view, "Stop button", target=False)))
        j.wait(lambda: j.stereo_state()["cd"]["state"] == CD_STOP, "the CD to stop")
        j.click_text("Second Pocket", view)
        last = j.find_text("Last Pocket", view)
        j.xdo("keydown", "ctrl")
        j.click(*j.centre(last))
        j.xdo("keyup", "ctrl")
        n = len(j.md()["disc"]["tracks"])
        add(j, lambda: md_rows(j, view).get(n + 2) == "Last Pocket")
        j.shot("two tracks registered")
        record_watching_the_md_list(j, view, ["Second Pocket", "Last Pocket"])
        one_clicked_row_after_a_run(j, view, "Last Pocket")

        # Into a group: the MD pane shows the groups, a track of "Pair" is
        # chosen, and the new track joins the group.
        mode = side_tip(j, view, "Text display mode selector", target=True)
        j.click(*j.centre(mode))
        j.click_menu("Group Mode")
        j.wait_text("Pair", view)
        number = [t for t in j.texts(view) if t["t"].strip() == "001" and t["x"] > view["x"] + view["w"] // 2][0]
        j.double_click(*j.centre(number))
        j.wait_text("Bravo", view)
        j.shot("group Pair open")
        j.click_text("Bravo", view)
        j.click_text("Third Pocket", view)
        add(j, lambda: len([t for t in j.texts(view) if t["t"].strip() == "Third Pocket"]) == 2)
        before = len(j.md()["disc"]["tracks"])
        j.click_tip("REC button")
        m = j.wait_md(lambda m: len(m["disc"]["tracks"]) == before + 1 and m["state"] == MD_STOP,
                      "the recording into the group to end", 180)
        m = j.wait_md(lambda m: m["disc"]["title"].startswith("0;Bench Disc//1-3;Pair//"),
                      "the track to join the group")
        check([t["title"] for t in m["disc"]["tracks"]][:3] == ["Alpha", "Bravo", "Third Pocket"],
              f"the recorded track follows Bravo in the group: {md_titles(j)}")
        j.wait_text("3Tr", view)
        j.shot("recorded into the group")
        manual_rec_is_refused_with_a_grouped_track(j, view)

        # The first CD again, and the line stalls in the middle: once the
        # first new track nears its end, every byte the stereo sends is lost
        # for 15 s of its time (the track changes and disc summaries with
        # them) while it goes on recording. Every track still gets its
        # title, and the window lists them. (The window, maximised, shows
        # every row of the MD, in its list of tracks, and the recording
        # animation at its own size.)
        width = view["w"]
        j.click_tip("Maximize button")
        view = j.wait(lambda: (lambda v: v if v and v["w"] > width else None)(j.window(cls="CDubbingView")),
                      "the recording window maximised")
        j.click(*j.centre(side_tip(j, view, "Text display mode selector", target=True)))
        j.click_menu("Normal Mode")
        j.wait_no_text("Pair", view)
        def stall(before):
            j.wait_md(lambda m: len(m["disc"]["tracks"]) > before and m["disc"]["tracks"][before]["ms"] >= 9000,
                      "the first new track near its end", 90)
            check(j.sim("fault drop:15000").startswith("fault: drop"), "the line stalls")
            j.shot("line stalled")
            # The maximised window shows the recording animation at its own size.
            height = animation_height(j, view)
            check(abs(height - ANIMATION_HEIGHT) <= 2, f"the recording animation keeps its height: {height} px")
        j.click_text("CD1", view)
        j.wait_text("Cast Off", view)
        stop_in_the_middle_then_add(j, view)
        # An MD track outside the group (the new ones join none), then the
        # first CD's tracks: two chosen together, the third after them.
        n = len(j.md()["disc"]["tracks"])
        j.click(*j.centre(side_text(j, view, "Last Pocket", target=True)))
        j.click(*j.centre(side_text(j, view, "Cast Off", target=False)))
        j.xdo("keydown", "ctrl")
        j.click(*j.centre(side_text(j, view, "Gull Song", target=False)))
        j.xdo("keyup", "ctrl")
        add(j, lambda: md_rows(j, view).get(n + 2) == "Gull Song")
        j.click(*j.centre(side_text(j, view, "Evening Tide", target=False)))
        add(j, lambda: md_rows(j, view).get(n + 3) == "Evening Tide")
        record(j, view, ["Cast Off", "Gull Song", "Evening Tide"], during=stall)
        j.wait(lambda: [md_rows(j, view).get(n + i) for i in (1, 2, 3)] == ["Cast Off", "Gull Song", "Evening Tide"],
               "the window to list the recorded tracks under their titles")
        check(j.message_text() is None, f"no end report: every title was written ({j.message_text()!r})")
        j.shot("recorded across the stall")
        hang_up_while_recording(j, view)
        # Back to the window's normal size: the MD's list is longer than
        # its pane, and a manual recording adds its row below.
        j.click_tip("Normal display button")
        view = j.wait(lambda: (lambda v: v if v and v["w"] < width + 8 else None)(j.window(cls="CDubbingView")),
                      "the recording window at its normal size")
        manual_recording_shows_its_row(j, view)
        j.quit_program()


if __name__ == "__main__":
    run(main)
