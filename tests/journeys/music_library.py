#!/usr/bin/env python3
"""Put a folder's tagged MP3 and FLAC files into the PC's music files and the
music library, as a new user does: the file picker offers every kind the
program plays, the lists show the tags' titles (not the files' paths) and
the files' real lengths, a file plays, the library's list is made of the
album's tracks and plays under the PC function."""
import os
import subprocess

from journey import Journey, check, run

KINDS = ("*.mp3", "*.wav", "*.wma", "*.mid", "*.flac", "*.ogg")


def make_files(folder):
    """A 22-second MP3 with a version 2.3 tag (its artist in UTF-16, as the
    desktop's taggers write it) and a 9-second FLAC file with comments."""
    os.makedirs(folder, exist_ok=True)
    common = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi"]
    subprocess.run(common + ["-i", "sine=frequency=440:duration=22", "-ac", "2", "-ar", "44100",
                             "-id3v2_version", "3", "-metadata", "title=Harbour Lights",
                             "-metadata", "artist=Sea Test Band \u266a", "-c:a", "libmp3lame", "-b:a", "128k",
                             os.path.join(folder, "harbour.mp3")], check=True)
    subprocess.run(common + ["-i", "sine=frequency=660:duration=9", "-ac", "2", "-ar", "44100",
                             "-metadata", "title=Tide Pool", "-metadata", "artist=Sea Test Band",
                             os.path.join(folder, "tide.flac")], check=True)


def track_rows(j, window):
    return [r for r in j.rows(window) if len(r) >= 3 and r[0] in ("01", "02")]


def wait_tracks(j, window, what):
    want = [["01", "Harbour Lights", "0'22\""], ["02", "Tide Pool", "0'09\""]]
    return j.wait(lambda: [r[:3] for r in track_rows(j, window)][:2] == want and track_rows(j, window),
                  f"{what}: the tags' titles and the files' lengths")


def wait_playing(j, title):
    bar = j.window(cls="CQuendayView")
    j.wait_text(f"001 - {title}", bar)
    seconds = lambda: [t["t"] for t in j.texts(bar) if t["t"].startswith("0'") and t["t"] != "0'00\""]
    j.wait(seconds, "the bar's time to run")
    return bar


def main():
    with Journey("music_library", sound=True) as j:
        folder = os.path.join(j.work, "music")
        make_files(folder)
        j.start()
        j.show_tool_bar()
        j.click_tip("File Media window")
        sw = j.wait_window(cls="CPCMListView")
        j.wait_text("My Album", sw)
        # The album in the tree (the label above shows it too), then the
        # panel's registration button.
        album = max((t for t in j.texts(sw) if t["t"] == "My Album"), key=lambda t: t["y"])
        j.click(*j.centre(album))
        j.click_tip("File registration button", window=sw)
        kinds = j.wait(lambda: next((w["t"] for w in j.widgets("combo") if "AudioFiles" in w["t"]), None),
                       "the file picker's kinds")
        missing = [k for k in KINDS if k not in kinds]
        check(not missing, f"the file picker does not offer {missing}: {kinds!r}")
        j.shot("file picker")
        j.enter_file_name(folder)
        j.wait(lambda: any(w["t"] == folder for w in j.widgets("combo")), "the picker in the music folder")
        j.enter_file_name('"harbour.mp3" "tide.flac"')
        rows = wait_tracks(j, sw, "the music files")
        check(not any("/" in r[1] for r in rows), f"a path shows where a title should: {rows}")
        check(j.clipped(sw) == [], f"texts cut: {[t['t'] for t in j.clipped(sw)]}")
        j.shot("files registered")

        # One plays: its row chosen by its number, then the window's play.
        j.click_text("01", sw)
        j.click_tip("Play button", window=sw)
        bar = wait_playing(j, "Harbour Lights")
        j.shot("file playing")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text("001 - Harbour Lights", bar)

        # The library beside the album; both tracks chosen and registered.
        j.click_tip("MUSIC LIBRARY button", window=sw)
        j.wait_text("Total Time", sw)
        j.click_text("01", sw)
        j.xdo("keydown", "ctrl")
        j.click_text("02", sw)
        j.xdo("keyup", "ctrl")
        j.click_tip("Register to MUSIC LIBRARY", window=sw)
        j.wait(lambda: len([r for r in j.rows(sw) if "Harbour Lights" in r]) >= 1 and
               sum(r.count("Tide Pool") for r in j.rows(sw)) >= 2, "the library's list of the album's tracks")
        j.shot("library list made")

        # The library under the PC function: its list plays.
        j.click_tip("PC window")
        sw = j.wait_window(cls="CPCMListView")
        j.wait_text("PC LIBRARY", sw)
        wait_tracks(j, sw, "the music library")
        check(j.clipped(sw) == [], f"texts cut: {[t['t'] for t in j.clipped(sw)]}")
        j.click_text("01", sw, count=2)
        bar = wait_playing(j, "Harbour Lights")
        j.wait_text("MUSIC LIBRARY", bar)
        j.shot("library playing")
        j.click_tip("Stop button", window=bar)
        j.wait_no_text("001 - Harbour Lights", bar)
        j.quit_program()


run(main)
