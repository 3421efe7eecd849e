"""The journey harness: the real program on a virtual desktop, driven by real
input events, checked by what a user would see.

A journey starts Xvfb with the openbox window manager, the simulated stereo
(stereo-sim with its console) and the program the way scripts/run.sh starts
it (TAVREL_COM1, TAVREL_HOME, --port 1). It clicks and types with xdotool
(XTEST), reads what the windows show from the file the program writes when
TAVREL_SCREEN_TEXT names one (every shown window with its texts in screen
places, menus, boxes and fields), reads the stereo's discs through its
console (`md`, `state`, `slots`), waits on conditions with deadlines and
saves a screenshot of each step under the build folder.

    with Journey("record") as j:
        j.start()
        j.click_text("CD1", window=j.source_window())
        j.wait_text("Opening Light")
        j.shot("cd window")
"""

import ctypes
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("TAVREL_BUILD", os.path.join(SOURCE, "build"))
# Where each journey leaves its screenshots and logs (a folder of its own
# per run when one journey runs several times at once).
OUT = os.environ.get("TAVREL_JOURNEY_OUT", os.path.join(BUILD, "journeys"))
# The feature folders the program under test was built without.
LEFT_OUT = set(filter(None, os.environ.get("TAVREL_LEFT_OUT", "").split(",")))

# How long a condition may take before the journey fails. The program runs
# beside many other tests on a busy machine: the deadline is generous, and
# only ever reached when something is wrong.
DEFAULT_DEADLINE = float(os.environ.get("TAVREL_JOURNEY_DEADLINE", "45"))
POLL = 0.1
# The longest gap between two presses that the window layer takes for a
# double click (its default of 400 ms, with room).
DOUBLE_CLICK_SECONDS = 0.5


class JourneyFailure(AssertionError):
    pass


def _which(name):
    path = shutil.which(name)
    if not path:
        raise JourneyFailure(f"{name} is not installed (scripts/packages.txt lists it)")
    return path


class Journey:
    """One run of the program against the simulated stereo on its own
    virtual display."""

    def __init__(self, name, profile="k704vt", config=None, sim_args=(), app_args=(),
                 clock_speed=None, sim_speed=None, home=None, env=None, screen="1280x1024",
                 cd_drive=False, cddb_table=None, sound=False, sim_link=False):
        self.name = name
        self.profile = profile
        self.config = config
        self.sim_args = list(sim_args)
        self.app_args = list(app_args)
        self.clock_speed = clock_speed
        self.sim_speed = sim_speed
        self.screen_size = screen
        self.extra_env = dict(env or {})
        self.sound = sound
        self.sound_dir = None
        self.out = os.path.join(OUT, name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.work = tempfile.mkdtemp(prefix=f"journey-{name}-")
        self.home = home or os.path.join(self.work, "home")
        os.makedirs(self.home, exist_ok=True)
        self.screen_file = os.path.join(self.work, "screen.json")
        self.app_log = os.path.join(self.out, "program.log")
        self.procs = {}
        self.display = None
        self.step = 0
        self.sim_port = None
        self._sim_buffer = b""
        # The PC's CD-ROM drive that stereo-sim emulates (the run command's
        # --pccd), and the loopback CDDB responder with its table.
        self.cd_drive = os.path.join(self.work, "cd-drive.sock") if cd_drive else None
        self.cddb_table = cddb_table
        self.cddb_port = None
        # With sim_link the program opens the stereo by a link that names its
        # terminal, also the new one after a hang-up, as a device's name
        # stays when its cable is plugged in again.
        self.sim_link = os.path.join(self.work, "com1") if sim_link else None

    # ------------------------------------------------------------ start, end
    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            try:
                self.shot("failure")
                self._dump_screen("failure")
            except Exception:  # the display may be gone already
                pass
            self._tail_log()
        self.stop_all()
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    def _env(self):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # ctest's offscreen platform is not ours
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        env.update(self.extra_env)
        return env

    def start_display(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            [_which("Xvfb"), "-displayfd", str(w), "-screen", "0", f"{self.screen_size}x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs["xvfb"] = xvfb
        number = b""
        deadline = time.monotonic() + DEFAULT_DEADLINE
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 1)
            if ready:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
        os.close(r)
        if not number.strip():
            raise JourneyFailure("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.start_window_manager()

    def start_window_manager(self, tries=3):
        """openbox, with its log (which it keeps in its cache folder) of the
        journey's own. On a busy machine it has been seen to end at once,
        without a word: it is started again, and its log kept."""
        env = self._env()
        env["XDG_CACHE_HOME"] = os.path.join(self.work, "cache")
        log = os.path.join(env["XDG_CACHE_HOME"], "openbox", "openbox.log")
        for attempt in range(1, tries + 1):
            openbox = subprocess.Popen([_which("openbox"), "--sm-disable"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
            self.procs["openbox"] = openbox

            # The window manager owns the root window's substructure once it
            # runs.
            def running():
                return openbox.poll() is not None or "openbox" in self._root_properties()
            self.wait(running, "window manager running")
            if openbox.poll() is None:
                return
            said = open(log, errors="replace").read() if os.path.exists(log) else ""
            with open(os.path.join(self.out, "openbox.log"), "a") as f:
                f.write(f"start {attempt}: ended with status {openbox.returncode}\n{said}\n")
        raise JourneyFailure(f"openbox ended with status {openbox.returncode} {tries} times: {said[-400:]}")

    def _root_properties(self):
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME"], env=self._env(),
                           capture_output=True, text=True)
        if "window id" not in r.stdout:
            return ""
        wid = r.stdout.split("window id # ")[-1].split()[0]
        r2 = subprocess.run(["xprop", "-id", wid, "_NET_WM_NAME"], env=self._env(), capture_output=True, text=True)
        return r2.stdout.lower()

    def start_stereo(self):
        args = [os.path.join(BUILD, "sim", "stereo-sim")]
        if self.config:
            args += ["--config", self.config]
        else:
            args += ["--profile", self.profile]
        if self.sim_speed:
            args += ["--speed", str(self.sim_speed)]
        if self.cd_drive:
            args += ["--cd-drive", self.cd_drive]
        if self.sim_link:
            args += ["--link", self.sim_link]
        args += self.sim_args + ["--console"]
        sim = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=open(os.path.join(self.out, "stereo-sim.log"), "wb"))
        self.procs["sim"] = sim
        first = self._sim_line(DEFAULT_DEADLINE)
        if not first or " on " not in first:
            raise JourneyFailure(f"stereo-sim did not start: {first!r}")
        self.sim_port = self.sim_link or first.rsplit(" ", 1)[-1]
        if self.cd_drive:
            drive = self._sim_line(DEFAULT_DEADLINE)
            if not drive or "CD-ROM drive" not in drive:
                raise JourneyFailure(f"stereo-sim did not serve the CD drive: {drive!r}")

    def start_cddb(self, table=None):
        """The loopback CDDB responder (cddb-sim) with a table, as the run
        command starts it; started again on the same port with another
        table, the program goes on asking it."""
        self.stop_cddb()
        table = table or self.cddb_table or os.path.join(SOURCE, "sim", "cddb", "table.txt")
        args = [os.path.join(BUILD, "sim", "cddb-sim"), "--table", table]
        if self.cddb_port:
            args += ["--port", str(self.cddb_port)]
        cddb = subprocess.Popen(args, stdout=subprocess.PIPE,
                                stderr=open(os.path.join(self.out, "cddb-sim.log"), "ab"))
        self.procs["cddb"] = cddb
        ready, _, _ = select.select([cddb.stdout], [], [], DEFAULT_DEADLINE)
        first = cddb.stdout.readline().decode() if ready else ""
        if not first.startswith("cddb-sim on "):
            raise JourneyFailure(f"cddb-sim did not start: {first!r}")
        _, _, query, submit = first.split()
        self.cddb_port = int(query.split(":")[2].split("/")[0])
        self.extra_env.update({"TAVREL_CDDB_SERVER": query, "TAVREL_CDDB_SUBMIT": submit})

    def stop_cddb(self):
        p = self.procs.pop("cddb", None)
        if p and p.poll() is None:
            p.send_signal(signal.SIGTERM)
            p.wait(10)

    def start_program(self, args=None, env=None, program=None, cwd=None):
        """Starts the program as the run command does (or another program
        of the build, e.g. "launcher/setvane", with the same screen file
        and trace), in the folder `cwd` when given (else the journey's
        own)."""
        program_env = self._env()
        program_env.update({
            "TAVREL_HOME": self.home,
            "TAVREL_SCREEN_TEXT": self.screen_file,
            "TAVREL_TRACE": "1",
        })
        if self.sim_port:
            program_env["TAVREL_COM1"] = self.sim_port
        if self.cd_drive:
            program_env["TAVREL_CD_DRIVE"] = self.cd_drive
            # As the run command: the drive plays silently only where there
            # is no sound server to play into.
            if not self.sound:
                program_env.setdefault("TAVREL_SILENT_AUDIO", "1")
        if self.clock_speed:
            program_env["TAVREL_CLOCK_SPEED"] = str(self.clock_speed)
        program_env.update(env or {})
        self._log_start = os.path.getsize(self.app_log) if os.path.exists(self.app_log) else 0
        log = open(self.app_log, "ab")
        command = [os.path.join(BUILD, program)] if program else \
            [os.path.join(BUILD, "program", "tavrel_k704vt"), "--port", "1"] + self.app_args
        self.procs["app"] = subprocess.Popen(command + list(args or []), env=program_env, stdout=log, stderr=log,
                                             cwd=cwd)

    def start_sound(self):
        """A sound server of the journey's own with a null sink
        (scripts/sound-server.sh): the program's players play through the
        real output path, and their clocks advance, on a machine without
        sound."""
        self.sound_dir = os.path.join(self.work, "sound")
        r = subprocess.run([os.path.join(SOURCE, "scripts", "sound-server.sh"), "start", self.sound_dir],
                           capture_output=True, text=True)
        line = r.stdout.strip().splitlines()[-1] if r.stdout.strip() else ""
        if r.returncode != 0 or not line.startswith("PULSE_SERVER="):
            raise JourneyFailure(f"the sound server did not start: {r.stderr.strip()}")
        self.extra_env["PULSE_SERVER"] = line.split("=", 1)[1]

    def start(self, wait_connected=True):
        """Display, stereo, (with sound=True a sound server,) program; then
        waits for the main bar."""
        self.start_display()
        self.start_stereo()
        if self.cddb_table:
            self.start_cddb()
        if self.sound:
            self.start_sound()
        self.start_program()
        if wait_connected:
            self.wait_log(r"^started:", "the program to connect to the stereo", 90)
            self.wait(lambda: self.window(cls="CQuendayView"), "the main bar to show")

    def quit_program(self, deadline=DEFAULT_DEADLINE):
        """Ends the program as Ctrl+C in its terminal does; fails when it
        does not end cleanly."""
        app = self.procs.get("app")
        if not app or app.poll() is not None:
            return
        app.send_signal(signal.SIGTERM)
        self.expect_program_ended(deadline)

    def expect_program_ended(self, deadline=DEFAULT_DEADLINE):
        app = self.procs["app"]
        try:
            code = app.wait(deadline)
        except subprocess.TimeoutExpired:
            raise JourneyFailure("the program did not end")
        del self.procs["app"]
        if code != 0:
            raise JourneyFailure(f"the program ended with status {code}")

    def restart_program(self):
        """Ends the program cleanly and starts it again on the same home."""
        self.quit_program()
        self.start_program()
        self.wait_log(r"^started:", "the program to connect again", 90)
        self.wait(lambda: self.window(cls="CQuendayView"), "the main bar to show again")

    def stop_all(self):
        for key in ("app", "cddb", "sim", "openbox", "xvfb"):
            p = self.procs.pop(key, None)
            if not p or p.poll() is not None:
                continue
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if self.sound_dir:
            subprocess.run([os.path.join(SOURCE, "scripts", "sound-server.sh"), "stop", self.sound_dir],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.sound_dir = None

    def alive(self):
        app = self.procs.get("app")
        return app is not None and app.poll() is None

    # ---------------------------------------------------------- the stereo
    def _sim_line(self, deadline):
        sim = self.procs["sim"]
        end = time.monotonic() + deadline
        while b"\n" not in self._sim_buffer:
            left = end - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([sim.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(sim.stdout.fileno(), 65536)
            if not chunk:
                return None
            self._sim_buffer += chunk
        line, self._sim_buffer = self._sim_buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def sim(self, line):
        """One console line to the stereo; its answer."""
        sim = self.procs["sim"]
        sim.stdin.write((line + "\n").encode())
        sim.stdin.flush()
        answer = self._sim_line(DEFAULT_DEADLINE)
        if answer is None:
            raise JourneyFailure(f"stereo-sim gave no answer to {line!r}")
        return answer

    def md(self, deck="a"):
        """The simulated MD's disc: title, tracks with their titles."""
        return json.loads(self.sim(f"md {deck}"))

    def stereo_state(self):
        return json.loads(self.sim("state"))

    def timer(self):
        """The simulated timer: its clock and its stored programs."""
        return json.loads(self.sim("timer"))

    # ---------------------------------------------------------- the screen
    def screen(self):
        """What the program shows now (see platform/ui/screen_text.cpp)."""
        try:
            with open(self.screen_file, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"seq": 0, "windows": [], "widgets": []}

    def windows(self, cls=None, title=None):
        found = []
        for w in self.screen()["windows"]:
            if cls and w["class"] != cls:
                continue
            if title is not None and w["title"] != title:
                continue
            found.append(w)
        return found

    def window(self, cls=None, title=None):
        w = self.windows(cls, title)
        return w[0] if w else None

    def current(self, window, screen=None):
        """The window as the screen lists it now: by its id, or, when the
        program made it anew, by its class and title."""
        ws = (screen or self.screen())["windows"]
        for w in ws:
            if w["id"] == window["id"]:
                return w
        for w in ws:
            if w["class"] == window["class"] and w["title"] == window["title"]:
                return w
        return None

    def children(self, window, screen=None):
        """The window and every window inside it, as listed now."""
        ws = (screen or self.screen())["windows"]
        window = self.current(window, {"windows": ws})
        if window is None:
            return []
        ids = {window["id"]}
        out = [window]
        changed = True
        while changed:
            changed = False
            for w in ws:
                if w["parent"] in ids and w["id"] not in ids:
                    ids.add(w["id"])
                    out.append(w)
                    changed = True
        return out

    def texts(self, window=None, screen=None):
        """Every text shown (in `window` and its children), top to bottom,
        left to right."""
        screen = screen or self.screen()
        windows = self.children(window, screen) if window else screen["windows"]
        items = [dict(t, window=w["id"], cls=w["class"]) for w in windows for t in w["texts"]]
        items.sort(key=lambda t: (t["y"], t["x"]))
        return items

    def find_text(self, text, window=None, exact=True, screen=None):
        for t in self.texts(window, screen):
            if (t["t"].strip() == text) if exact else (text in t["t"]):
                return t
        return None

    def rows(self, window=None, tolerance=4):
        """The texts of a window grouped into rows (texts whose tops lie
        within `tolerance` pixels), each row a list of strings."""
        rows = []
        last_y = None
        for t in self.texts(window):
            if last_y is None or abs(t["y"] - last_y) > tolerance:
                rows.append([])
                last_y = t["y"]
            rows[-1].append(t["t"].strip())
        return rows

    def tips(self, window=None, screen=None):
        """The tool-tip places of the windows (a button's name where its
        picture carries no text): what resting the pointer there tells."""
        screen = screen or self.screen()
        windows = self.children(window, screen) if window else screen["windows"]
        return [dict(t, window=w["id"], cls=w["class"]) for w in windows for t in w.get("tips", [])]

    def find_tip(self, text, window=None, exact=False):
        for t in self.tips(window):
            if (t["t"] == text) if exact else t["t"].startswith(text):
                return t
        return None

    def widgets(self, kind=None):
        return [w for w in self.screen()["widgets"] if kind is None or w["kind"] == kind]

    def menu_item(self, text):
        for m in self.widgets("menu"):
            for item in m["items"]:
                if item["t"] == text:
                    return item
        return None

    def clipped(self, window=None):
        """Texts that their boxes cut, as shown now."""
        return [t for t in self.texts(window) if t["clip"]]

    def overlapped(self, window=None):
        """Texts that lie over or touch something else drawn (another text,
        a face, a line, a control), as shown now."""
        return [t for t in self.texts(window) if t.get("over")]

    def crowded(self, window=None, gap=2):
        """Pairs of texts of one window on one line that overlap or stand
        closer than `gap` pixels, so that they read as one ("ON/OFFStart")."""
        found = []
        items = self.texts(window)
        for i, a in enumerate(items):
            for b in items[i + 1:]:
                if a["window"] != b["window"] or a["y"] >= b["y"] + b["h"] or b["y"] >= a["y"] + a["h"]:
                    continue
                left, right = (a, b) if a["x"] <= b["x"] else (b, a)
                if right["x"] < left["x"] + left["w"] + gap:
                    found.append((left["t"], right["t"]))
        return found

    # ------------------------------------------------------------- waiting
    def wait(self, condition, what, deadline=DEFAULT_DEADLINE):
        """Polls `condition` until it returns something true; fails (with a
        screenshot) when it did not within the deadline or the program ended."""
        end = time.monotonic() + deadline
        while True:
            value = condition()
            if value:
                return value
            app = self.procs.get("app")
            if app is not None and app.poll() is not None:
                raise JourneyFailure(f"the program ended (status {app.returncode}) while waiting for {what}")
            if time.monotonic() > end:
                raise JourneyFailure(f"no {what} within {deadline:.0f} s")
            time.sleep(POLL)

    def wait_text(self, text, window=None, exact=True, deadline=DEFAULT_DEADLINE):
        return self.wait(lambda: self.find_text(text, window, exact), f"text {text!r} on the screen", deadline)

    def wait_no_text(self, text, window=None, exact=True, deadline=DEFAULT_DEADLINE):
        return self.wait(lambda: not self.find_text(text, window, exact), f"text {text!r} to go", deadline)

    def wait_window(self, cls=None, title=None, deadline=DEFAULT_DEADLINE):
        return self.wait(lambda: self.window(cls, title), f"window {cls or ''} {title or ''}".strip(), deadline)

    def wait_no_window(self, cls=None, title=None, deadline=DEFAULT_DEADLINE):
        return self.wait(lambda: not self.window(cls, title), f"window {cls or ''} {title or ''} to close", deadline)

    def wait_menu_item(self, text, deadline=DEFAULT_DEADLINE):
        return self.wait(lambda: self.menu_item(text), f"menu item {text!r}", deadline)

    def wait_md(self, condition, what, deadline=DEFAULT_DEADLINE, deck="a"):
        """Waits until the simulated MD satisfies `condition(md)`."""
        return self.wait(lambda: condition(self.md(deck)) and self.md(deck), what, deadline)

    def log(self):
        """The program's trace since it was last started."""
        try:
            with open(self.app_log, "rb") as f:
                f.seek(getattr(self, "_log_start", 0))
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def text_fit_reports(self, text=None):
        """The text-fit check's reports in the program's trace (a text cut,
        one that meets something else drawn, a control on a line), those
        of `text` when given."""
        lines = [line for line in self.log().splitlines() if line.startswith("text-fit: ")]
        return [line for line in lines if text is None or line.startswith(f'text-fit: "{text}"')]

    def wait_log(self, pattern, what, deadline=DEFAULT_DEADLINE):
        rx = re.compile(pattern, re.M)
        return self.wait(lambda: rx.search(self.log()), what, deadline)

    # --------------------------------------------------------------- input
    def xdo(self, *args):
        subprocess.run([_which("xdotool")] + [str(a) for a in args], env=self._env(), check=True,
                       stdout=subprocess.DEVNULL)

    def move(self, x, y):
        self.xdo("mousemove", int(x), int(y))

    def click(self, x, y, button=1, count=1):
        """A press and release at the screen point, as a hand makes them."""
        # A synchronous move waits for the pointer to move, so to the point
        # it already rests on (a second press of one button) it would stall:
        # the pointer steps off by a pixel first, as a hand would, so the
        # window under it still sees the pointer arrive.
        point = (int(x), int(y))
        if self.pointer() == point:
            self.xdo("mousemove", "--sync", point[0] + 1, point[1])
        self.xdo("mousemove", "--sync", *point)
        # Two single clicks on one point are two presses, not a double click:
        # the second waits until the double-click time has passed.
        last = getattr(self, "_last_click", None)
        if last is not None and last[0] == point:
            self.wait(lambda: time.monotonic() - last[1] > DOUBLE_CLICK_SECONDS, "the double-click time to pass")
        self.xdo("click", "--repeat", count, "--delay", 80, button)
        self._last_click = (point, time.monotonic())

    def quick_click(self, x, y, button=1):
        """A press and release with no gap, made the moment the pointer
        arrives (one command, as a fast hand or a touch pad's tap makes it)."""
        self.xdo("mousemove", "--sync", int(x), int(y), "mousedown", button, "mouseup", button)

    def double_click(self, x, y):
        self.click(x, y, count=2)

    def right_click(self, x, y):
        self.click(x, y, button=3)

    def drag(self, x1, y1, x2, y2, steps=8):
        self.xdo("mousemove", "--sync", int(x1), int(y1))
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.05)
            self.xdo("mousemove", "--sync", int(x1 + (x2 - x1) * i / steps), int(y1 + (y2 - y1) * i / steps))
        time.sleep(0.1)
        self.xdo("mouseup", 1)

    def centre(self, item):
        return item["x"] + item["w"] // 2, item["y"] + item["h"] // 2

    def click_text(self, text, window=None, exact=True, button=1, count=1, deadline=DEFAULT_DEADLINE):
        item = self.wait_text(text, window, exact, deadline)
        self.click(*self.centre(item), button=button, count=count)
        return item

    def click_tip(self, text, window=None, exact=False, button=1, count=1, deadline=DEFAULT_DEADLINE):
        """Clicks the control whose tool tip starts with `text`."""
        tip = self.wait(lambda: self.find_tip(text, window, exact), f"a control named {text!r}", deadline)
        self.click(*self.centre(tip), button=button, count=count)
        return tip

    def click_menu(self, text, deadline=DEFAULT_DEADLINE):
        item = self.wait_menu_item(text, deadline)
        if not item["enabled"]:
            raise JourneyFailure(f"menu item {text!r} is greyed")
        self.click(*self.centre(item))
        return item

    def click_button(self, title, cls="plat::Button", deadline=DEFAULT_DEADLINE):
        """Clicks a button window by its title (a bitmap button shows its
        name only in its picture; the screen lists it as a window)."""
        button = self.wait(lambda: self.window(cls, title), f"a button {title!r}", deadline)
        self.click(button["x"] + button["w"] // 2, button["y"] + button["h"] // 2)
        return button

    def open_source_window(self, tip):
        """A source window from the bar's tool bar ("CD window", "Disc
        Library window"), showing the tool bar first when it is hidden."""
        # The bar painted first: right after the start the screen may not
        # list its tool bar yet although it is shown.
        self.wait(lambda: (self.window(cls="CQuendayView") or {}).get("texts"), "the main bar painted")
        if not self.find_tip(tip):
            self.show_tool_bar()
        self.click_tip(tip)
        return self.wait_window(cls="CDiscWinBase")

    def show_tool_bar(self, tries=3):
        """Presses the bar's tool bar switch until the bar has grown by its
        tool bar: a press made while the program still sets up its bar may
        go nowhere, as a user's would."""
        def bar_height():
            frame = self.window(cls="CMainFrame")
            return frame["h"] if frame else 0
        # The bar as the program shows it first: a press judged against a
        # bar not yet listed would take any bar for one that grew.
        self.wait(lambda: bar_height() > 0, "the main bar")
        closed = bar_height()
        for _ in range(tries):
            self.click_tip("Tool bar display switch")
            try:
                self.wait(lambda: bar_height() > closed, "the tool bar to show", deadline=10)
                return
            except JourneyFailure:
                continue
        raise JourneyFailure("the tool bar switch did not show the tool bar")

    def click_tree_node(self, window, text, tree_width=130):
        """A node of a source window's tree (its left column), not a row of
        the same name in the list beside it."""
        def node():
            for t in self.texts(window):
                if t["t"].strip() == text and t["x"] - window["x"] < tree_width:
                    return t
            return None
        self.click(*self.centre(self.wait(node, f"tree node {text!r}")))

    def message_text(self):
        """The text of the message box on show, or None."""
        texts = [w["t"] for w in self.widgets("label") if w["t"]]
        return texts[0] if texts else None

    def notice_text(self):
        """The text of the program's modeless notice on show (a window of
        its own, not a message box), or None."""
        notice = self.window(cls="CErrorMsgDlg")
        if notice is None:
            return None
        texts = [c["title"] for c in self.children(notice) if c["class"] == "plat::Static" and c["title"]]
        return " ".join(texts) or None

    def answer_notice(self):
        """Presses the OK of the modeless notice on show; returns once it
        has closed."""
        notice = self.wait(lambda: self.window(cls="CErrorMsgDlg"), "the notice")
        ok = next(c for c in self.children(notice) if c["class"] == "plat::Button" and c["title"] == "OK")
        # A press that a passing popup ("Reading...") took goes nowhere, as
        # a user's would: press again while the notice stays.
        for _ in range(3):
            self.click(*self.centre(ok))
            try:
                self.wait_no_window(cls="CErrorMsgDlg", deadline=10)
                return
            except JourneyFailure:
                time.sleep(1)
        self.wait_no_window(cls="CErrorMsgDlg")

    def answer_message(self, button="OK", text=None):
        """Answers the message box on show; returns once it has closed or
        the next box in a row (with another text) has taken its place. With
        `text`, the box is the one saying it (other windows show texts too)
        and it has closed once that text is gone."""
        found = self.wait(lambda: next((w for w in self.widgets("button") if w["t"] == button), None),
                          f"the message's {button} button")
        answered = text if text is not None else self.message_text()

        def closed():
            if text is not None:
                return not any(w["t"] == text for w in self.widgets("label"))
            return self.message_text() is None or self.message_text() != answered
        # A press made before the box takes input goes nowhere, as a user's
        # would on a loaded machine: press again while the same box stays.
        for _ in range(2):
            self.click(*self.centre(found))
            try:
                self.wait(closed, "the message to close", deadline=15)
                return
            except JourneyFailure:
                found = next((w for w in self.widgets("button") if w["t"] == button), found)
        self.click(*self.centre(found))
        self.wait(closed, "the message to close")

    def click_in(self, window, x, y, button=1, count=1):
        """A click at a point of a window's client area."""
        self.click(window["x"] + x, window["y"] + y, button=button, count=count)

    def key(self, *keys):
        """Keys as xdotool names them: "Return", "ctrl+p", "Escape"."""
        self.xdo("key", "--delay", 60, *keys)

    def type(self, text):
        self.xdo("type", "--delay", 60, text)

    def enter_file_name(self, text, tries=3):
        """Types into a file dialog's name box, waits to see it there and
        presses Enter. Keys typed while the dialog still takes its folder go
        nowhere on a busy machine, as a user's would: the box is emptied
        and typed into again."""
        for attempt in range(1, tries + 1):
            self.type(text)
            try:
                self.wait(lambda: any(w["t"] == text for w in self.widgets("edit")),
                          f"{text!r} in the file name box", deadline=10)
                break
            except JourneyFailure:
                if attempt == tries:
                    raise
                self.key("ctrl+a", "BackSpace")
        self.key("Return")

    def keep_keys(self, text):
        """Puts the characters of `text` that the keyboard lacks on spare
        keys for the rest of the journey, as a keyboard layout of the user's
        language has them. `type` then presses them as it presses letters;
        otherwise xdotool puts each on a key for one press and takes it back
        at once, and a busy program may read the key after it was taken
        back."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise JourneyFailure("the keyboard map cannot be reached")
        try:
            low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
            x11.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
            count = high.value - low.value + 1
            syms = x11.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
            table = [syms[i] for i in range(count * per.value)]
            x11.XFree(syms)
            present = set(table)
            spare = [low.value + k for k in range(count)
                     if not any(table[k * per.value:(k + 1) * per.value])]

            def keysym(ch):
                code = ord(ch)
                return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 | code
            wanted = [k for k in dict.fromkeys(keysym(ch) for ch in text) if k not in present]
            if len(wanted) > len(spare):
                raise JourneyFailure(f"no spare keys for {text!r}")
            for code, sym in zip(reversed(spare), wanted):
                x11.XChangeKeyboardMapping(dpy, code, 1, (ctypes.c_ulong * 1)(sym), 1)
            x11.XSync(dpy, 0)
        finally:
            x11.XCloseDisplay(dpy)

    def hover_tip(self, text, window=None, exact=False, deadline=DEFAULT_DEADLINE):
        """Rests the pointer on the control whose tool tip starts with
        `text` and waits for the tool tip to show; returns what it says."""
        tip = self.wait(lambda: self.find_tip(text, window, exact), f"a control named {text!r}", deadline)
        x, y = self.centre(tip)
        # From outside every window, as a hand coming to the control.
        width, height = (int(v) for v in self.screen_size.split("x"))
        self.move(width - 1, height - 1)
        self.wait(lambda: not any(w["class"].endswith("TipWindow") for w in self.windows()),
                  "the last tool tip to go", deadline)
        self.move(x - 2, y)
        self.move(x, y)

        def shown():
            for w in self.windows():
                if w["class"].endswith("TipWindow") and w["title"].startswith(text):
                    return w["title"]
            return None
        return self.wait(shown, f"the tool tip {text!r}", deadline)

    # ------------------------------------------------------------ evidence
    def shot(self, label):
        """A screenshot of the whole desktop, numbered in step order."""
        self.step += 1
        safe = re.sub(r"[^A-Za-z0-9_-]+", "-", label).strip("-")
        path = os.path.join(self.out, f"{self.step:02d}-{safe}.png")
        subprocess.run(["import", "-window", "root", path], env=self._env(), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def grab(self):
        """A screenshot for looking at, outside the numbered steps."""
        path = os.path.join(self.work, "grab.png")
        subprocess.run(["import", "-window", "root", path], env=self._env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def _dump_screen(self, label):
        shutil.copy(self.screen_file, os.path.join(self.out, f"{label}-screen.json")) \
            if os.path.exists(self.screen_file) else None

    def _tail_log(self):
        text = self.log()
        sys.stderr.write("---- the program's last trace lines ----\n")
        sys.stderr.write("\n".join(text.splitlines()[-40:]) + "\n")
        sys.stderr.write(f"---- screenshots and logs in {self.out}\n")

    def pointer(self):
        """Where the pointer rests, as (x, y) on the screen."""
        r = subprocess.run([_which("xdotool"), "getmouselocation", "--shell"], env=self._env(),
                           capture_output=True, text=True, check=True)
        place = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        return int(place["X"]), int(place["Y"])


def screen_pixels(path):
    """A screenshot's pixels: pixel(x, y) gives (r, g, b)."""
    ppm = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True).stdout
    fields = ppm.split(b"\n", 3)
    width = int(fields[1].split()[0])
    data = fields[3]
    return lambda x, y: tuple(data[3 * (y * width + x):3 * (y * width + x) + 3])


def database_file(home, name):
    """The path of the titles database `name` under the program's home, or
    None when the program has not made it."""
    for folder, _, files in os.walk(home):
        if name in files:
            return os.path.join(folder, name)
    return None


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


def pixels(path, rect):
    """The colours of a screenshot's rectangle (screen places, as `shot`
    takes the whole screen), row by row."""
    x, y, w, h = rect["x"], rect["y"], rect["w"], rect["h"]
    ppm = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "ppm:-"],
                         capture_output=True, check=True).stdout
    # P6, width height, maxval, then the pixels.
    data = ppm.split(maxsplit=4)[4]
    return [[tuple(data[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]


def covered_columns(j, tip, colour, label):
    """The columns of the control at the tool-tip place `tip` that show
    nothing but `colour` (something painted over them), in a screenshot
    kept as `label`."""
    shown = pixels(j.shot(label), tip)
    return [c for c in range(tip["w"]) if all(row[c] == colour for row in shown)]


def run(main):
    """Runs a journey's main function as a test program: 0 when it passes."""
    try:
        main()
    except JourneyFailure as e:
        sys.stderr.write(f"journey failed: {e}\n")
        sys.exit(1)
    print("journey passed")
