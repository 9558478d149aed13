#!/usr/bin/env python3
"""Start-up and memory probe of the real program on a large library.

Starts the program on a private X server with a generated library, and for
each run reports:
  drawn   seconds from exec until the Songs list shows what it settles on
          (its rows, or the empty page of an empty library)
  songs   resident memory (VmRSS) once the Songs list is drawn and still
  scroll  resident memory after scrolling the list with the wheel
  search  resident memory after two searches typed into the title bar,
          with its anonymous and file-backed shares
  peak    the highest resident memory of the run (VmHWM)

"Drawn" is read from the screen: the list's area is captured in a loop
from the moment of exec; when it has stood still for a while, the time of
the first capture that already showed the settled picture is the answer.
That needs no help from the program, so older builds are measured the same
way. The resolution is one capture (a few milliseconds on an idle machine).

Usage, from the project root after a build:
  bench/probe/probe.py [--tracks 0,100000] [--runs 3] [--taskset 4-7] \
      [--program after=build/melvo] [--program before=/tmp/before/build/melvo]

Each program is started once on each library before its measured runs
(the first open may bring the file to its schema) and then always starts
on that copy; the programs take turns run by run so machine load hits
them alike. Nothing here is a test: the figures
depend on the machine.
"""

import argparse
import contextlib
import ctypes
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WINDOW = (1100, 720)
SCREEN = (1280, 800)
# The song list's rows at interface size 100, and the points the probe
# clicks, from the window's top-left corner (the window opens centred, so
# its place is read first).
LIST_AREA = (212, 195, 512, 300)
SEARCH_FIELD = (560, 35)
LIST_POINT = (460, 400)
SETTLE_SECONDS = 3.0
DEADLINE_SECONDS = 60.0
SEARCHES = ("canción 12", "artista 7")


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class Screen:
    """Reads a rectangle of the root window straight through Xlib."""

    Z_PIXMAP = 2
    ALL_PLANES = 0xFFFFFFFF

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        for _ in range(100):
            self.dpy = self.x.XOpenDisplay(display.encode())
            if self.dpy:
                break
            time.sleep(0.1)
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def digest(self, area):
        x, y, w, h = area
        img = self.x.XGetImage(self.dpy, self.root, x, y, w, h, self.ALL_PLANES, self.Z_PIXMAP)
        if not img:
            return None
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        self.x.XDestroyImage(img)
        return hashlib.blake2b(data, digest_size=16).digest()

    def close(self):
        self.x.XCloseDisplay(self.dpy)


def rss_kib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def settle(screen, area, start=None, deadline=DEADLINE_SECONDS):
    """Captures `area` until it stood still SETTLE_SECONDS; returns the
    seconds since `start` (default: now) of the first capture that showed
    the final picture, or None on timeout."""
    start = time.monotonic() if start is None else start
    shots = []  # (seconds, digest)
    while True:
        digest = screen.digest(area)
        now = time.monotonic() - start
        if not shots or shots[-1][1] != digest:
            shots.append((now, digest))
        if now - shots[-1][0] >= SETTLE_SECONDS:
            return shots[-1][0]
        if now > deadline:
            return None
        time.sleep(0.002)


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def window_origin(env, proc, deadline=DEADLINE_SECONDS):
    """The screen position of the program's window once it is shown, or
    None when it never shows. Read as soon as the window maps, before its
    list is drawn, so the drawn time is still read from its first frames."""
    start = time.monotonic()
    while time.monotonic() - start < deadline and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                               capture_output=True, text=True, check=False).stdout.split()
        for window in found:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                                   text=True, check=False).stdout
            values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
            if int(values.get("WIDTH", 0)) >= WINDOW[0] // 2:
                return int(values["X"]), int(values["Y"])
        time.sleep(0.005)
    return None


def shifted(place, origin):
    """A point or an area given from the window's corner, on the screen."""
    return (place[0] + origin[0], place[1] + origin[1], *place[2:])


def prepare_home(root, template):
    home = tempfile.mkdtemp(prefix="home-", dir=root)
    config = os.path.join(home, ".config", "melvo")
    os.makedirs(config)
    run = os.path.join(home, "run")
    os.makedirs(run, mode=0o700)
    with open(os.path.join(config, "preferences.conf"), "w") as f:
        f.write(f"view=Canciones\nstartup_sound=false\ninterface_size=100\nwindow_width={WINDOW[0]}\n"
                f"window_height={WINDOW[1]}\nlanguage=es\n")
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write('pcm.!default { type plug slave.pcm "null" }\n')
    if template:
        shutil.copyfile(template, os.path.join(config, "library.sqlite3"))
    return home


def start_program(program, home, base_env, cpus, args=()):
    env = dict(base_env)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=os.path.join(home, "run"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               LANG="es_ES.UTF-8", LC_ALL="es_ES.UTF-8")
    argv = [program, *args]
    if cpus:
        argv = ["taskset", "-c", cpus] + argv
    errors = open(os.path.join(home, "stderr.txt"), "w+b")
    started = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=errors)
    proc.errors = errors
    return proc, started, env


def stop_program(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    proc.errors.seek(0)
    return proc.errors.read().decode(errors="replace")


def one_run(program, template, root, base_env, screen, cpus, measure=True, keep_library=None):
    home = prepare_home(root, template)
    proc, started, env = start_program(program, home, base_env, cpus)
    result = {}
    try:
        origin = window_origin(env, proc)
        if origin is None:
            raise RuntimeError("the window never showed")
        list_area = shifted(LIST_AREA, origin)
        list_point = shifted(LIST_POINT, origin)
        search_field = shifted(SEARCH_FIELD, origin)
        drawn = settle(screen, list_area, start=started)
        if drawn is None or proc.poll() is not None:
            raise RuntimeError("the Songs list never settled")
        result["drawn"] = drawn
        if not measure:
            return result
        pid = proc.pid
        result["songs"] = rss_kib(pid)
        xdotool(env, "mousemove", str(list_point[0]), str(list_point[1]))
        xdotool(env, "click", "--repeat", "200", "--delay", "5", "5")
        settle(screen, list_area)
        result["scroll"] = rss_kib(pid)
        xdotool(env, "mousemove", str(search_field[0]), str(search_field[1]))
        xdotool(env, "click", "1")
        for text in SEARCHES:
            xdotool(env, "key", "ctrl+a")
            xdotool(env, "type", "--delay", "20", text)
            settle(screen, list_area)
        if proc.poll() is not None:
            # What was measured before stands; the table shows the rest as "-".
            print(f"{program}: ended during the searches ({proc.returncode})", file=sys.stderr)
            return result
        result["search"] = rss_kib(pid)
        result["anon"] = rss_kib(pid, "RssAnon")
        result["file"] = rss_kib(pid, "RssFile")
        result["peak"] = rss_kib(pid, "VmHWM")
        xdotool(env, "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
        return result
    finally:
        errors = stop_program(proc)
        if "drawn" not in result or (measure and proc.returncode not in (0, -signal.SIGTERM)):
            sys.stderr.write(f"{program} ended with {proc.returncode}:\n" + errors[-4000:])
        library = os.path.join(home, ".config", "melvo", "library.sqlite3")
        if keep_library and os.path.exists(library):
            subprocess.run(["sqlite3", library, "PRAGMA wal_checkpoint(TRUNCATE);"], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.copyfile(library, keep_library)
        shutil.rmtree(home, ignore_errors=True)


def start_xvfb():
    """A private X server on a free display. Other programs may pick the same
    number at the same moment; the loser of that race exits, so it is tried
    again. -noreset: a server that starts over as its last client leaves
    refuses a client now and then while it does."""
    for _ in range(10):
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(w)
        number = os.read(r, 64).decode().split()
        os.close(r)
        time.sleep(0.5)
        if number and xvfb.poll() is None:
            return xvfb, ":" + number[0]
        xvfb.kill()
        xvfb.wait()
    raise RuntimeError("no X server could start")


@contextlib.contextmanager
def private_desktop():
    """A private X server and session bus, the pointer in the screen's far
    corner: yields the environment for the programs and the screen."""
    xvfb, display = start_xvfb()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    base_env = dict(os.environ, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().decode().strip())
    base_env.pop("WAYLAND_DISPLAY", None)
    base_env.pop("QT_QPA_PLATFORM", None)
    screen = Screen(display)
    xdotool(base_env, "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
    try:
        yield base_env, screen
    finally:
        screen.close()
        bus.terminate()
        xvfb.terminate()
        bus.wait()
        xvfb.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    project = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tracks", default="0,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--program", action="append", default=[], help="LABEL=PATH (repeatable)")
    parser.add_argument("--generator", default=os.path.join(project, "build", "bench", "probe_library"))
    parser.add_argument("--taskset", default="", help="CPU list the program runs on (taskset -c)")
    parser.add_argument("--keep", default="", help="directory that keeps the generated libraries between runs")
    args = parser.parse_args()
    programs = [[label, os.path.abspath(path)] for label, path in (p.split("=", 1) for p in args.program)] or [["after", os.path.join(project, "build", "melvo")]]
    root = tempfile.mkdtemp(prefix="melvo-probe-")
    cache = args.keep or root
    os.makedirs(cache, exist_ok=True)

    try:
        with private_desktop() as (base_env, screen):
            rows = []
            for tracks in [int(t) for t in args.tracks.split(",")]:
                template = None
                if tracks > 0:
                    template = os.path.join(cache, f"library-{tracks}.sqlite3")
                    if not os.path.exists(template):
                        print(f"generating {tracks} tracks…", file=sys.stderr)
                        subprocess.run([args.generator, template, str(tracks)], check=True)
                # The first start may bring the file to the program's schema (new
                # indexes, summary tables); each program then starts on its own copy.
                warmed = {}
                for label, program in programs:
                    warmed[label] = os.path.join(root, f"warmed-{label}-{tracks}.sqlite3") if template else None
                    one_run(program, template, root, base_env, screen, args.taskset, measure=False,
                            keep_library=warmed[label])
                runs = {label: [] for label, _ in programs}
                for _ in range(args.runs):
                    for label, program in programs:
                        try:
                            runs[label].append(one_run(program, warmed[label], root, base_env, screen, args.taskset))
                        except RuntimeError as e:
                            print(f"{label}, {tracks} tracks: {e}", file=sys.stderr)
                for label, _ in programs:
                    got = runs[label]
                    if not got:
                        continue
                    keys = {k for r in got for k in r}
                    med = {k: statistics.median(r[k] for r in got if k in r) for k in keys}
                    rows.append((tracks, label, med, [r["drawn"] for r in got]))
            print(f"{'tracks':>7} {'program':<8} {'drawn s':>8} {'songs MiB':>10} {'scroll MiB':>11} "
                  f"{'search MiB':>11} {'(anon':>6} {'file)':>6} {'peak MiB':>9}  drawn per run")
            def mib(med, key, width):
                return f"{med[key] / 1024:>{width}.1f}" if key in med else f"{'-':>{width}}"

            for tracks, label, med, drawn in rows:
                print(f"{tracks:>7} {label:<8} {med['drawn']:>8.3f} {mib(med, 'songs', 10)} {mib(med, 'scroll', 11)} "
                      f"{mib(med, 'search', 11)} {mib(med, 'anon', 6)} {mib(med, 'file', 6)} {mib(med, 'peak', 9)}  "
                      + " ".join(f"{d:.3f}" for d in drawn))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
