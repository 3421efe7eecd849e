#!/usr/bin/env python3
"""The program's memory with the disc database at its full size (10,000
discs of 20 tracks in the CD database), as a user meets it: the resident
size (and its anonymous and file-backed parts) after start, with the Disc
Library window open, after a track title search of 10,000 hits, and with
the recording and timer windows open as well. The goal: under 80 MB in
every state.

    bench/memory.py BUILD_DIR [--runs N]

Each run is a journey (tests/journeys/journey.py: the real program on
Xvfb against stereo-sim, driven by xdotool) over a home whose CD database
the build's write_big_disc_file wrote. Prints each run's figures in MB and
their medians. Nothing plays, so the media backend stays unloaded.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "journeys"))

STATES = ("start", "Disc Library", "search", "all windows")


def resident(pid):
    """VmRSS, RssAnon and RssFile of the process, in MB."""
    out = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key = line.split(":")[0]
            if key in ("VmRSS", "RssAnon", "RssFile"):
                out[key] = int(line.split()[1]) / 1024
    return out


def choose(j, combo, item):
    j.click(combo["x"] + combo["w"] - 10, combo["y"] + combo["h"] // 2)
    j.click_menu(item)


def one_run(journey, home):
    figures = {}
    with journey.Journey("memory", home=home) as j:
        j.start()
        pid = j.procs["app"].pid
        time.sleep(5)  # the index built beside the open database
        figures["start"] = resident(pid)
        library = j.open_source_window("Disc Library window")
        j.wait_text("Disc 09999", library)
        figures["Disc Library"] = resident(pid)
        j.click_tip("Integrated search", library)
        dialog = j.wait_window(cls="CSearchDlg")
        j.click_text("Disc Library Search", dialog)
        j.wait_text("Media", dialog)
        media, item = j.windows(cls="CPopupMenuComboEx")[:2]
        choose(j, media, "CD")
        choose(j, item, "TRACK NAME")
        box = j.windows(cls="CColorEdit")[-1]
        j.click(box["x"] + 20, box["y"] + box["h"] // 2)
        j.type("Track 01")
        j.wait(lambda: j.find_text("Track 01", box), "the keyword in its box")
        j.click_button("OK")
        results = j.wait_window(cls="CDbResultDlg", deadline=120)
        j.wait(lambda: j.find_text("Track 01", results, exact=False), "the hits listed", deadline=120)
        figures["search"] = resident(pid)
        j.click_tip("Rec window")
        j.wait_window(cls="CDubbingView")
        j.click_tip("TIMER window")
        j.wait_window(cls="CTimerWin")
        time.sleep(1)
        figures["all windows"] = resident(pid)
        j.quit_program()
    return figures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    os.environ["TAVREL_BUILD"] = os.path.abspath(args.build)
    import journey  # reads TAVREL_BUILD
    work = tempfile.mkdtemp(prefix="tavrel-memory-")
    database = os.path.join(work, "cd.2db")
    subprocess.run([os.path.join(args.build, "bench", "discdb", "write_big_disc_file"), database], check=True)
    runs = []
    try:
        for i in range(args.runs):
            home = os.path.join(work, "home%d" % i)
            os.makedirs(os.path.join(home, "data", "Database", "ver1.01"))
            os.link(database, os.path.join(home, "data", "Database", "ver1.01", "cd.2db"))
            runs.append(one_run(journey, home))
            print("run %d: %s" % (i + 1, ", ".join("%s %.1f MB (anonymous %.1f, files %.1f)" % (
                s, runs[-1][s]["VmRSS"], runs[-1][s]["RssAnon"], runs[-1][s]["RssFile"]) for s in STATES)))
        print("median: %s" % ", ".join("%s %.1f MB" % (s, statistics.median(r[s]["VmRSS"] for r in runs))
                                      for s in STATES))
    finally:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
