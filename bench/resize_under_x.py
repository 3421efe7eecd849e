#!/usr/bin/env python3
"""A border drag of the source window beside a plain toolkit window's resize
and the window layer's floor, on a real X display: `disc_view_bench`'s
BM_BorderDragStep, BM_LayerWindowDragStep and BM_PlainWindowResizeStep
under Xvfb with the openbox window manager, as the journeys run the program.
The plain window is resized by openbox, as a user's drag of its border
resizes it.

    bench/resize_under_x.py BUILD_DIR [--repetitions N]

The CPU column is the benchmark process's time a step, the toolkit's own
threads included (the X server's and the window manager's are not); the
counters are the process's reading and writing system calls and its
blocking waits a step, of every thread.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "journeys"))

BENCHES = ("BM_BorderDragStep", "BM_LayerWindowDragStep", "BM_PlainWindowResizeStep")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--repetitions", type=int, default=5)
    args = ap.parse_args()
    os.environ["TAVREL_BUILD"] = os.path.abspath(args.build)
    import journey  # reads TAVREL_BUILD
    bench = os.path.join(os.path.abspath(args.build), "bench", "sourcewin", "disc_view_bench")
    # The journeys' display: Xvfb and openbox, ended with the journey.
    with journey.Journey("resize_under_x") as j:
        j.start_display()
        env = dict(j._env(), QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=j.work)
        print("load average: %.1f %.1f %.1f" % os.getloadavg(), flush=True)
        subprocess.run([bench, "--benchmark_filter=^(%s)(/iterations:[0-9]+)?(/process_time)?$" % "|".join(BENCHES),
                        "--benchmark_repetitions=%d" % args.repetitions, "--benchmark_enable_random_interleaving=true"],
                       env=env, check=False)


if __name__ == "__main__":
    main()
