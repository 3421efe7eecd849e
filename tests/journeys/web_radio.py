#!/usr/bin/env python3
"""Web radio, as a new user works it: add a station (a loopback MP3
stream, its address's scheme in capitals) in the preset dialog, play it
and watch its time run, stop it,
rename it in place, move it, and delete it; addresses that can never play
are refused when they are stored, with the reason, a station whose server
is not there says why it does not play, and stations whose server answers
with no audio (an empty body, a web page, noise) say they could not
connect while the program lives on with every preset kept; a station that
stalls as it opens never holds the windows (another preset plays at once),
one that stalls while it plays is told as lost, and the program ends at
once while a station stalls. The program plays through a sound server of
the journey's own."""
import math
import os
import select
import shutil
import struct
import subprocess
import time
import wave

from journey import BUILD, Journey, JourneyFailure, check, run

NAME = "Loopback FM"
KBPS = 64
# Stations whose server answers 200 but sends no audio: an empty body, a
# station's home page stored in place of its stream, and random bytes under
# a length of 10 GB.
NO_AUDIO = (("Empty Air", "/empty"), ("Station Home", "/home.html"), ("Static", "/noise"))


def make_mp3(folder):
    """Ten seconds of a tone as an MP3 file at KBPS kbit/s."""
    wav = os.path.join(folder, "tone.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / 22050)))
                               for i in range(22050 * 10)))
    mp3 = os.path.join(folder, "tone.mp3")
    subprocess.run([shutil.which("lame") or "lame", "--quiet", "-b", str(KBPS), wav, mp3], check=True)
    return mp3


class StreamServer:
    """tests/radio's loopback stream server, as a program."""

    def __init__(self, mp3):
        self.proc = subprocess.Popen([os.path.join(BUILD, "tests", "radio", "radio-stream-server"), mp3, str(KBPS)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.proc.stdout], [], [], 20)
        line = self.proc.stdout.readline().decode() if ready else ""
        if not line.startswith("listening on "):
            raise JourneyFailure(f"the stream server did not start: {line!r}")
        self.port = int(line.split()[-1])

        self.events = []
        self.pending = b""

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def count(self, event, path):
        """How many times the server told `event` ("open", "closed",
        "stalled") of a connection to `path` so far."""
        fd = self.proc.stdout.fileno()
        while select.select([fd], [], [], 0)[0]:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            self.pending += chunk
        *lines, self.pending = self.pending.split(b"\n")
        self.events += [tuple(line.decode().split(" ", 1)) for line in lines if b" " in line]
        return self.events.count((event, path))

    def stalls(self, path):
        """How many connections to `path` stalled so far (each play makes
        two: the address check's and the stream's)."""
        return self.count("stalled", path)

    def opens(self, path):
        return self.count("open", path)

    def open_now(self, path):
        """Connections to `path` the server still serves."""
        return self.count("open", path) - self.count("closed", path)

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(10)


def seconds(text):
    """  0'07" -> 7; --'--" -> None."""
    t = text.strip().rstrip('"')
    if "'" not in t or t.startswith("-"):
        return None
    m, s = t.split("'")
    return int(m) * 60 + int(s)


def time_text(j, win):
    """The window's elapsed-time display as it reads, or None when it does
    not show."""
    label = j.find_text("Elapsed Time:", win)
    if not label:
        return None
    for t in j.texts(win):
        if abs(t["y"] - label["y"]) <= 4 and t["x"] > label["x"] and "'" in t["t"]:
            return t["t"].strip()
    return None


def elapsed(j, win):
    text = time_text(j, win)
    return seconds(text) if text else None


def shows_no_time(j, win):
    """The display shows that nothing plays (--'--"), not merely no time."""
    return (time_text(j, win) or "").startswith("-")


def play(j, win, server, name, path, seconds, deadline=30):
    """Double-clicks the station `name` (served at `path`) and waits until
    it plays: its two connections (the address check's and the stream's)
    reach the server, the time display shows no time while it connects (so
    that the time of a station played before is not taken for its own), and
    its time reaches `seconds`."""
    opened = server.opens(path)
    j.double_click(*j.centre(j.find_text(name, win)))
    j.wait(lambda: server.opens(path) >= opened + 2, f"{name}'s connections to reach the server", deadline)
    j.wait(lambda: elapsed(j, win) is None, f"the time display to clear while {name} connects", deadline)
    j.wait(lambda: (elapsed(j, win) or 0) >= seconds, f"{name} to play {seconds} s", deadline)


def settled(j):
    """No status popup (connecting, buffering) holds the windows: while one
    shows, the windows take no clicks but the popup's own."""
    j.wait(lambda: not j.windows(cls="CMessagePopupDlg"), "the status popup to close")


def row(j, win, number):
    """The texts of preset row `number` of the list (number and title),
    without the texts of the tree beside the list."""
    texts = j.texts(win)
    first = next((t for t in texts if t["t"].strip() == "01"), None)
    cell = next((t for t in texts if t["t"].strip() == f"{number:02d}" and first and t["x"] == first["x"]), None)
    if cell is None:
        return None
    same = [t for t in texts if abs(t["y"] - cell["y"]) <= 4 and t["x"] >= cell["x"]]
    return [t["t"].strip() for t in sorted(same, key=lambda t: t["x"])]


def box_answer(j, starts, button="OK"):
    """Waits for a message box whose text starts with `starts`, keeps a
    picture of it, presses `button` and returns the text."""
    label = j.wait(lambda: next((w for w in j.widgets("label") if w["t"].startswith(starts)), None),
                   f"a box saying {starts!r}")
    j.shot("box")
    ok = j.wait(lambda: [w for w in j.widgets("button") if w["t"] == button], f"the box's {button} button")
    j.click(*j.centre(ok[0]))
    j.wait(lambda: not any(w["t"] == label["t"] for w in j.widgets("label")), "the box to close")
    return label["t"]


def field_text(j, cls):
    return "".join(t["t"] for t in j.texts(j.window(cls=cls)))


def clear_box(j, box, cls, tries=3):
    """Empties a text box the click gave the focus. On a busy machine the
    keys may come before the focus does: they go again until the box shows
    nothing."""
    for attempt in range(tries):
        j.key("ctrl+a", "BackSpace")
        empty = lambda: not [t for t in j.texts(box) if t["t"].strip()]
        try:
            return j.wait(empty, f"the {cls} to be emptied", deadline=5)
        except JourneyFailure:
            if attempt + 1 == tries:
                raise
            j.click(box["x"] + 40, box["y"] + box["h"] // 2)


def step_spin(j, preset):
    """Steps the dialog's preset number until it shows `preset`. A press on
    an arrow held a moment on a loaded machine steps twice, as a user's held
    press would: the number is stepped back down then."""
    spin = j.window(cls="CPresetNoSpin")
    while (now := field_text(j, "CPresetNoSpin").strip()) != str(preset):
        up = not now.isdigit() or int(now) < preset
        j.click(spin["x"] + spin["w"] - 8, spin["y"] + 6 if up else spin["y"] + spin["h"] - 6)
        j.wait(lambda: field_text(j, "CPresetNoSpin").strip() != now, "the preset number to step")


def store(j, preset, name, url, fast=False):
    """In the open preset dialog: preset number, name and address, Memory."""
    step_spin(j, preset)
    for cls, text in (("CMenuCombo", name), ("CPresetTextEdit", url)):
        box = j.window(cls=cls)
        j.click(box["x"] + 40, box["y"] + box["h"] // 2)
        # Ctrl+A selects what the field holds: the typing replaces it.
        j.key("ctrl+a")
        if fast:
            j.xdo("type", "--delay", 1, text)
        else:
            j.type(text)
    step_spin(j, preset)
    j.click(*j.centre(j.window(cls="plat::Button", title="Memory")))


def main():
    with Journey("web_radio", sound=True) as j:
        server = StreamServer(make_mp3(j.work))
        try:
            journey(j, server)
        finally:
            server.stop()


def journey(j, server):
    j.start()
    bar = j.window(cls="CQuendayView")
    j.click_text("CD", bar)
    j.click_menu("PC LIBRARY")
    j.click(*j.centre(j.wait_text("MUSIC LIBRARY", bar)))
    j.click_menu("WEB RADIO")
    j.wait_text("WEB RADIO", bar)
    j.show_tool_bar()
    j.click_tip("PC window")
    win = j.wait_window(cls="CDiscWinBase")
    j.wait_text("Elapsed Time:", win)
    j.shot("web radio window")

    # Add the station as preset 1; Ctrl+A in the address field selects the
    # half-typed address, so that the real one replaces it.
    j.click_tip("Edit button", win)
    dlg = j.wait_window(cls="CWebRadioPresetDlg")
    j.wait_text("Preset Memory No.", dlg)
    check(j.clipped(dlg) == [], f"the preset dialog cuts none of its labels: {j.clipped(dlg)}")
    url_field = j.window(cls="CPresetTextEdit")
    j.click(url_field["x"] + 40, url_field["y"] + url_field["h"] // 2)
    j.type("http://half-typed")
    j.shot("half typed")
    # The scheme in capitals, as some station lists write it: stored, and
    # played below.
    station = "HTTP" + server.url("/live.mp3")[len("http"):]
    store(j, 1, NAME, station)
    j.wait(lambda: (row(j, win, 1) or [])[1:2] == [NAME], f"row 01 to show {NAME}")
    check(field_text(j, "CPresetTextEdit") == station,
          f"the address field holds only the address typed after Ctrl+A: {field_text(j, 'CPresetTextEdit')!r}")
    j.shot("station added")

    # Addresses that can never play are refused when they are stored, with
    # the reason; the name typed beside them is stored, both fields stay as
    # typed for the address to be mended, and no such address is kept.
    for bad, reason in (("file:///etc/passwd", "Only http:// and https:// addresses can be played."),
                        ("javascript:alert(1)", "Only http:// and https:// addresses can be played."),
                        ("http://127.0.0.1/" + "a" * 4983,
                         "The address is 5000 characters long; at most 2048 can be stored.")):
        store(j, 2, "Bad Station", bad, fast=len(bad) > 100)
        said = box_answer(j, "This address cannot be played")
        check(said.endswith(reason), f"the refusal says why: {said!r}")
        j.wait(lambda: (row(j, win, 2) or [])[1:] == ["Bad Station"], f"row 02 to show the name typed: {row(j, win, 2)}")
        shown = field_text(j, "CPresetTextEdit")
        check(shown != "" and shown in bad, f"the address field keeps the address typed: {shown[:40]!r}")
    with open(os.path.join(j.home, "data", "WebRadio_Preset.INF"), encoding="latin-1") as f:
        refused = f.read()
    check("Bad Station" in refused and "file:" not in refused and "javascript:" not in refused
          and "aaaa" not in refused, f"the name is kept, no refused address: {refused[:300]!r}")

    # An address that may play some day is stored; nobody answers there now,
    # and playing it says why.
    store(j, 2, "Nowhere", "http://127.0.0.1:1/live")
    j.wait(lambda: (row(j, win, 2) or [])[1:2] == ["Nowhere"], "row 02 to show Nowhere")
    stored = {1: (NAME, station), 2: ("Nowhere", "http://127.0.0.1:1/live")}
    for number, (name, path) in enumerate(NO_AUDIO, start=4):
        store(j, number, name, server.url(path))
        j.wait(lambda: (row(j, win, number) or [])[1:2] == [name], f"row {number:02d} to show {name}")
        stored[number] = (name, server.url(path))
    j.click(*j.centre(j.window(cls="plat::Button", title="Memory Cancel")))
    j.wait_no_window(cls="CWebRadioPresetDlg")
    j.double_click(*j.centre(j.find_text("Nowhere", win)))
    said = box_answer(j, "Could not connect to WEB RADIO.")
    check("could not be reached" in said, f"the failure says why: {said!r}")

    # The stations that send no audio say they could not connect; the
    # program lives on and keeps every stored preset, in the window and in
    # its preset file.
    for name, _ in NO_AUDIO:
        j.double_click(*j.centre(j.find_text(name, win)))
        box_answer(j, "Could not connect to WEB RADIO.")
        j.wait(lambda: not j.find_text("Connecting..."), f"the connecting popup to close after {name}")
        check(not [w for w in j.widgets("label") if w["t"].startswith("Could not connect")], f"one box for {name}")
        j.wait(lambda: {n: (row(j, win, n) or [])[1:2] for n in stored} == {n: [v[0]] for n, v in stored.items()},
               f"every stored preset to be listed after {name}")
        check(j.alive(), f"the program lives on after {name} sent no audio")
    j.shot("no audio")
    with open(os.path.join(j.home, "data", "WebRadio_Preset.INF"), encoding="latin-1") as f:
        kept = f.read().splitlines()
    lost = [name for name, url in stored.values()
            if f"Stname\t\t=\t{name}" not in kept or f"URL\t\t=\t{url}" not in kept]
    check(not lost, f"the preset file keeps every stored preset while the program runs: {lost} missing")

    # Play the station (its address's scheme in capitals): the elapsed time
    # runs.
    j.double_click(*j.centre(j.find_text(NAME, win)))
    j.wait(lambda: (elapsed(j, win) or 0) >= 3, "the elapsed time to reach 0'03\"", 60)
    j.shot("playing")
    check(j.clipped(win) == [] or all(t["x"] < j.find_text("01", win)["x"] for t in j.clipped(win)),
          f"the web radio panel cuts none of its texts: {j.clipped(win)}")
    settled(j)
    j.click_tip("Stop button", win)
    j.wait(lambda: shows_no_time(j, win), "the time display to show that nothing plays after Stop")
    j.wait(lambda: server.open_now("/live.mp3") == 0, "Stop to let the station's connection go")
    j.shot("stopped")

    # Rename in place: a click marks the row, a second click on its title
    # opens the editor.
    title = j.find_text(NAME, win)
    j.click(*j.centre(title))
    j.click(*j.centre(title))
    j.wait_window(cls="CTitleEdit")
    j.key("ctrl+a")
    j.type("Loopback Live")
    j.key("Return")
    j.wait(lambda: (row(j, win, 1) or [])[1:2] == ["Loopback Live"], "row 01 to show the new name")
    j.shot("renamed")

    # Move: drag preset 1 by its number onto preset 3.
    one, three = j.find_text("01", win), j.find_text("03", win)
    j.drag(*j.centre(one), three["x"] + 4, three["y"] + three["h"] - 3)
    j.wait(lambda: (row(j, win, 3) or [])[1:2] == ["Loopback Live"], f"the station to move to row 03: {j.rows(win)}")
    moved = [(row(j, win, n) or [])[1:] for n in (1, 2, 3)]
    check(moved == [["Nowhere"], [], ["Loopback Live"]], f"the stations between move up one place: {moved}")
    j.shot("moved")

    # Delete: the dialog stores an empty name and address over it.
    j.click_tip("Edit button", win)
    j.wait_window(cls="CWebRadioPresetDlg")
    step_spin(j, 3)
    for cls in ("CMenuCombo", "CPresetTextEdit"):
        box = j.window(cls=cls)
        j.click(box["x"] + 40, box["y"] + box["h"] // 2)
        clear_box(j, box, cls)
    step_spin(j, 3)
    j.click(*j.centre(j.window(cls="plat::Button", title="Memory")))
    j.wait(lambda: (row(j, win, 3) or [])[1:] == [], f"row 03 to be empty: {row(j, win, 3)}")
    j.click(*j.centre(j.window(cls="plat::Button", title="Memory Cancel")))
    j.wait_no_window(cls="CWebRadioPresetDlg")
    j.shot("deleted")

    stalled(j, win, server)

    with open(os.path.join(j.home, "data", "WebRadio_Preset.INF"), encoding="latin-1") as f:
        saved = f.read()
    check(saved.count("Nowhere") == 1 and "Loopback" not in saved and "Bad Station" not in saved
          and all(saved.count(name) == 1 for name, _ in NO_AUDIO),
          f"the preset file keeps what the user left: {saved[:300]!r}")


def stalled(j, win, server):
    """Stations that stall: one that sends a few bytes and then holds the
    line as it opens, and one that holds it after a few seconds of play."""
    j.click_tip("Edit button", win)
    j.wait_window(cls="CWebRadioPresetDlg")
    for number, name, path in ((7, "Stalling FM", "/live-stalls.mp3"), (8, "Stuck FM", "/stall"),
                               (9, "Steady FM", "/live.mp3")):
        store(j, number, name, server.url(path))
        j.wait(lambda: (row(j, win, number) or [])[1:2] == [name], f"row {number:02d} to show {name}")
    j.click(*j.centre(j.window(cls="plat::Button", title="Memory Cancel")))
    j.wait_no_window(cls="CWebRadioPresetDlg")

    # The station stalls as it opens: the windows answer, and the popup's
    # Stop ends the connect at once, telling nothing.
    j.double_click(*j.centre(j.find_text("Stuck FM", win)))
    j.wait(lambda: j.find_text("Connecting..."), "the connecting popup for the stalled station")
    j.wait(lambda: server.stalls("/stall") >= 2, "the station to stall as it opens")
    j.shot("stalled as it opens")
    popup = j.window(cls="CMessagePopupDlg")
    j.click(popup["x"] + 69, popup["y"] + 117)  # its Stop button (44,104)-(94,130)
    j.wait(lambda: not j.find_text("Connecting..."), "the popup to close on Stop", 5)
    check(not [w for w in j.widgets("label") if w["t"].startswith("Could not")], "a Stop tells nothing")

    # This station holds the line after a few seconds of play: another
    # preset plays at once.
    play(j, win, server, "Stalling FM", "/live-stalls.mp3", 1)
    j.wait(lambda: server.stalls("/live-stalls.mp3") >= 2, "the station to stall while it plays", 30)
    j.shot("stalled while playing")
    play(j, win, server, "Steady FM", "/live.mp3", 2)
    settled(j)
    j.click_tip("Stop button", win)
    j.wait(lambda: shows_no_time(j, win), "the time display to show that nothing plays after Stop")
    j.wait(lambda: server.open_now("/live.mp3") == 0, "Stop to let the station's connection go")

    # Left alone, the stalled station is told as lost and the time clears.
    play(j, win, server, "Stalling FM", "/live-stalls.mp3", 1)
    said = box_answer(j, "Disconnected from server.")
    j.wait(lambda: shows_no_time(j, win), "the time display to clear once the station is lost", 5)
    check(j.alive(), f"the program lives on after {said!r}")
    j.shot("stalled station told")

    # Quit while a station stalls as it opens: the program ends at once.
    before = server.stalls("/stall")
    j.double_click(*j.centre(j.find_text("Stuck FM", win)))
    j.wait(lambda: server.stalls("/stall") >= before + 2, "the station to stall as it opens")
    start = time.monotonic()
    j.quit_program(deadline=10)
    took = time.monotonic() - start
    check(took < 3, f"the program ends at once while a station stalls: {took:.1f} s")


if __name__ == "__main__":
    run(main)
