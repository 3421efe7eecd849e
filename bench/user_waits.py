#!/usr/bin/env python3
"""What a user waits for, from the action to the painted result, in the real
program on Xvfb and openbox against stereo-sim, with the CD database at
its full size (bench/user_database.py: 10,000 discs of 20 titled tracks
with genres):

- "library": the tool bar's Disc Library click to the Disc Library window
  painted (its first opening, then once more after the CD window); beside
  it the same click on the CD window (the source window with a few rows).
  Goal: every run under 250 ms.
- "search": OK in the search dialog (Disc Library Search, CD, TRACK NAME)
  to the result window painted with its hits, for 10,000 hits ("Track 01")
  and, beside it, for one hit (the same walk of the database, one row).
  Goal: every run under 150 ms for 10,000 hits, and their median under
  100 ms. A goal for every run is judged on the slowest run.
- "erase": OK in the Erase dialog (a grouped track of the MD) to the MD
  window's list painted without it, beside its anchor: the frames the
  stereo received meanwhile times the 20 ms pause before each write plus a
  bare pseudo-terminal's round trip of frames of their mean sizes, one
  each (bench/pty_floor.h does the same for the link benchmarks); the
  frames, and how many of them repeat an earlier one word for word, are
  printed.

    bench/user_waits.py BUILD_DIR [--rounds N] [--before BUILD_DIR] [--frames] [--discs N] [--erase-only]

Each round (6 by default) is a fresh program on a fresh home; the two
searches take turns going first, and their figures are also printed by
order, as the first search of a session sets up what later ones find
ready. With --before, the rounds of another build (an earlier version)
alternate with the build's, each taking its turn first, and each build's
figures are printed. --frames prints the erase's frames on the stereo's
trace.

A press is made through XTEST and the wait runs from the server's moment
of the click's release (the buttons act on it; the press is held 50 ms
before) to the server's moment of the last drawing in the window once
nothing has been drawn there for a second (bench/x_damage.py); the
pointer leaves for a corner with the release, so no tool tip or
highlight is drawn. The program runs as the journeys run it, noting
the texts it draws for the screen file the script finds its controls by
(written 100 ms after a change); a replay of the same clicks without it
gave figures in the same range.

Where a wait's time went is printed beside it: the processor time the
program's threads and the X server took from the click to the end of the
quiet second, and how long the program's threads waited for a processor
(/proc schedstat; with several threads these overlap the wait), and for
the erase the stereo's trace: from the first frame to the last, and the
gaps from each reply to the program's next request (the 20 ms pause
included). Prints each round, then the median and range of each figure,
the searches by their order in the session, and the load before and
after. --discs writes the CD database with another number of discs than
a user's 10,000 (how the waits grow with the collection); the goals stay
those of 10,000, and the one-hit search then finds the disc numbered
0.4321 of the count. --erase-only times the erase alone in each round (many
rounds of it beside a busy machine, to catch a rare long one).
"""
import argparse
import os
import pty
import shutil
import statistics
import sys
import tempfile
import threading
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "journeys"))

import user_database  # noqa: E402
import x_damage  # noqa: E402
from proc_times import run_times  # noqa: E402

LIBRARY_GOAL_MS = 250
SEARCH_GOAL_MS = 150  # every run
SEARCH_MEDIAN_GOAL_MS = 100
FRAME_PAUSE_MS = 20
# Nothing drawn in the window for this long (server clock): it is painted.
QUIET_MS = 1000
# Where the pointer goes with a release: the screen's far corner, where no
# window lies.
AWAY = (1279, 1023)
MANY = "Track 01"  # the first track of every disc: 10,000 hits
ERASED = "Wide Open Lanes"  # the last track of the MD's first group
# What its cell shows of it: the list's title column cuts it short.
ERASED_CELL = "Wide Open Lan"


def load():
    return open("/proc/loadavg").read().split()[:3]


# ------------------------------------------------------------- pty floor
def pty_round_trip_ms(request, reply, count=50):
    """Median round trip in ms over a bare raw pseudo-terminal: `request`
    bytes one way, `reply` bytes back once the request is whole."""
    master, slave = pty.openpty()
    for fd in (master, slave):
        tty.setraw(fd)

    def read_exactly(fd, n):
        while n > 0:
            n -= len(os.read(fd, n))

    def peer():
        for _ in range(count):
            read_exactly(master, request)
            os.write(master, b"\x55" * reply)
    thread = threading.Thread(target=peer, daemon=True)
    thread.start()
    times = []
    for _ in range(count):
        start = time.perf_counter()
        os.write(slave, b"\xaa" * request)
        read_exactly(slave, reply)
        times.append((time.perf_counter() - start) * 1000)
    thread.join(5)
    os.close(master)
    os.close(slave)
    return statistics.median(times)


# ------------------------------------------------------------ the steps
class Usage:
    """Where a wait's time went: the processor time the program and the X
    server took from the click on, and how long the program's threads
    waited for a processor (the machine's load)."""

    def __init__(self, j):
        self.pids = j.procs["app"].pid, j.procs["xvfb"].pid
        self.start = [run_times(pid) for pid in self.pids]

    def since(self):
        (ran0, queued0), (x0, _) = self.start
        (ran, queued), (x, _) = [run_times(pid) for pid in self.pids]
        return {"ran": ran - ran0, "queued": queued - queued0, "x": x - x0}


def painted(j, screen, rect, since, usage, what, ready=lambda: True):
    """The wait in ms from `since` to the last drawing in `rect`, once
    `ready()` holds and the window has been quiet for QUIET_MS, and where
    its time went (Usage)."""
    end = j.wait(lambda: ready() and screen.settled(rect, since, QUIET_MS), what, deadline=120)
    return dict(usage.since(), ms=end - since)


def open_window(j, screen, tip, text):
    """Clicks the tool bar's button named `tip`; the wait until the source
    window shows `text`, painted."""
    button = j.wait(lambda: j.find_tip(tip), f"the {tip} button")
    usage = Usage(j)
    since = screen.click(*j.centre(button), away=AWAY)
    window = j.wait_window(cls="CDiscWinBase")
    j.wait_text(text, window, deadline=120)
    return painted(j, screen, j.current(window), since, usage, f"the {tip} painted")


def search(j, screen, keyword, hit):
    """A track title search from the Disc Library's search dialog; the wait
    from OK to the result window painted with `hit` listed (the disc of the
    hit on top: the track titles show shortened). The result window is
    closed again."""
    library = j.wait_window(cls="CDiscWinBase")
    dialog = user_database.fill_track_search(j, library, keyword)
    ok = j.wait(lambda: next((w for w in j.children(dialog) if w["class"] == "plat::Button" and w["title"] == "OK"),
                             None), "the search dialog's OK")
    usage = Usage(j)
    since = screen.click(*j.centre(ok), away=AWAY)
    results = j.wait_window(cls="CDbResultDlg", deadline=120)
    j.wait_text(hit, results, deadline=120)
    wait = painted(j, screen, j.current(results), since, usage, "the result window painted")
    results = j.current(results)
    j.click(results["x"] + results["w"] - 17, results["y"] + 10)  # its close button
    j.wait_no_window(cls="CDbResultDlg")
    return wait


def traced_frames(j, start):
    """The frames on the stereo's trace since offset `start`: (stereo's ms,
    "rx" for one it received or "tx" for one it sent, hexadecimal)."""
    with open(os.path.join(j.out, "stereo-sim.log"), "rb") as log:
        log.seek(start)
        text = log.read().decode(errors="replace")
    frames = []
    for line in text.splitlines():
        for way in ("rx", "tx"):
            if "] %s " % way in line:
                stamp, data = line.split("] %s " % way, 1)
                frames.append((int(stamp.strip("[ ")), way, data.strip()))
    return frames


def erase(j, screen):
    """Erases a grouped track of the MD from its window's Erase dialog;
    the wait from OK to the list painted without it, and the frames the
    stereo received and sent meanwhile."""
    j.click_tip("MD window")
    window = j.wait_window(cls="CDiscWinBase")
    row = j.wait_text(ERASED_CELL, window, exact=False)
    j.click(*j.centre(row))
    j.click_tip("ERASE", window)
    dialog = j.wait_window(cls="CEraseDlg")
    # Its buttons show their names in their pictures only: OK is the left.
    buttons = j.wait(lambda: (lambda b: b if len(b) == 2 else None)(
        [w for w in j.children(dialog) if w["class"] == "plat::Button"]), "the Erase dialog's buttons")
    ok = min(buttons, key=lambda w: w["x"])
    start = os.path.getsize(os.path.join(j.out, "stereo-sim.log"))
    usage = Usage(j)
    since = screen.click(*j.centre(ok), away=AWAY)

    def gone():
        return (not j.window(cls="CEraseDlg") and not j.find_text(ERASED_CELL, window, exact=False)
                and ERASED not in [t["title"] for t in j.md()["disc"]["tracks"]])
    wait = painted(j, screen, j.current(window), since, usage, "the MD list painted without the track", gone)
    # The frames up to the list painted (the console's questions above are
    # answered off the line).
    return wait, traced_frames(j, start)


def wire(frames):
    """The erase on the wire: the ms from the first frame received to the
    last one sent, and the longest and the summed gaps from a reply to the
    program's next request (the 20 ms pause included)."""
    if not frames:
        return {"span": 0, "longest gap": 0, "gaps": 0}
    gaps = [b[0] - a[0] for a, b in zip(frames, frames[1:]) if a[1] == "tx" and b[1] == "rx"]
    return {"span": frames[-1][0] - frames[0][0], "longest gap": max(gaps, default=0), "gaps": sum(gaps)}


def one_round(journey, database, work, number, searches_first_many, discs, erase_only=False):
    home = user_database.home_with(database, os.path.join(work, "home%d" % number))
    newest = user_database.newest_disc(discs)
    one = discs * 4321 // user_database.DISCS
    figures = {"10,000 hits first": searches_first_many}
    try:
        with journey.Journey("user_waits-%d" % (number + 1), home=home, sim_args=["--trace"]) as j:
            j.start()
            j.show_tool_bar()
            time.sleep(user_database.index_seconds(discs))  # the index built beside the open database
            with x_damage.ScreenDamage(j.display) as screen:
                if erase_only:
                    figures["erase"], traced = erase(j, screen)
                    j.quit_program()
                    return erase_figures(figures, traced)
                figures["library, first"] = open_window(j, screen, "Disc Library window", newest)
                figures["CD window"] = open_window(j, screen, "CD window", "Opening Light")
                figures["library, again"] = open_window(j, screen, "Disc Library window", newest)
                order = [(MANY, "many"), ("Track 01 of disc %05d" % one, "one")]
                for keyword, kind in order if searches_first_many else reversed(order):
                    figures["search, %s" % ("10,000 hits" if kind == "many" else "1 hit")] = \
                        search(j, screen, keyword, "Disc %05d" % one if kind == "one" else newest)
                figures["erase"], traced = erase(j, screen)
            j.quit_program()
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return erase_figures(figures, traced)


def erase_figures(figures, traced):
    """The erase's anchor, its frames and its span on the wire."""
    received = [f[2] for f in traced if f[1] == "rx"]
    sent = [f[2] for f in traced if f[1] == "tx"]
    request = max(1, round(sum(len(f) // 2 for f in received) / max(1, len(received))))
    reply = max(1, round(sum(len(f) // 2 for f in sent) / max(1, len(sent))))
    figures["erase anchor"] = {"ms": len(received) * (FRAME_PAUSE_MS + pty_round_trip_ms(request, reply))}
    figures["erase frames"] = len(received)
    figures["erase repeats"] = len(received) - len(set(received))
    figures["wire"] = wire(traced)
    figures["frames"] = traced
    return figures


SHOWN = ("library, first", "CD window", "library, again", "search, 10,000 hits", "search, 1 hit",
         "erase", "erase anchor")


def summary(name, values, note=""):
    print("%-20s median %7.1f  range %7.1f - %7.1f%s" % (name, statistics.median(values), min(values), max(values),
                                                         note))


def report(rounds):
    if "library, first" not in rounds[0]:
        for k in ("erase", "erase anchor"):
            summary(k, [r[k]["ms"] for r in rounds])
        summary("erase on the wire", [r["wire"]["span"] for r in rounds])
        summary("longest gap", [r["wire"]["longest gap"] for r in rounds])
        return
    for k in SHOWN:
        summary(k, [r[k]["ms"] for r in rounds])
        if "ran" in rounds[0][k]:
            for part, what in (("ran", "the program ran"), ("queued", "it waited for a processor"),
                               ("x", "the X server ran")):
                summary("  " + part, [r[k][part] for r in rounds], "  (%s)" % what)
    for k in ("erase frames", "erase repeats"):
        summary(k, [r[k] for r in rounds])
    summary("erase on the wire", [r["wire"]["span"] for r in rounds])
    # The first search of a session sets up what later ones find ready.
    for k, many in (("search, 10,000 hits", True), ("search, 1 hit", False)):
        for first in (True, False):
            values = [r[k]["ms"] for r in rounds if r["10,000 hits first"] == (many == first)]
            if values:
                summary(k, values, "  (the %s search of its session, %d rounds)" % (
                    "first" if first else "second", len(values)))
    library = [r[k]["ms"] for r in rounds for k in ("library, first", "library, again")]
    many = [r["search, 10,000 hits"]["ms"] for r in rounds]
    # A goal for every run is met only when the slowest run meets it.
    print("goals: the Disc Library every run under %d ms: %s (slowest %.0f ms); a search of 10,000 hits every "
          "run under %d ms: %s (slowest %.0f ms), its median under %d ms: %s (median %.0f ms)" % (
              LIBRARY_GOAL_MS, "met" if max(library) < LIBRARY_GOAL_MS else "missed", max(library),
              SEARCH_GOAL_MS, "met" if max(many) < SEARCH_GOAL_MS else "missed", max(many),
              SEARCH_MEDIAN_GOAL_MS, "met" if statistics.median(many) < SEARCH_MEDIAN_GOAL_MS else "missed",
              statistics.median(many)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=6)
    ap.add_argument("--before", metavar="BUILD_DIR",
                    help="another build (an earlier version) whose rounds alternate with the build's")
    ap.add_argument("--frames", action="store_true", help="print the erase's frames")
    ap.add_argument("--erase-only", action="store_true", help="time the erase alone in each round")
    ap.add_argument("--discs", type=int, default=user_database.DISCS,
                    help="discs in the CD database (a user's: %d)" % user_database.DISCS)
    args = ap.parse_args()
    builds = [("before", os.path.abspath(args.before))] if args.before else []
    builds.append(("this build", os.path.abspath(args.build)))
    os.environ["TAVREL_BUILD"] = builds[-1][1]
    import journey  # reads TAVREL_BUILD
    before = load()
    work = tempfile.mkdtemp(prefix="tavrel-waits-")
    rounds = {name: [] for name, _ in builds}
    try:
        database = user_database.write(builds[-1][1], work, args.discs)
        for i in range(args.rounds):
            # The builds take turns going first.
            for name, build in builds if i % 2 == 0 else reversed(builds):
                journey.BUILD = build
                rounds[name].append(one_round(journey, database, work, i, i % 2 == 0, args.discs, args.erase_only))
                f = rounds[name][-1]
                print("round %d%s: %s, load %s" % (i + 1, ", " + name if args.before else "", ", ".join(
                    "%s %.0f ms" % (k, f[k]["ms"]) + (" (ran %.0f, queued %.0f, X %.0f)" % (
                        f[k]["ran"], f[k]["queued"], f[k]["x"]) if "ran" in f[k] else "") for k in SHOWN if k in f),
                    load()[0]))
                print("         erase: %d frames received (%d repeating an earlier one), %d ms from the first to "
                      "the last on the wire, the program's gaps from a reply to its next request %d ms in all "
                      "(longest %d ms)" % (f["erase frames"], f["erase repeats"], f["wire"]["span"],
                                           f["wire"]["gaps"], f["wire"]["longest gap"]), flush=True)
                if args.frames:
                    for stamp, way, data in f["frames"]:
                        print("           [%d] %s %s" % (stamp, way, data))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d discs; load before %s, after %s" % (args.discs, " ".join(before), " ".join(load())))
    for name, _ in builds:
        if args.before:
            print("---- %s" % name)
        report(rounds[name])


if __name__ == "__main__":
    main()
