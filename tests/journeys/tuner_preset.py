#!/usr/bin/env python3
"""The tuner's preset memory dialog, as a new user works it: open the tuner
window, press a preset row's button and step the presets with Ctrl+Down
(one step a press, none after the keys are let go, a held press stepping
on until let go), tune two steps up with the frequency field, store the station as
preset 5 with its name and address, see it in the tuner window and on the
stereo, and read that this desktop has no browser to open the address; then
Area Call (on the lists the installation laid) on the whole country
(refused) and on an area, whose stations become named presets; its texts
read as written and the dialog stays open with the stereo on the tuner. The
names survive a restart."""
import os

from journey import Journey, check, run

NAME = "Quay Radio"
URL = "http://quay-radio.example/live"


def dialog_texts(j, dlg):
    return [t["t"].strip() for t in j.texts(dlg)]


def tuner(j):
    import json
    return json.loads(j.sim("tuner"))


def press_up(j, cls, times):
    """Presses the up arrow of a field with arrows (its top right corner)."""
    field = j.window(cls=cls)
    for _ in range(times):
        j.click(field["x"] + field["w"] - 8, field["y"] + 6)
    return field


def press_area_call(j, dlg):
    """Presses Area Call (its picture names it) and lets go once the
    pressed button shows its name."""
    dlg = j.window(cls="CTunerPresetDlg")
    # The button's place in the dialog: (146, 88)-(296, 115).
    j.xdo("mousemove", "--sync", dlg["x"] + 221, dlg["y"] + 101)
    j.xdo("mousedown", 1)
    try:
        j.wait_text("Area Call", dlg)
    finally:
        j.xdo("mouseup", 1)


def box_answer(j, text, button="OK"):
    """Waits for a message box showing `text` as written, screenshots it
    and presses `button`."""
    j.wait(lambda: any(w["t"] == text for w in j.widgets("label")), f"a box saying {text!r}")
    j.shot("box " + button)
    j.answer_message(button, text)


# The station lists an installation lays in the program folder; the
# program brings none of its own.
FM_LIST = "[FM]\r\nAreaAll\t=\t\"Nationwide\"\r\n"
AREA_LIST = "".join(f"{n},AREA={area},STNAME={name},BAND={band},URL={url},{freq},\r\n" for n, area, name, band, url, freq in (
    (1, "Harbour Coast", "Harbour FM", "FM", "http://harbour-fm.example/", "88.7"),
    (2, "Harbour Coast", "Lighthouse Radio", "FM", "http://lighthouse.example/", "94.3"),
    (3, "Harbour Coast", "Tide Classics", "FM", "", "101.9"),
    (1, "Harbour Coast", "Coast Talk", "AM", "http://coast-talk.example/", "594"),
    (2, "Harbour Coast", "Pier Sports", "AM", "", "1134"),
    (1, "Hill Country", "Ridge FM", "FM", "http://ridge-fm.example/", "89.5"),
    (1, "Hill Country", "Orchard Voice", "AM", "", "747")))


def lay_lists(j):
    data = os.path.join(j.home, "data")
    os.makedirs(data, exist_ok=True)
    for name, text in (("FM.INF", FM_LIST), ("AREA.INF", AREA_LIST)):
        with open(os.path.join(data, name), "w", encoding="latin-1", newline="") as f:
            f.write(text)


def no_step_for_two_seconds(j, preset):
    """The stereo's own clock runs on 2 s and it still plays `preset`."""
    let_go = j.stereo_state()["now"]
    j.wait(lambda: j.stereo_state()["now"] - let_go > 2000, "2 s of the stereo's time")
    check(tuner(j)["preset"] == preset, f"no step after the keys were let go: {tuner(j)['preset']} for {preset}")


def step_keys_after_a_row_button(j, win):
    row = j.find_text("04", win)
    j.click(row["x"] - 8, row["y"] + row["h"] // 2)
    j.wait(lambda: tuner(j)["preset"] == 4, "the stereo to play preset 4")
    for preset in (3, 2):
        j.key("ctrl+Down")
        j.wait(lambda: tuner(j)["preset"] == preset, f"Ctrl+Down to step to preset {preset}")
        no_step_for_two_seconds(j, preset)
    j.shot("ctrl+down after a row button")
    # Held: it steps at the press and every half second after; let go on
    # preset 19 (from 2 down past 1 to 20), it stops there.
    j.xdo("keydown", "ctrl+Down")
    try:
        j.wait(lambda: tuner(j)["preset"] == 19, "held Ctrl+Down to step down to preset 19")
    finally:
        j.xdo("keyup", "ctrl+Down")
    no_step_for_two_seconds(j, 19)
    # Back to preset 01, which the dialog below starts from.
    row = j.find_text("01", win)
    j.click(row["x"] - 8, row["y"] + row["h"] // 2)
    j.wait(lambda: tuner(j)["preset"] == 1, "the stereo to play preset 1")


def main():
    with Journey("tuner_preset", env={"BROWSER": "", "DEFAULT_BROWSER": ""}) as j:
        lay_lists(j)
        j.start()
        j.show_tool_bar()
        j.click_tip("TUNER window")
        win = j.wait_window(cls="CDiscWinBase")
        j.wait_text("87.6", win)
        j.shot("tuner window")
        before = tuner(j)
        check(before["band"] == "fm" and before["frequency"] == 8760, f"the stereo plays FM 87.60: {before}")
        list_left = j.find_text("01", win)["x"]
        panel_cut = [t["t"] for t in j.clipped(win) if t["x"] >= list_left]
        check(panel_cut == [], f"the tuner panel cuts none of its texts: {panel_cut}")

        # Preset 04's button, then Ctrl+Down: one step a press, and no more
        # once the keys are let go; held, it steps on until let go.
        step_keys_after_a_row_button(j, win)

        # The dialog opens on the Tuning tab with the station the stereo plays.
        j.click_tip("Edit button")
        dlg = j.wait_window(cls="CTunerPresetDlg")
        j.wait_text("87.6 MHz", dlg)
        j.wait_text("TUNED", dlg)
        j.shot("tuning tab")
        check(j.clipped(dlg) == [], f"the Tuning tab cuts none of its labels: {j.clipped(dlg)}")
        # Its labels stand free ("STEREO" beside its button, the preset's
        # name after "Station Name:") and "Memory" and "Memory Cancel" stand
        # inside the page, not on its edge.
        check(j.overlapped(dlg) == [], f"the Tuning tab crowds its labels: {[t['t'] for t in j.overlapped(dlg)]}")
        for button in ("Memory", "Memory Cancel"):
            check(j.text_fit_reports(button) == [], f"{button!r} stands on a line: {j.text_fit_reports(button)}")

        # Two steps up with the frequency field's up arrow.
        press_up(j, "CFreqDisplay", 2)
        j.wait(lambda: tuner(j)["frequency"] == 8780, "the stereo to tune to 87.80")
        j.wait_text("87.8 MHz", dlg)
        j.shot("tuned")

        # The Memory tab: preset 5, a name and an address, Memory.
        j.click_text("Memory", dlg)
        j.wait_text("Preset Memory No.", dlg)
        j.shot("memory tab")
        check(j.clipped(dlg) == [], f"the Memory tab cuts none of its labels: {j.clipped(dlg)}")
        check(j.overlapped(dlg) == [], f"the Memory tab crowds its labels: {[t['t'] for t in j.overlapped(dlg)]}")
        j.wait_text("5", press_up(j, "CPresetNoSpin", 4))
        name_box = j.window(cls="CMenuCombo")
        j.click(name_box["x"] + 40, name_box["y"] + name_box["h"] // 2)
        j.key("ctrl+a")
        j.type(NAME)
        url_field = j.window(cls="CPresetTextEdit")
        j.click(url_field["x"] + 40, url_field["y"] + url_field["h"] // 2)
        j.key("ctrl+a")
        j.type(URL)
        j.wait_text(URL, url_field)
        j.shot("filled in")
        memory = j.window(cls="plat::Button", title="Memory")
        j.click(*j.centre(memory))
        # Preset 5 holds a station already: the program asks first.
        box_answer(j, "A station is already stored in this preset.\nOverwrite?")
        j.wait(lambda: tuner(j)["presets"]["fm"][4] == 8780 and tuner(j)["preset"] == 5,
               "the stereo to store 87.80 as preset 5 and play it")
        # The tuner window names the preset it plays and shows its address.
        j.wait(lambda: any(r[:3] == ["05", NAME, "87.8"] for r in j.rows(win)), f"row 05 to show {NAME}")
        j.wait_text(URL, win)
        j.shot("stored")
        # The URL button on this desktop, which has no web browser: the user
        # reads that, not that the address is no web address.
        j.click_tip("URL button", win)
        box_answer(j, "This address could not be opened: no web browser was found on this desktop.")

        # Area Call offers the whole country and the areas: the whole country
        # is refused; an area's stations become presets 1.. with their names.
        # Its texts read as written; the dialog stays and the stereo stays on
        # the tuner.
        press_area_call(j, dlg)
        j.wait_menu_item("Harbour Coast")
        j.shot("area menu")
        j.click_menu("Nationwide")
        box_answer(j, "全国では設定できません")
        press_area_call(j, dlg)
        j.click_menu("Harbour Coast")
        box_answer(j, "FM/AM Preset 1～7に上書き設定します。")
        box_answer(j, "設定は終了しました。")
        check(j.window(cls="CTunerPresetDlg") is not None, "the dialog stays open after Area Call")
        state = j.stereo_state()
        check(state["function"] == 0, f"the stereo stays on the tuner after Area Call: {state}")
        presets = tuner(j)["presets"]
        check(presets["fm"][:5] == [8870, 9430, 10190, 9040, 8780] and presets["am"][:2] == [594, 1134],
              f"the area's stations are presets 1 to 3 (FM) and 1 to 2 (AM), preset 5 stays: {presets}")
        j.shot("after area call")

        # Closed: the tuner window shows the area's presets and preset 5
        # with their names and frequencies.
        j.click(*j.centre(j.window(cls="plat::Button", title="Memory Cancel")))
        j.wait_no_window(cls="CTunerPresetDlg")
        # The area call ended on its last station, on AM; the BAND button
        # goes back to FM. (A row also holds the texts of the tree beside
        # the list.)
        def rows_shown(wanted):
            for shown in wanted:
                j.wait(lambda: any(r[:3] == shown for r in j.rows(win)), f"a row {shown}: {j.rows(win)}")
        rows_shown((["01", "Coast Talk", "594"], ["02", "Pier Sports", "1134"]))
        j.shot("tuner window on AM")
        j.click_tip("BAND button", win)
        j.wait(lambda: tuner(j)["band"] == "fm", "the stereo to go back to FM")
        rows_shown((["01", "Harbour FM", "88.7"], ["02", "Lighthouse Radio", "94.3"],
                    ["03", "Tide Classics", "101.9"], ["05", NAME, "87.8"]))
        j.shot("tuner window with the presets")
        panel_cut = [t["t"] for t in j.clipped(win) if t["x"] >= list_left]
        check(panel_cut == [], f"the tuner panel cuts none of its texts: {panel_cut}")

        j.quit_program()
        with open(os.path.join(j.home, "data", "FM_Preset.INF"), encoding="latin-1") as f:
            saved = f.read()
        check(f"87.80,   {NAME}" in saved and f"URL\t=\t{URL}" in saved,
              f"the preset file keeps the name and address: {saved[:400]!r}")

        # The next day: the tuner window names the preset again.
        j.start_program()
        j.wait_log(r"^started:", "the program to connect again", 90)
        bar = j.wait(lambda: j.window(cls="CQuendayView"), "the main bar to show again")
        j.wait_text("03 - Tide Classics", bar)  # the preset the stereo plays, named
        if not j.find_tip("TUNER window"):  # the bar remembers its tool bar
            j.show_tool_bar()
        j.click_tip("TUNER window")
        win = j.wait_window(cls="CDiscWinBase")
        j.wait(lambda: any(r[:3] == ["05", NAME, "87.8"] for r in j.rows(win)),
               f"row 05 to show {NAME} after a restart: {j.rows(win)}")
        j.shot("tuner window after a restart")
        j.quit_program()


run(main)
