#!/usr/bin/env python3
"""A border drag of the source window beside a plain toolkit window's resize,
on a real X display: `disc_view_bench`'s BM_BorderDragStep and
BM_PlainWindowResizeStep under Xvfb with the openbox window manager, as the
journeys run the program.

    bench/resize_under_x.py BUILD_DIR [--repetitions N]

The CPU column is the benchmark process's time a step, the toolkit's own
threads included (the X server's and the window manager's are not); the
counters are the process's reading and writing system calls and its
blocking waits a step, of every thread.
"""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

BENCHES = ("BM_BorderDragStep", "BM_PlainWindowResizeStep")


def start_display():
    """Xvfb and openbox; returns (display, processes)."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if select.select([r], [], [], 1)[0]:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        props = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                               text=True).stdout
        if "window id" in props:
            break
        time.sleep(0.1)
    return display, [wm, xvfb]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--repetitions", type=int, default=5)
    args = ap.parse_args()
    bench = os.path.join(os.path.abspath(args.build), "bench", "sourcewin", "disc_view_bench")
    display, procs = start_display()
    home = tempfile.mkdtemp()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=home)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        print("load average: %.1f %.1f %.1f" % os.getloadavg(), flush=True)
        subprocess.run([bench, "--benchmark_filter=^(%s)(/process_time)?$" % "|".join(BENCHES),
                        "--benchmark_repetitions=%d" % args.repetitions, "--benchmark_enable_random_interleaving=true"],
                       env=env, check=False)
    finally:
        for p in procs:
            p.terminate()
            p.wait(timeout=10)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
