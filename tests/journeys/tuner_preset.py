#!/usr/bin/env python3
"""The tuner's preset memory dialog, as a new user works it: open the tuner
window, tune two steps up with the frequency field, store the station as
preset 5 with its name and address, see it in the tuner window and on the
stereo, and try Area Call, whose questions must read as written and which
must leave the dialog open and the stereo on the tuner."""
import os

from journey import Journey, check, run

NAME = "Harbour FM"
URL = "http://harbour-fm.example/live"


def dialog_texts(j, dlg):
    return [t["t"].strip() for t in j.texts(dlg)]


def tuner(j):
    import json
    return json.loads(j.sim("tuner"))


def box_answer(j, text, button="OK"):
    """Waits for a message box showing `text` as written, screenshots it
    and presses `button`."""
    j.wait(lambda: any(w["t"] == text for w in j.widgets("label")), f"a box saying {text!r}")
    j.shot("box " + button)
    ok = j.wait(lambda: [w for w in j.widgets("button") if w["t"] == button], f"the box's {button} button")
    j.click(*j.centre(ok[0]))
    j.wait(lambda: not any(w["t"] == text for w in j.widgets("label")), "the box to close")


def main():
    with Journey("tuner_preset") as j:
        j.start()
        j.click_tip("Tool bar display switch")
        j.click_tip("TUNER window")
        win = j.wait_window(cls="CDiscWinBase")
        j.wait_text("87.6", win)
        j.shot("tuner window")
        before = tuner(j)
        check(before["band"] == "fm" and before["frequency"] == 8760, f"the stereo plays FM 87.60: {before}")
        list_left = j.find_text("01", win)["x"]
        panel_cut = [t["t"] for t in j.clipped(win) if t["x"] >= list_left]
        check(panel_cut == [], f"the tuner panel cuts none of its texts: {panel_cut}")

        # The dialog opens on the Tuning tab with the station the stereo plays.
        j.click_tip("Edit button")
        dlg = j.wait_window(cls="CTunerPresetDlg")
        j.wait_text("87.6 MHz", dlg)
        j.wait_text("TUNED", dlg)
        j.shot("tuning tab")
        check(j.clipped(dlg) == [], f"the Tuning tab cuts none of its labels: {j.clipped(dlg)}")

        # Two steps up with the frequency field's up arrow.
        freq = j.window(cls="CFreqDisplay")
        for _ in range(2):
            j.click(freq["x"] + freq["w"] - 8, freq["y"] + 6)
        j.wait(lambda: tuner(j)["frequency"] == 8780, "the stereo to tune to 87.80")
        j.wait_text("87.8 MHz", dlg)
        j.shot("tuned")

        # The Memory tab: preset 5, a name and an address, Memory.
        j.click_text("Memory", dlg)
        j.wait_text("Preset Memory No.", dlg)
        j.wait_text("Area Call", dlg)
        j.shot("memory tab")
        check(j.clipped(dlg) == [], f"the Memory tab cuts none of its labels: {j.clipped(dlg)}")
        spin = j.window(cls="CPresetNoSpin")
        for _ in range(4):
            j.click(spin["x"] + spin["w"] - 8, spin["y"] + 6)
        j.wait_text("5", spin)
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
        j.shot("stored")

        # Area Call: its question and its notice read as written; the dialog
        # stays and the stereo stays on the tuner.
        j.click_text("Area Call", dlg)
        box_answer(j, "FM/AM Preset 1～7に上書き設定します。")
        box_answer(j, "設定は終了しました。")
        check(j.window(cls="CTunerPresetDlg") is not None, "the dialog stays open after Area Call")
        state = j.stereo_state()
        check(state["function"] == 0, f"the stereo stays on the tuner after Area Call: {state}")
        check(tuner(j)["presets"]["fm"][4] == 8780, "Area Call without an area leaves the presets")
        j.shot("after area call")

        # Closed: the tuner window shows preset 5 with its name and
        # frequency, and the address of the station it plays.
        j.click(*j.centre(j.window(cls="plat::Button", title="Memory Cancel")))
        j.wait_no_window(cls="CTunerPresetDlg")
        # (A row also holds the texts of the tree beside the list.)
        j.wait(lambda: any(r[:3] == ["05", NAME, "87.8"] for r in j.rows(win)),
               f"row 05 to show {NAME} at 87.8: {j.rows(win)}")
        j.wait_text(URL, win)
        j.shot("tuner window with the preset")
        panel_cut = [t["t"] for t in j.clipped(win) if t["x"] >= list_left]
        check(panel_cut == [], f"the tuner panel cuts none of its texts: {panel_cut}")

        j.quit_program()
        with open(os.path.join(j.home, "data", "FM_Preset.INF"), encoding="latin-1") as f:
            saved = f.read()
        check(f"87.80,   {NAME}" in saved and f"URL\t=\t{URL}" in saved,
              f"the preset file keeps the name and address: {saved[:400]!r}")


run(main)
