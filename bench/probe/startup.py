#!/usr/bin/env python3
"""Start-up times of the real program: a cold start and a restart.

  cold     a first start on a fresh HOME (no preferences, no library):
           "window" is the seconds from exec until the program's first frame
           reaches the screen (the window is mapped black a moment before),
           "drawn" until the screen shows what it settles on (as probe.py
           reads it; the end of the colour fades of the first frame).
  restart  a start on a HOME whose library already holds a generated
           collection of real files (default 5,000), unchanged since it was
           indexed: "window" as above, "idle" the seconds from exec until the
           program's CPU stops (the moment its CPU counter last moved before
           a second in which it used at most 1 % of a core: the start-up
           scan of the unchanged folders included), and "cpu" the user and
           system CPU seconds of every thread up to that moment.

Usage, from the project root after a build (melvo and bench_memory):
  bench/probe/startup.py [--runs 9] [--files 5000] [--collection /tmp/melvo-startup-5000] \
      [--taskset 4-7] [--program after=build/melvo] [--program before=/tmp/before/build/melvo]

The collection (folders of 100 one-second files in the four formats) is
bench_memory's: when --collection does not hold it yet, bench_memory makes
it there (and measures the program once on it). It is kept and reused. Each program
indexes it once on its own HOME, which every restart run then copies; the
programs and the two kinds of start take turns run by run, so machine load
hits them alike. The screen is read as in probe.py; nothing here is a test.
"""

import argparse
import ctypes
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import probe

ROW_STEP = 20
QUIET_SECONDS = 1.0
QUIET_TICKS = 1
SAMPLE_SECONDS = 0.004
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return int(fields[11]) + int(fields[12])  # utime, stime


def fresh_home(root):
    home = tempfile.mkdtemp(prefix="home-", dir=root)
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write('pcm.!default { type plug slave.pcm "null" }\n')
    return home


def start(program, home, base_env, cpus, args=()):
    proc, started, _ = probe.start_program(program, home, base_env, cpus, args)
    return proc, started


def stop(proc, label):
    errors = probe.stop_program(proc)
    if proc.returncode not in (0, -signal.SIGTERM):
        sys.stderr.write(f"{label} ended with {proc.returncode}:\n" + errors[-4000:])


def picture(screen):
    """A digest of rows spread over the whole screen: the window covers
    several of them wherever it is placed, and they are read in a few
    milliseconds where the whole screen takes about twenty."""
    return b"".join(screen.digest((0, y, probe.SCREEN[0], 2)) or b"" for y in range(0, probe.SCREEN[1], ROW_STEP))


def drawn_row(screen):
    """Whether the screen's middle row shows more than one colour: the
    window is mapped black before its first frame is drawn into it."""
    img = screen.x.XGetImage(screen.dpy, screen.root, 0, probe.SCREEN[1] // 2, probe.SCREEN[0], 1,
                             screen.ALL_PLANES, screen.Z_PIXMAP)
    if not img:
        return False
    row = ctypes.string_at(img.contents.data, img.contents.bytes_per_line)
    screen.x.XDestroyImage(img)
    return len({row[i:i + 4] for i in range(0, len(row), 4)}) > 1


def watch(screen, proc, started, baseline, want_idle):
    """Samples the screen and the CPU counter until the screen has settled
    and, with want_idle, the program has gone quiet."""
    window = None
    shots = []  # (seconds, digest) on every change
    cpu = []  # (seconds, ticks)
    idle = None
    pid = proc.pid
    while True:
        now = time.monotonic() - started
        if proc.poll() is not None:
            raise RuntimeError(f"the program ended ({proc.returncode})")
        if now > probe.DEADLINE_SECONDS:
            raise RuntimeError("the program never settled")
        ticks = cpu_ticks(pid)
        if ticks is not None:
            cpu.append((now, ticks))
        shot = picture(screen)
        if window is None and shot != baseline and drawn_row(screen):
            window = now
        if window is not None and (not shots or shots[-1][1] != shot):
            shots.append((now, shot))
        if want_idle and idle is None and cpu:
            idle = quiet_since(cpu)
        if shots and now - shots[-1][0] >= probe.SETTLE_SECONDS and (not want_idle or idle is not None):
            return window, shots[-1][0], idle
        time.sleep(SAMPLE_SECONDS)


def quiet_since(cpu):
    """(seconds, cpu seconds) of the moment the counter last moved before a
    span of QUIET_SECONDS with at most QUIET_TICKS, or None while there is
    no such span yet."""
    end = cpu[-1][0]
    j = 0
    for i, (t, ticks) in enumerate(cpu):
        if t + QUIET_SECONDS > end:
            return None
        while j < len(cpu) and cpu[j][0] < t + QUIET_SECONDS:
            j += 1
        if j < len(cpu) and cpu[j][1] - ticks <= QUIET_TICKS:
            first = next(k for k in range(i, -1, -1) if k == 0 or cpu[k - 1][1] < ticks)
            return cpu[first][0], ticks / TICKS
    return None


def index_once(program, label, collection, files, root, base_env, screen, cpus):
    """A HOME whose library holds the collection, indexed by `program`."""
    home = fresh_home(root)
    config = os.path.join(home, ".config", "melvo")
    os.makedirs(config)
    with open(os.path.join(config, "preferences.conf"), "w") as f:
        f.write("startup_sound=false\nlanguage=es\n")
    proc, _ = start(program, home, base_env, cpus, [collection])
    db = os.path.join(config, "library.sqlite3")
    deadline = time.monotonic() + 600
    try:
        while time.monotonic() < deadline:
            if proc.poll() is not None:
                raise RuntimeError(f"{label} ended while indexing")
            try:
                with sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=1) as con:
                    if con.execute("SELECT count(*) FROM tracks").fetchone()[0] >= files:
                        break
            except sqlite3.Error:
                pass
            time.sleep(0.2)
        else:
            raise RuntimeError(f"{label} never indexed the collection")
        last = cpu_ticks(proc.pid)
        quiet = 0
        while quiet < 3:
            time.sleep(1)
            now = cpu_ticks(proc.pid)
            quiet = quiet + 1 if now - last <= TICKS // 50 else 0
            last = now
    finally:
        stop(proc, label)
    subprocess.run(["sqlite3", db, "PRAGMA wal_checkpoint(TRUNCATE);"], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return config


def run_cold(program, root, base_env, screen, cpus):
    home = fresh_home(root)
    baseline = picture(screen)
    proc, started = start(program, home, base_env, cpus)
    try:
        window, drawn, _ = watch(screen, proc, started, baseline, want_idle=False)
    finally:
        stop(proc, program)
        shutil.rmtree(home, ignore_errors=True)
    return {"window": window, "drawn": drawn}


def run_restart(program, config, root, base_env, screen, cpus):
    home = fresh_home(root)
    shutil.copytree(config, os.path.join(home, ".config", "melvo"))
    baseline = picture(screen)
    proc, started = start(program, home, base_env, cpus)
    try:
        window, drawn, (idle, cpu) = watch(screen, proc, started, baseline, want_idle=True)
    finally:
        stop(proc, program)
        shutil.rmtree(home, ignore_errors=True)
    return {"window": window, "drawn": drawn, "idle": idle, "cpu": cpu}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    project = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--files", type=int, default=5000)
    parser.add_argument("--collection", default="")
    parser.add_argument("--program", action="append", default=[], help="LABEL=PATH (repeatable)")
    parser.add_argument("--maker", default=os.path.join(project, "build", "bench", "bench_memory"),
                        help="bench_memory, which makes the collection")
    parser.add_argument("--taskset", default="", help="CPU list the program runs on (taskset -c)")
    args = parser.parse_args()
    programs = [[label, os.path.abspath(path)] for label, path in (p.split("=", 1) for p in args.program)] or [
        ["after", os.path.join(project, "build", "melvo")]]
    collection = os.path.abspath(args.collection or os.path.join(tempfile.gettempdir(),
                                                                 f"melvo-startup-{args.files}"))
    made = ""
    if os.path.exists(os.path.join(collection, ".complete")):
        with open(os.path.join(collection, ".complete")) as f:
            made = f.read().strip()
    if made != str(args.files):
        print(f"making {args.files} files in {collection}…", file=sys.stderr)
        subprocess.run([args.maker, "--files", str(args.files), "--collection", collection, "--settle", "0"],
                       check=True, stdout=subprocess.DEVNULL)
    root = tempfile.mkdtemp(prefix="melvo-startup-")

    try:
        with probe.private_desktop() as (base_env, screen):
            configs = {label: index_once(program, label, collection, args.files, root, base_env, screen, args.taskset)
                       for label, program in programs}
            runs = {(label, kind): [] for label, _ in programs for kind in ("cold", "restart")}
            for _ in range(args.runs):
                for label, program in programs:
                    for kind in ("cold", "restart"):
                        try:
                            if kind == "cold":
                                got = run_cold(program, root, base_env, screen, args.taskset)
                            else:
                                got = run_restart(program, configs[label], root, base_env, screen, args.taskset)
                            runs[(label, kind)].append(got)
                        except RuntimeError as e:
                            print(f"{label}, {kind}: {e}", file=sys.stderr)
            print(f"load average {os.getloadavg()[0]:.1f} at the end; medians of {args.runs} runs")
            print(f"{'start':<8} {'program':<8} {'window s':>9} {'drawn s':>8} {'idle s':>7} {'cpu s':>6}  window per run")
            for (label, kind), got in runs.items():
                if not got:
                    continue
                med = {k: statistics.median(r[k] for r in got) for k in got[0]}
                idle = f"{med['idle']:>7.3f} {med['cpu']:>6.2f}" if "idle" in med else f"{'-':>7} {'-':>6}"
                print(f"{kind:<8} {label:<8} {med['window']:>9.3f} {med['drawn']:>8.3f} {idle}  "
                      + " ".join(f"{r['window']:.3f}" for r in got))
                if "idle" in med:
                    print(f"{'':<8} {'':<8} {'idle per run:':>26}  " + " ".join(f"{r['idle']:.3f}" for r in got))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
