#!/usr/bin/env python3
"""Start-up time of the program against the simulated stereo, launch to
connected ("started:" in its trace), split into the fixed pauses the
connection prescribes and our own time.

    bench/startup.py BUILD_DIR [--runs N] [--before OTHER_BUILD_DIR]
    bench/startup.py BUILD_DIR --until-connecting N [--before OTHER_BUILD_DIR]

Runs the program N times (default 5) with an empty home, then N times with
the home the first run left, each against a fresh `stereo-sim` on a
pseudo-terminal, at the real clock. With --before the runs of an earlier
build alternate with the build's, each with a home of its own. Needs a display (run it under
xvfb-run). The prescribed pauses are the fixed ones of connecting (the
first pause, the reset pulses, the attention pauses and waits, the probe)
plus the pause before every frame the stereo received, counted from the
stereo's frame trace; any other wait of the start-up is counted as ours. Beside it, where our
time went: the processor time the program's threads ran before connecting
and in all, and their wait for a processor (the load; /proc schedstat,
read as each mark of the trace arrives). A goal for every run is judged on
the slowest run.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from proc_times import run_times

FIRST_PAUSE_MS = 3000
RESET_PULSES_MS = 3 * 200 + 800
ATTENTION_PAUSE_MS = 500
ATTENTION_WAIT_MS = 5000
PROBE_MS = 500 + 500 + 1500
FRAME_PAUSE_MS = 20
FIXED_MS = FIRST_PAUSE_MS + RESET_PULSES_MS + ATTENTION_PAUSE_MS + ATTENTION_WAIT_MS + PROBE_MS


def stamp_lines(stream, out, lock, pid=None, times=None):
    for raw in iter(stream.readline, b""):
        now = time.monotonic()
        line = raw.decode(errors="replace").rstrip("\n")
        if pid is not None and line.startswith("start"):
            times[line.split(":")[0] + ":" + line.split(":")[1][:12]] = run_times(pid)
        with lock:
            out.append((now, line))


def loaded_libraries(pid):
    """The shared libraries mapped into the running program."""
    try:
        with open("/proc/%d/maps" % pid) as maps:
            return len({l.split()[-1] for l in maps if ".so" in l.split()[-1]})
    except OSError:
        return 0


def one_run(build, home, profile):
    lines, lock = [], threading.Lock()
    sim = subprocess.Popen([os.path.join(build, "sim", "stereo-sim"), "--config", profile, "--trace"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    pty = sim.stdout.readline().decode().split()[-1]
    threading.Thread(target=stamp_lines, args=(sim.stderr, lines, lock), daemon=True).start()
    env = dict(os.environ, TAVREL_HOME=home, TAVREL_TRACE="1", TAVREL_BOX_ANSWER="1", TAVREL_COM1=pty)
    env.pop("TAVREL_CLOCK_SPEED", None)
    launch = time.monotonic()
    app = subprocess.Popen([os.path.join(build, "program", "tavrel_k704vt"), "--port", "1"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    times = {}
    threading.Thread(target=stamp_lines, args=(app.stderr, lines, lock, app.pid, times), daemon=True).start()
    started = None
    deadline = launch + 60
    while started is None and time.monotonic() < deadline:
        time.sleep(0.02)
        with lock:
            started = next((t for t, l in lines if "started:" in l), None)
    libraries = loaded_libraries(app.pid)
    app.terminate()
    app.wait(timeout=20)
    sim.terminate()
    sim.wait(timeout=5)
    if started is None:
        sys.exit("the program did not connect")
    with lock:
        frames = sum(1 for t, l in lines if t <= started and "] rx " in l)
        marks = {l.split(":")[0] + ":" + l.split(":")[1][:12]: t - launch for t, l in lines if l.startswith("start")}
        connecting = next((t for t, l in lines if "start: connecting" in l), launch)
        connected = next((t for t, l in lines if "start: connected" in l), started)
        connect_frames = sum(1 for t, l in lines if connecting <= t <= connected and "] rx " in l)
    total = (started - launch) * 1000
    prescribed = FIXED_MS + FRAME_PAUSE_MS * frames
    # Ours, by stretch: before connecting (all ours), connecting beyond its
    # pauses, and the models' start-up beyond the frames' pauses.
    split = ((connecting - launch) * 1000,
             (connected - connecting) * 1000 - FIXED_MS - FRAME_PAUSE_MS * connect_frames,
             (started - connected) * 1000 - FRAME_PAUSE_MS * (frames - connect_frames))
    # The processor time before connecting, and in all with the wait for a
    # processor, at the marks of the trace.
    connecting_ran = next((v[0] for k, v in times.items() if k.startswith("start: connecting")), 0.0)
    started_ran, started_queued = next((v for k, v in times.items() if k.startswith("started")), (0.0, 0.0))
    ran = (connecting_ran, started_ran, started_queued)
    return total, prescribed, frames, marks, split, libraries, ran


def until_connecting(build, home):
    """Launch to the program's first request: the wall time, the processor
    time of the process and of its window thread (the main thread), and the
    wait for a processor, in ms."""
    env = dict(os.environ, TAVREL_HOME=home, TAVREL_TRACE="1", TAVREL_BOX_ANSWER="1")
    env.pop("TAVREL_CLOCK_SPEED", None)
    launch = time.monotonic()
    app = subprocess.Popen([os.path.join(build, "program", "tavrel_k704vt"), "--port", "1"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    wall = ran = queued = window = None
    for raw in iter(app.stderr.readline, b""):
        if raw.startswith(b"start: connecting"):
            wall = (time.monotonic() - launch) * 1000
            ran, queued = run_times(app.pid)
            with open("/proc/%d/task/%d/schedstat" % (app.pid, app.pid)) as f:
                window = int(f.read().split()[0]) / 1e6
            break
    app.kill()
    app.wait()
    if wall is None:
        sys.exit("the program ended before connecting")
    return wall, ran, window, queued


def spread(values):
    return "%.0f (%.0f-%.0f)" % (statistics.median(values), min(values), max(values))


def load():
    return open("/proc/loadavg").read().split()[:3]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--until-connecting", type=int, metavar="N",
                    help="N quick rounds a build of the stretch before connecting alone")
    ap.add_argument("--before", metavar="BUILD_DIR",
                    help="another build (an earlier version) whose runs alternate with the build's")
    args = ap.parse_args()
    builds = [("before", os.path.abspath(args.before))] if args.before else []
    builds.append(("this build", os.path.abspath(args.build)))
    profile = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim", "profiles", "k704vt.txt")
    work = tempfile.mkdtemp()
    print("load before %s" % " ".join(load()))
    if args.until_connecting:
        figures = {name: [] for name, _ in builds}
        loads = []
        try:
            for i in range(args.until_connecting):
                for name, build in builds if i % 2 == 0 else reversed(builds):
                    home = os.path.join(work, "home")
                    shutil.rmtree(home, ignore_errors=True)
                    os.makedirs(home)
                    figures[name].append(until_connecting(build, home))
                loads.append(float(load()[0]))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        for name, _ in builds:
            wall, ran, window, queued = zip(*figures[name])
            print("%-10s to connecting, median (range) ms: wall %s, ran %s, the window thread ran %s, "
                  "waited for a processor %s" % (name, spread(wall), spread(ran), spread(window), spread(queued)))
        print("%d rounds a build, load %.1f-%.1f; load after %s" % (args.until_connecting, min(loads), max(loads),
                                                                   " ".join(load())))
        return
    try:
        for kind in ("empty home", "later runs"):
            ours = {name: [] for name, _ in builds}
            for i in range(args.runs):
                # The builds take turns going first.
                for name, build in builds if i % 2 == 0 else reversed(builds):
                    home = os.path.join(work, "%s home%d" % (name, i))
                    if kind == "empty home":
                        shutil.rmtree(home, ignore_errors=True)
                        os.makedirs(home)
                    total, prescribed, frames, marks, split, libraries, ran = one_run(build, home, profile)
                    ours[name].append(total - prescribed)
                    print("%-10s run %d%s: total %6.0f ms, prescribed %6d ms (%d frames), ours %4.0f ms "
                          "(before connecting %.0f, connecting %.0f, models %.0f), ran %.0f ms (%.0f before "
                          "connecting), waited for a processor %.0f ms, load %s, %d libraries  %s" %
                          (kind, i + 1, ", " + name if args.before else "", total, prescribed, frames,
                           total - prescribed, split[0], split[1], split[2], ran[1], ran[0], ran[2],
                           load()[0], libraries,
                           " ".join("%s %.0f" % (k, v * 1000) for k, v in sorted(marks.items(), key=lambda kv: kv[1]))),
                          flush=True)
            for name, _ in builds:
                print("%-10s%s ours: median %.0f ms, max %.0f ms" % (
                    kind, ", " + name if args.before else "", statistics.median(ours[name]), max(ours[name])))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("load after %s" % " ".join(load()))


if __name__ == "__main__":
    main()
