#!/usr/bin/env python3
"""Set the stereo's clock and program its timer, as a user does it.

The clock: "Clock setting" in the main bar's menu opens the date dialog; the
day and the time are stepped with the arrow keys and OK sets the stereo's
clock, which the simulated timer then keeps, and the timer window shows.
With a timer whose clock keeps a weekday (12-hour display), "Get PC TIME"
takes the PC's weekday and time.

The timer: the timer window (over a source window) programs a timer play
and a timer record in their dialogs, stored in the simulated timer, listed
in the window's rows and switched on and off with their marks. A quick click
on the set button, made the moment the pointer arrives from a main-bar button
that lights while the pointer rests on it, opens the set dialog and leaves
the timer window where it was. Every text of the timer window shows whole and
apart from its neighbours, and its CLOCK caption, as every place without a
button, moves the window. A timer record set on the stereo's panel and
edited in one field keeps everything else on the stereo. A timer play
stored the moment the line falls silent reaches the stereo though its
report is lost: once Retry connects again the window lists it. The timer window's
NOW line follows the stereo's clock while it runs, and the date dialog
opened minutes after the timer window read the clock starts from the
stereo's time then: a change of the day alone does not set the clock
back."""
import datetime
import os
import subprocess

from journey import SOURCE, Journey, JourneyFailure, check, run

PROFILES = os.path.join(SOURCE, "tests", "journeys", "profiles")


# The date dialog's label plates: their places in the dialog and their size.
DATE_LABEL_XS = (35, 110, 165, 220)
DATE_LABEL_Y = 48
LABEL_PLATE = (44, 10)


def colours_in(png, x, y, w, h):
    """How many colours a rectangle of a screenshot holds (1: plain ground)."""
    out = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%k", "info:"],
                         capture_output=True, text=True, check=True)
    return int(out.stdout.strip() or 0)


def inside(j, dialog, cls):
    """The windows of a class inside a dialog, in reading order."""
    found = [w for w in j.children(dialog) if w["class"] == cls]
    return sorted(found, key=lambda w: (w["y"], w["x"]))


def edit_of(j, field):
    """The edit box inside a spin field (its arrows step it)."""
    return next(w for w in j.children(field) if w["class"] == "CColorEdit")


def step(j, field, key, times):
    """Steps a read-only field with its arrow key, as the arrows do, one
    press at a time, each waited for on the screen. A press made before the
    field takes the focus goes nowhere on a loaded machine, as a user's
    would: the field is clicked and the key pressed again."""
    edit = edit_of(j, field)
    j.click(edit["x"] + 6, edit["y"] + edit["h"] // 2)
    for _ in range(times):
        before = shown(j, field)
        for attempt in range(3):
            j.key(key)
            try:
                j.wait(lambda: shown(j, field) != before, f"{key} to step {before!r}", deadline=10)
                break
            except JourneyFailure:
                if attempt == 2:
                    raise
                j.click(edit["x"] + 6, edit["y"] + edit["h"] // 2)


def shown(j, field):
    texts = j.texts(edit_of(j, field))
    return texts[0]["t"].strip() if texts else ""


def choose(j, combo, item):
    """An item of a skinned drop-down list (its arrow opens a menu)."""
    j.click(combo["x"] + combo["w"] - 10, combo["y"] + combo["h"] // 2)
    j.click_menu(item)
    j.wait(lambda: shown(j, combo) == item, f"{item!r} chosen")


def open_clock_dialog(j, cls):
    bar = j.window(cls="CQuendayView")
    j.right_click(bar["x"] + 40, bar["y"] + 12)
    j.click_menu("Clock setting")
    return j.wait_window(cls=cls)


def check_timer_texts(j, timer):
    check(j.clipped(timer) == [], f"the timer window's texts show whole: {j.clipped(timer)}")
    check(j.crowded(timer) == [], f"the timer window's texts stand apart: {j.crowded(timer)}")


def set_date_and_time(j):
    dialog = open_clock_dialog(j, "CDateTimeSetDlg")
    year, month, day = inside(j, dialog, "CDateSpinField")
    (time_field,) = inside(j, dialog, "CTimeEdit")
    j.wait(lambda: shown(j, time_field), "the clock's time in the dialog")
    check(j.clipped(dialog) == [], f"the date dialog's texts show whole: {j.clipped(dialog)}")
    # The field labels (YEAR, MONTH, DAY, TIME) are label plates, pictures
    # with no text of the screen file: each must show its lettering.
    shot = j.shot("date dialog with its labels")
    for x in DATE_LABEL_XS:
        colours = colours_in(shot, dialog["x"] + x, dialog["y"] + DATE_LABEL_Y, *LABEL_PLATE)
        check(colours >= 4, f"a label plate over the date field at x {x} ({colours} colours)")
    step(j, day, "Up", 2)
    step(j, time_field, "Up", 15)
    j.wait(lambda: shown(j, day) == "6", "the day stepped to 6")
    date = (int(shown(j, year)), int(shown(j, month)), int(shown(j, day)))
    hour, minute = (int(v) for v in shown(j, time_field).split(":"))
    j.shot("date and time stepped")
    j.click_button("OK")
    j.wait_no_window(cls="CDateTimeSetDlg")
    clock = j.wait(lambda: j.timer()["clock"]["date"] == "%d-%02d-%02d" % date and j.timer()["clock"],
                   "the stereo's clock set")
    check(clock["time"] == f"{hour:02d}:{minute:02d}" and clock["weekday"] == "mon",
          f"the stereo's clock: {clock}, set to {date} {hour}:{minute:02d}")
    return f"{date[0]}/{date[1]}/{date[2]} {hour:2d}:{minute:02d} NOW"


def minutes(clock):
    """The stereo's clock time in minutes of the day."""
    hour, minute = clock["time"].split(":")
    return int(hour) * 60 + int(minute)


def now_line(text):
    """The minutes of the day of a 24-hour NOW line ("2024/5/4 10:03 NOW")."""
    hour, minute = text.split("NOW")[0].split()[-1].split(":")
    return int(hour) * 60 + int(minute)


def drag_by_clock_caption(j, timer):
    """The CLOCK caption, like every place of the window without a button,
    moves the window when dragged."""
    x, y = timer["x"] + 18 + 20, timer["y"] + 17 + 10
    j.drag(x, y, x + 60, y + 40)
    followed = lambda w: w if abs(w["x"] - timer["x"] - 60) <= 2 and abs(w["y"] - timer["y"] - 40) <= 2 else None
    moved = j.wait(lambda: followed(j.current(timer)), "the timer window to follow its CLOCK caption")
    j.shot("timer window moved by its clock caption")
    return moved


def program_timer_play(j, timer):
    play = j.wait_window(cls="CTimerPlayView")
    j.click_in(play, 60, 18 + 9)  # row 2, right of its mark
    # The pointer passes over the bar's minimize button (it takes the mouse
    # to light) and goes straight on to the set button: the press follows
    # at once. The desktop hands the program these events in this order.
    j.move(*j.centre(j.find_tip("Minimize button", j.window(cls="CQuendayView"))))
    set_button = j.find_tip("TIMER SET button", timer)
    j.quick_click(*j.centre(set_button))
    dialog = j.wait_window(cls="CTimerPlayDlg")
    check(j.find_text("- Bank 2", dialog), "the set dialog is for timer play 2")
    check(j.current(timer) is not None, "the timer window stays shown")
    check(not j.window(cls="CDiscWinBase")["active"], "the source window below took no click")
    j.shot("quick click opened the set dialog")

    start_hour, start_minute, end_hour, end_minute = inside(j, dialog, "CTimeEdit")
    step(j, start_hour, "Up", 6)
    step(j, start_minute, "Up", 3)
    step(j, end_hour, "Up", 1)  # the end followed the start until now
    (source,) = inside(j, dialog, "CMenuButton")
    choose(j, source, "CD")
    check([shown(j, f) for f in (start_hour, start_minute, end_hour, end_minute)] == ["6", "03", "7", "03"],
          "the times stepped")
    j.shot("timer play set")
    j.click_button("Memory")
    j.wait_no_window(cls="CTimerPlayDlg")
    stored = j.wait(lambda: next((p for p in j.timer()["programs"] if p["n"] == 2), None), "timer play 2 stored")
    check((stored["repeat"], stored["start"], stored["end"], stored["source"]) == ("daily", "06:03", "07:03", 2),
          f"timer play 2 as set: {stored}")
    j.wait(lambda: ["2", "6:03", "7:03", "CD"] in j.rows(play), "timer play 2 listed")

    for on in (1, 0):
        j.click_in(play, 9, 17 + 7)  # row 2's ON/OFF mark
        j.wait(lambda: (j.timer()["on"] >> 1) & 1 == on, f"timer play 2 switched {'on' if on else 'off'}")
        j.shot(f"timer play {'on' if on else 'off'}")


def program_timer_record(j, timer):
    records = j.window(cls="CTimerRecView")
    j.click_in(records, 60, 18 + 9)  # row 2
    j.click_tip("TIMER SET button", timer)
    dialog = j.wait_window(cls="CTimerRecDlg")
    check(j.find_text("- Bank 2", dialog), "the set dialog is for timer record 2")
    (mode,) = inside(j, dialog, "CPopupMenuCombo")
    (source,) = inside(j, dialog, "CMenuButton")
    (deck,) = inside(j, dialog, "CMenuDropList")
    (rec_mode,) = inside(j, dialog, "CRecModeDropList")
    start_day, end_day = inside(j, dialog, "CWeekdaySpin")
    start_hour, start_minute, end_hour, end_minute = inside(j, dialog, "CTimeEdit")
    choose(j, mode, "WEEKLY")
    choose(j, source, "FM  2")
    choose(j, deck, "MD")
    choose(j, rec_mode, "MONO")
    step(j, start_day, "Up", 1)
    step(j, start_hour, "Down", 4)
    step(j, end_hour, "Up", 1)
    step(j, end_minute, "Up", 30)
    check([shown(j, f) for f in (start_day, start_hour, end_day, end_hour, end_minute)] ==
          ["MON", "20", "MON", "21", "30"], "the days and times stepped")
    j.shot("timer record set")
    j.click_button("Memory")
    j.wait_no_window(cls="CTimerRecDlg")
    stored = j.wait(lambda: next((p for p in j.timer()["programs"] if p["n"] == 5), None), "timer record 2 stored")
    check((stored["repeat"], stored["start_day"], stored["start"], stored["end_day"], stored["end"]) ==
          ("weekly", "mon", "20:00", "mon", "21:30"), f"timer record 2's times: {stored}")
    check((stored["source"], stored["detail"], stored["record"], stored["disc_mode"]) == (0, 2, 4, 0x80),
          f"timer record 2 records FM 2 on the MD in mono: {stored}")
    j.wait(lambda: ["2", "WEEKLY", "MON", "20:00", "MON", "21:30", "FM 2", "MD", "MONO"] in j.rows(records),
           "timer record 2 listed")

    for on in (1, 0):
        j.click_in(records, 9, 17 + 9)  # row 2's ON/OFF mark
        j.wait(lambda: (j.timer()["on"] >> 4) & 1 == on, f"timer record 2 switched {'on' if on else 'off'}")
    j.shot("timer record switched on and off")


def edit_record_end_time(j, timer):
    """Timer record 1, set on the stereo's own panel, edited in one field:
    its end an hour later. The stereo then holds the whole program as it
    was but for that hour (its disc, mode, days and source are untouched)."""
    before = next(p for p in j.timer()["programs"] if p["n"] == 4)
    records = j.window(cls="CTimerRecView")
    j.click_in(records, 60, 9)  # row 1, right of its mark
    j.click_tip("TIMER SET button", timer)
    dialog = j.wait_window(cls="CTimerRecDlg")
    check(j.find_text("- Bank 1", dialog), "the set dialog is for timer record 1")
    end_hour = inside(j, dialog, "CTimeEdit")[2]
    j.wait(lambda: shown(j, end_hour) == before["end"].split(":")[0].lstrip("0"), "the stored end hour shown")
    step(j, end_hour, "Up", 1)
    j.shot("timer record 1 with a later end")
    j.click_button("Memory")
    j.wait_no_window(cls="CTimerRecDlg")
    hour = (int(before["end"].split(":")[0]) + 1) % 24
    expected = dict(before, end="%02d:%s" % (hour, before["end"].split(":")[1]))
    after = j.wait(lambda: next((p for p in j.timer()["programs"] if p["n"] == 4 and p["end"] != before["end"]),
                                None), "timer record 1 stored again")
    check(after == expected, f"only the end changed on the stereo: {before} became {after}")


def store_as_the_line_falls_silent(j, timer):
    """Timer play 3 set and stored the moment every byte the stereo sends
    is lost: the stereo takes the program, the program says the stereo does
    not answer; once it answers again, Retry connects and the window lists
    the program the stereo holds."""
    play = j.window(cls="CTimerPlayView")
    j.click_in(play, 60, 2 * 18 + 9)  # row 3
    j.click_tip("TIMER SET button", timer)
    dialog = j.wait_window(cls="CTimerPlayDlg")
    check(j.find_text("- Bank 3", dialog), "the set dialog is for timer play 3")
    start_hour, _, end_hour, _ = inside(j, dialog, "CTimeEdit")
    step(j, start_hour, "Up", 8)
    step(j, end_hour, "Up", 1)
    (source,) = inside(j, dialog, "CMenuButton")
    choose(j, source, "CD")
    check(j.sim("fault drop").startswith("fault: drop"), "the line falls silent")
    j.click_button("Memory")
    told = j.wait(lambda: j.message_text(), "the program to say the stereo does not answer", 60)
    check(told == "Equipment does not respond. Check connection.", f"the box says the stereo is lost: {told!r}")
    j.wait(lambda: next((p for p in j.timer()["programs"] if p["n"] == 3), None), "timer play 3 on the stereo")
    j.shot("timer play stored as the line fell silent")
    j.sim("clear")
    # Retry; the program, trying the stereo again while it asks, may have
    # connected by itself first, and the question is then gone.
    try:
        j.answer_message("Retry", text=told)
    except AssertionError:
        check(j.message_text() is None, f"the question stays: {j.message_text()!r}")
    j.wait_log(r"^link lost: connected again", "Retry to connect again")
    j.wait(lambda: ["3", "8:00", "9:00", "CD"] in j.rows(play), "timer play 3 listed once the stereo answers")
    j.shot("timer play listed after the loss")


def date_clock_and_programs():
    with Journey("timer") as j:
        j.start()
        j.open_source_window("CD window")
        clock_line = set_date_and_time(j)
        j.click_tip("TIMER window")
        timer = j.wait_window(cls="CTimerWin")
        j.wait_text(clock_line, timer)
        j.shot("timer window")
        check_timer_texts(j, timer)
        timer = drag_by_clock_caption(j, timer)
        program_timer_play(j, timer)
        program_timer_record(j, timer)
        edit_record_end_time(j, timer)
        store_as_the_line_falls_silent(j, timer)
        check_timer_texts(j, timer)
        j.click_tip("Close button", timer)
        j.wait(lambda: j.current(timer) is None, "the timer window to close")
        j.quit_program()


def weekday_clock_from_pc():
    config = os.path.join(PROFILES, "timer-weekday.txt")
    with Journey("timer_weekday_clock", config=config) as j:
        j.start()
        j.show_tool_bar()
        j.click_tip("TIMER window")
        timer = j.wait_window(cls="CTimerWin")
        j.wait_text("WED - 9:30PM NOW", timer)
        j.wait(lambda: ["1", "7:00 PM", "10:45 PM", "FM 2"] in j.rows(timer), "the timer play in the 12-hour form")
        j.shot("12-hour timer window")
        check_timer_texts(j, timer)
        dialog = open_clock_dialog(j, "CClockSetDlg")
        j.click_in(dialog, 16 + 75, 55 + 13)  # "Get PC TIME"
        before = datetime.datetime.now()
        j.wait(lambda: shown(j, inside(j, dialog, "CWeekdaySpin")[0]) == before.strftime("%a").upper(),
               "the PC's weekday in the dialog")
        j.shot("PC time taken")
        j.click_button("OK")
        j.wait_no_window(cls="CClockSetDlg")
        after = datetime.datetime.now()
        clock = j.timer()["clock"]
        taken = [t.strftime("%H:%M") for t in (before, after)]
        check(clock["time"] in taken and clock["weekday"] == after.strftime("%a").lower(),
              f"the stereo's clock is the PC's: {clock}, PC {taken}")
        j.quit_program()


def date_alone_keeps_the_time():
    """The stereo's clock runs on (here thirty times faster) while the
    timer window that read it stays: the date dialog opened minutes later
    starts from the time the stereo has then, and a change of the day alone
    leaves that time."""
    with Journey("timer_date_alone", sim_speed=30) as j:
        j.start()
        open_clock_dialog(j, "CDateTimeSetDlg")  # the timer window is made and reads the clock
        j.click_button("OK")
        j.wait_no_window(cls="CDateTimeSetDlg")
        read = minutes(j.timer()["clock"])
        j.show_tool_bar()
        j.click_tip("TIMER window")
        timer = j.wait_window(cls="CTimerWin")
        j.wait(lambda: minutes(j.timer()["clock"]) >= read + 3, "the stereo's clock to run on three minutes")
        now = minutes(j.timer()["clock"])
        # The window's NOW line follows the stereo's clock as it runs.
        j.wait(lambda: any(now <= now_line(t["t"]) <= now + 2 for t in j.texts(timer) if "NOW" in t["t"]),
               f"the NOW line at the stereo's {now // 60}:{now % 60:02d}")
        j.shot("the NOW line follows the stereo's clock")
        j.click_tip("Close button", timer)
        j.wait(lambda: j.current(timer) is None, "the timer window to close")
        dialog = open_clock_dialog(j, "CDateTimeSetDlg")
        (time_field,) = inside(j, dialog, "CTimeEdit")
        day = inside(j, dialog, "CDateSpinField")[2]
        shown_time = j.wait(lambda: shown(j, time_field), "the time in the dialog")
        hour, minute = (int(v) for v in shown_time.split(":"))
        check(hour * 60 + minute >= now, f"the dialog starts from the stereo's time {now // 60}:{now % 60:02d}, "
                                         f"not from the one read {now - read} minutes before: {shown_time}")
        date = j.timer()["clock"]["date"]
        step(j, day, "Up", 1)
        j.shot("the day stepped")
        j.click_button("OK")
        j.wait_no_window(cls="CDateTimeSetDlg")
        clock = j.wait(lambda: j.timer()["clock"]["date"] != date and j.timer()["clock"], "the new date set")
        check(minutes(clock) >= now, f"the stereo's time goes on from {now // 60}:{now % 60:02d}: {clock}")
        j.quit_program()


def main():
    date_clock_and_programs()
    weekday_clock_from_pc()
    date_alone_keeps_the_time()


run(main)
