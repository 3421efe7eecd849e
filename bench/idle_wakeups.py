#!/usr/bin/env python3
"""Wake-ups of the idle connected program: the program is started against
the simulated stereo, and once connected ("started:" in its trace) and
settled, every thread's context switches are counted over a quiet stretch
in which nothing is asked of it. The floor beside it is the simulated
stereo's own process over the same stretch (it only answers the link).

    bench/idle_wakeups.py BUILD_DIR [--seconds S] [--runs N]

Needs a display (run it under xvfb-run). Goal: at most one wake-up a
second for the whole program and ~0% of a core.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def stamp_lines(stream, out, lock):
    for raw in iter(stream.readline, b""):
        with lock:
            out.append(raw.decode(errors="replace").rstrip("\n"))


def threads_of(pid):
    """{tid: (name, switches, cpu ticks)} of every thread of the process."""
    found = {}
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        try:
            with open("%s/%s/status" % (base, tid)) as f:
                fields = dict(l.split(":", 1) for l in f if ":" in l)
            with open("%s/%s/stat" % (base, tid)) as f:
                stat = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        switches = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        found[int(tid)] = (fields["Name"].strip(), switches, int(stat[11]) + int(stat[12]))
    return found


def one_run(build, profile, seconds):
    lines, lock = [], threading.Lock()
    sim = subprocess.Popen([os.path.join(build, "sim", "stereo-sim"), "--config", profile],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    pty = sim.stdout.readline().decode().split()[-1]
    home = tempfile.mkdtemp()
    env = dict(os.environ, TAVREL_HOME=home, TAVREL_TRACE="1", TAVREL_BOX_ANSWER="1", TAVREL_COM1=pty)
    env.pop("TAVREL_CLOCK_SPEED", None)
    app = subprocess.Popen([os.path.join(build, "program", "tavrel_k704vt"), "--port", "1", "--nosplash"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    threading.Thread(target=stamp_lines, args=(app.stderr, lines, lock), daemon=True).start()
    try:
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            with lock:
                if any("started:" in l for l in lines):
                    break
            time.sleep(0.05)
        else:
            sys.exit("the program did not connect")
        time.sleep(5)  # what start-up posted settles
        hz = os.sysconf("SC_CLK_TCK")
        result = {"program": [], "stereo-sim": []}
        # Both processes over the same stretch.
        before = {who: threads_of(pid) for who, pid in (("program", app.pid), ("stereo-sim", sim.pid))}
        time.sleep(seconds)
        for who, pid in (("program", app.pid), ("stereo-sim", sim.pid)):
            after = threads_of(pid)
            for tid, (name, switches, ticks) in after.items():
                s0, t0 = before[who].get(tid, (name, 0, 0))[1:]
                result[who].append((tid == pid, name, switches - s0, (ticks - t0) / hz))
        return result
    finally:
        app.terminate()
        try:
            app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            app.kill()
        sim.terminate()
        sim.wait(timeout=5)
        shutil.rmtree(home, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--runs", type=int, default=1)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    profile = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim", "profiles", "k704vt.txt")
    print("load: %s" % open("/proc/loadavg").read().strip())
    for run in range(args.runs):
        result = one_run(build, profile, args.seconds)
        for who in ("program", "stereo-sim"):
            rows = result[who]
            total = sum(r[2] for r in rows)
            cpu = sum(r[3] for r in rows)
            ui = sum(r[2] for r in rows if r[0])
            print("run %d %-10s %6.2f wake-ups/s (main thread %.2f/s), %.2f%% of a core over %.0f s" %
                  (run + 1, who, total / args.seconds, ui / args.seconds, 100 * cpu / args.seconds, args.seconds))
            for main_thread, name, switches, seconds in sorted(rows, key=lambda r: -r[2]):
                if switches:
                    print("      %-16s %s %6.2f/s" % (name, "main" if main_thread else "    ", switches / args.seconds))


if __name__ == "__main__":
    main()
