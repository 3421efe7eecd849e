#!/usr/bin/env python3
"""The program's memory with the disc database at its full size (10,000
discs of 20 titled tracks with genres in the CD database,
bench/user_database.py), as a user meets it in one session: the resident
size (and its anonymous and file-backed parts) after start, then after
each window of the tool bar opened in turn (CD, MD, Rec, TUNER, OTHERS,
TIMER, File Media, PC, Disc Library), after a track title search of
10,000 hits from the Disc Library, its result window left open, and with
the easy bar last. The goal: under 80 MB in every state.

    bench/memory.py BUILD_DIR [--runs N] [--discs N] [--hold-at STATE]
                    [--program-env NAME=VALUE ...]

--discs writes the CD database with another number of discs than a user's
10,000 (how memory grows with the collection); the goal stays that of
10,000.

For a breakdown by hand: --hold-at STATE keeps the program at that state
(after its figure is taken) and prints its process id and a file to remove
when done (read /proc/PID/smaps meanwhile, or ask the heap with gdb);
--program-env gives the program alone an environment variable, e.g.
heaptrack's preload library and its output pipe.

Each run is a journey (tests/journeys/journey.py: the real program on
Xvfb against stereo-sim, driven by xdotool) over a fresh home with its own
copy of the database. Prints each run's figures in MB and their medians
and ranges. Nothing plays, so the media backend stays unloaded.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "journeys"))

import user_database  # noqa: E402

# The tool bar's windows in the order a user meets them, each with what
# shows once it is open: the class of its window, its title ("Sub Window"
# the source window every source shares) and a text it shows.
WINDOWS = (
    ("CD", "CD window", "CDiscWinBase", "Sub Window", "Opening Light"),
    ("MD", "MD window", "CDiscWinBase", "Sub Window", "Early Start"),
    ("Rec", "Rec window", "CDiscWinBase", "Recording Window", "Road Songs"),
    ("TUNER", "TUNER window", "CDiscWinBase", "Sub Window", "87.6"),
    ("OTHERS", "OTHERS window", "CDiscWinBase", "Sub Window", "OPTICAL IN"),
    ("TIMER", "TIMER window", "CTimerWin", None, "WEEKLY"),
    ("File Media", "File Media window", "CDiscWinBase", "Sub Window", "FileMedia"),
    ("PC", "PC window", "CDiscWinBase", "Sub Window", "PC LIBRARY"),
    ("Disc Library", "Disc Library window", "CDiscWinBase", "Sub Window", "Disc 09999"),
)
STATES = ("start",) + tuple(w[0] for w in WINDOWS) + ("search", "Easy")
# What the program's windows post once they show settles within this.
SETTLE_SECONDS = 1


def resident(pid):
    """VmRSS, RssAnon and RssFile of the process, in MB."""
    out = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key = line.split(":")[0]
            if key in ("VmRSS", "RssAnon", "RssFile"):
                out[key] = int(line.split()[1]) / 1024
    return out


def search(j, library, discs):
    """A track title search of a hit a disc; its result window stays open."""
    user_database.fill_track_search(j, library, "Track 01")
    j.click_button("OK")
    results = j.wait_window(cls="CDbResultDlg", deadline=120)
    # The newest disc's hit on top (the track titles show shortened).
    j.wait_text(user_database.newest_disc(discs), results, deadline=120)


def hold(pid, state, work):
    """Keeps the program at `state` until the file printed is removed."""
    flag = os.path.join(work, "holding")
    open(flag, "w").close()
    print("holding at %s: pid %d; remove %s to go on" % (state, pid, flag), flush=True)
    while os.path.exists(flag):
        time.sleep(1)


def one_run(journey, home, discs, hold_at=None, program_env=None, work=None):
    figures = {}
    with journey.Journey("memory", home=home) as j:
        if program_env:
            start_program = j.start_program
            j.start_program = lambda *a, **k: start_program(*a, **dict(k, env=dict(program_env, **(k.get("env") or {}))))
        j.start()
        pid = j.procs["app"].pid
        j.show_tool_bar()
        time.sleep(user_database.index_seconds(discs))  # the index built beside the open database
        figures["start"] = resident(pid)
        if hold_at == "start":
            hold(pid, "start", work)
        for state, tip, cls, title, text in WINDOWS:
            j.click_tip(tip)
            window = j.wait_window(cls=cls, title=title)
            j.wait_text(user_database.newest_disc(discs) if text == "Disc 09999" else text, window, deadline=120)
            time.sleep(SETTLE_SECONDS)
            figures[state] = resident(pid)
            if hold_at == state:
                hold(pid, state, work)
        search(j, j.window(cls="CDiscWinBase", title="Sub Window"), discs)
        time.sleep(SETTLE_SECONDS)
        figures["search"] = resident(pid)
        if hold_at == "search":
            hold(pid, "search", work)
        j.click_tip("Easy mode button")
        j.wait_window(cls="CEasyView")
        time.sleep(SETTLE_SECONDS)
        figures["Easy"] = resident(pid)
        if hold_at == "Easy":
            hold(pid, "Easy", work)
        j.quit_program()
    return figures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--discs", type=int, default=user_database.DISCS,
                    help="discs in the CD database (a user's: %d)" % user_database.DISCS)
    ap.add_argument("--hold-at", choices=STATES, help="keep the program at this state until told (see above)")
    ap.add_argument("--program-env", action="append", default=[], metavar="NAME=VALUE",
                    help="an environment variable for the program alone")
    args = ap.parse_args()
    program_env = dict(v.split("=", 1) for v in args.program_env)
    os.environ["TAVREL_BUILD"] = os.path.abspath(args.build)
    import journey  # reads TAVREL_BUILD
    work = tempfile.mkdtemp(prefix="tavrel-memory-")
    runs = []
    try:
        database = user_database.write(os.path.abspath(args.build), work, args.discs)
        for i in range(args.runs):
            home = user_database.home_with(database, os.path.join(work, "home%d" % i))
            runs.append(one_run(journey, home, args.discs, args.hold_at, program_env, work))
            shutil.rmtree(home, ignore_errors=True)
            print("run %d: %s" % (i + 1, ", ".join("%s %.1f MB (anonymous %.1f, files %.1f)" % (
                s, runs[-1][s]["VmRSS"], runs[-1][s]["RssAnon"], runs[-1][s]["RssFile"]) for s in STATES)),
                flush=True)
        for s in STATES:
            values = [r[s]["VmRSS"] for r in runs]
            print("%-13s median %5.1f MB  range %5.1f - %5.1f" % (s, statistics.median(values), min(values),
                                                                 max(values)))
        worst = max(r[s]["VmRSS"] for r in runs for s in STATES)
        print("%d discs; goal (at 10,000): under 80 MB in every state: %s (largest %.1f MB)" % (
            args.discs, "met" if worst < 80 else "missed", worst))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
