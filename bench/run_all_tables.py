#!/usr/bin/env python3
"""The Markdown tables of bench/run-all: one per benchmark, the target next
to each figure, from the raw outputs run-all kept.

  run_all_tables.py RAW_DIR OUT_FILE "before after" "TREES"

RAW_DIR/mode says how the builds ran: "together" (each case's before and
after at the same moment) or "in turn"; RAW_DIR/elapsed the seconds of the
whole run. A program that measured both builds itself (the start-up
probes, run together) left NAME.txt rather than NAME.LABEL.txt, a line of
figures for each build.
"""
import json
import os
import re
import sys


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


class Bench:
    def __init__(self, raw, labels):
        self.raw = raw
        self.labels = labels
        self.together = (read(os.path.join(raw, "mode")) or "").strip() == "together"
        self.times = {}
        for line in (read(os.path.join(raw, "times")) or "").splitlines():
            parts = line.split()
            if len(parts) >= 3:
                self.times[(parts[0], parts[1])] = parts[2:]

    def output(self, name, label, kind):
        own = read(os.path.join(self.raw, f"{name}.{label}.{kind}"))
        return own if own is not None else read(os.path.join(self.raw, f"{name}.{kind}"))

    def text(self, name, label):
        return self.output(name, label, "txt")

    def ran(self, name):
        return any((name, label) in self.times for label in self.labels)

    def failure(self, name, label):
        """Why a case gave no figures, or None when it ran."""
        got = self.times.get((name, label))
        if got is None:
            return "not run"
        if got[0] == "missing":
            return "not built"
        if got[1] != "0":
            err = (self.output(name, label, "err") or "").strip().splitlines()
            return f"failed ({got[1]}{': ' + err[-1][:80] if err else ''})"
        return None


def gbench_rows(path):
    """Case -> {real, cpu (ms), counters}: the median of repetitions, or the
    only run."""
    text = read(path)
    if not text:
        return {}
    rows = {}
    order = []
    for b in json.loads(text).get("benchmarks", []):
        name = re.sub(r"(/iterations:\d+)?/(real|manual)_time$", "", b.get("run_name", b["name"]))
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") != "aggregate" and name in rows:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        row = {"error": b.get("error_message") if b.get("error_occurred") else None,
               "real": b.get("real_time", 0) * scale, "cpu": b.get("cpu_time", 0) * scale}
        skip = {"real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads", "family_index",
                "per_family_instance_index"}
        row.update({k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in skip})
        if name not in rows:
            order.append(name)
        rows[name] = row
    return {name: rows[name] for name in order}


def ms(v):
    return f"{v:.3g}" if v < 100 else f"{v:,.0f}"


def table(head, rows):
    lines = ["| " + " | ".join(head) + " |", "|" + "|".join("---" if i == 0 else "---:" for i in range(len(head))) + "|"]
    lines += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(lines)


def verdict(value, limit, strict=False):
    if value is None or limit is None:
        return ""
    return "yes" if (value < limit if strict else value <= limit) else "no"


def gbench_section(bench, name, title, targets, extra=()):
    """targets: [(regex, text, figure, limit, strict)], the first that
    matches a case: the figure ("real" for the wall time, or a counter)
    judged against the limit; extra: counter columns (key, heading)."""
    results = {label: gbench_rows(os.path.join(bench.raw, f"{name}.{label}.json")) for label in bench.labels}
    cases = []
    for label in bench.labels:
        cases += [c for c in results[label] if c not in cases]
    head = ["case", "target"]
    for label in bench.labels:
        head += [f"{label} wall / CPU ms"] + [f"{label} {h}" for _, h in extra]
    head += ["met"]
    rows = []
    for case in cases:
        target, figure, limit, strict = "—", "real", None, False
        for pattern, text, fig, lim, st in targets:
            if re.search(pattern, case):
                target, figure, limit, strict = text, fig, lim, st
                break
        row = [case, target]
        for label in bench.labels:
            r = results[label].get(case)
            if r is None:
                row += [bench.failure(name, label) or "—"] + ["" for _ in extra]
                continue
            row += [r["error"] or f"{ms(r['real'])} / {ms(r['cpu'])}"]
            row += [f"{r[k]:.3g}" if k in r else "" for k, _ in extra]
        after = results[bench.labels[-1]].get(case)
        met = ""
        if after and not after["error"] and limit is not None:
            met = verdict(after.get(figure), limit, strict)
            if figure == "real" and met == "no" and verdict(after["cpu"], limit, strict) == "yes":
                met = "CPU only"
        rows.append(row + [met])
    notes = [bench.failure(name, label) for label in bench.labels if not results[label]]
    why = "; ".join(f"{label} {n}" for label, n in zip(bench.labels, notes) if n)
    body = table(head, rows) if rows else "No figures: " + (why or "no case ran (does --filter match one?)")
    return f"## {title} (`{name}`)\n\n{body}\n"


def number(pattern, text, group=1):
    m = re.search(pattern, text, re.M)
    return float(m.group(group).replace(",", "")) if m else None


def memory_section(bench):
    cases = []
    for run, what, target, limit in (("memory-empty", "empty library", "≤ 60 MiB", 60),
                                     ("memory-20000", "20,000 files indexed, idle", "≤ 90 MiB", 90)):
        for field, tgt, lim in (("VmRSS", target, limit), ("RssAnon", "—", None), ("RssFile", "—", None)):
            cases.append((f"{run}:{what}, {field}", tgt, lim,
                          lambda t, _, f=field: number(rf"^{f}\s+([\d.]+) MiB", t), lambda v: f"{v:.1f} MiB"))
    rows = figures_rows(bench, cases)
    return f"## Resident memory of the real program (`bench_memory`)\n\n{rows}\n"


def figures_rows(bench, cases):
    rows = []
    for case, target, limit, parse, fmt in cases:
        run, what = case.split(":", 1)
        if not bench.ran(run):
            continue
        row = [what, target]
        value = None
        for label in bench.labels:
            text = bench.text(run, label)
            failure = bench.failure(run, label)
            value = parse(text, label) if text and not failure else None
            row.append(fmt(value) if value is not None else (failure or "no figure"))
        if callable(limit):
            limit = limit(bench.labels[-1])
        rows.append(row + [verdict(value, limit)])
    return table(["case", "target"] + list(bench.labels) + ["met"], rows)


def wakeups_section(bench):
    total = r"^\| \*\*all\*\* \| \d+ \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \|"

    def main_window_alone_plus(run, extra):
        def limit(label):
            text = bench.text(run, label)
            value = number(total, text, 3) if text and not bench.failure(run, label) else None
            return None if value is None else value + extra
        return limit

    cases = []
    for run, what, target, limit in (("wakeups-idle", "empty library, nothing playing", "≤ 1 /s", 1),
                                     ("wakeups-5000", "5,000 files indexed, nothing playing", "≤ 1 /s", 1),
                                     ("wakeups-playing", "playing, the window shown", "≤ 80 /s", 80),
                                     ("wakeups-compact-paused", "on sway, paused, the compact player shown",
                                      "≤ 1 /s", 1),
                                     ("wakeups-sway-playing", "on sway, playing, the main window alone", "—", None),
                                     ("wakeups-compact-playing", "on sway, playing, the compact player shown",
                                      "≤ the main window alone + 5",
                                      main_window_alone_plus("wakeups-sway-playing", 5)),
                                     ("wakeups-sway-long-title", "on sway, playing, long title, the main window alone",
                                      "—", None),
                                     ("wakeups-compact-long-title",
                                      "on sway, playing, long title, the compact player shown",
                                      "≤ the main window alone + 35",
                                      main_window_alone_plus("wakeups-sway-long-title", 35))):
        cases.append((f"{run}:{what}, all threads", target, limit, lambda t, _: number(total, t, 3),
                      lambda v: f"{v:.2f} /s"))
        cases.append((f"{run}:{what}, of them voluntary", "—", None, lambda t, _: number(total, t, 1),
                      lambda v: f"{v:.2f} /s"))
    rows = figures_rows(bench, cases)
    return ("## Wake-ups of the real program (`bench_wakeups`)\n\nVoluntary plus involuntary context switches a "
            f"second; per thread in the raw outputs.\n\n{rows}\n")


def size_section(bench):
    cases = [("size:library file after the scan, closed", "≤ 5.5 MB", 5.5,
              lambda t, _: number(r"^closed: library \d+ bytes \(([\d.]+) MB\)", t), lambda v: f"{v:.2f} MB"),
             ("size:-wal while open", "—", None,
              lambda t, _: number(r"-wal (\d+) bytes", t), lambda v: f"{v / 1e6:.2f} MB")]
    return f"## Library file of 5,000 files (`bench_db_size`)\n\n{figures_rows(bench, cases)}\n"


def probe_section(bench):
    def column(first, index, fields):
        """The figure at `index` of the probe's line that starts with `first`
        (the kind of start, or the number of tracks) and the build's label: a
        probe that measured both builds printed a line for each."""
        def parse(t, label):
            for line in t.splitlines():
                parts = line.split()
                if len(parts) >= fields and parts[0] == first and parts[1] == label:
                    try:
                        return float(parts[index])
                    except ValueError:
                        return None
            return None
        return parse

    def startup(kind, index):
        return column(kind, index, 6)

    def songs(index):
        return column("100000", index, 9)

    seconds = lambda v: f"{v:.3f} s"
    mib = lambda v: f"{v:.1f} MiB"
    cases = [("startup:cold start, to the window", "≤ 0.30 s", 0.30, startup("cold", 2), seconds),
             ("startup:cold start, drawn", "—", None, startup("cold", 3), seconds),
             ("startup:restart (5,000 files), to the window", "—", None, startup("restart", 2), seconds),
             ("startup:restart (5,000 files), to idle", "≤ 0.35 s", 0.35, startup("restart", 4), seconds),
             ("startup:restart (5,000 files), CPU to idle", "—", None, startup("restart", 5),
              lambda v: f"{v:.2f} s"),
             ("probe-100000:Songs drawn at 100,000 tracks", "≤ 0.40 s", 0.40, songs(2), seconds),
             ("probe-100000:memory once Songs is drawn", "—", None, songs(3), mib),
             ("probe-100000:memory after two searches", "—", None, songs(5), mib),
             ("probe-100000:peak memory", "—", None, songs(8), mib)]
    return f"## Start-up (`probe/startup.py`, `probe/probe.py`)\n\n{figures_rows(bench, cases)}\n"


def times_section(bench):
    rows = []
    total = 0
    for (name, label), got in bench.times.items():
        if got[0] == "missing":
            continue
        total += int(got[0])
        rows.append([name, label, " ".join(got[2:]), f"{int(got[0])} s", "ok" if got[1] == "0" else f"exit {got[1]}"])
    # Builds that ran at once spent their time together: the whole run's
    # own clock, where run-all kept it.
    elapsed = read(os.path.join(bench.raw, "elapsed"))
    if elapsed and elapsed.strip().isdigit():
        total = int(elapsed)
    return (f"## How long each run took\n\n{table(['case', 'build', 'cores', 'time', 'result'], rows)}\n\n"
            f"In all {total // 60} min {total % 60} s.\n")


def main():
    raw, out, labels, trees = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4]
    bench = Bench(raw, labels)
    load = os.getloadavg()
    if len(labels) == 1:
        how = "Each case ran pinned to its own core"
    elif bench.together:
        how = ("Each case ran the before and the after build at the same moment, each pinned to its own cores, "
               "the one that started first alternating case by case (the first of the case's rows in the last "
               "table); the start-up probes measured both programs in one call, taking turns run by run")
    else:
        how = "Each case ran the before build, then the after build, each pinned to its own core"
    parts = [f"# Every benchmark, {trees}\n\n"
             f"Load average {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f} at the end. {how}"
             + "; medians of the repetitions. \"met\" judges the last build's wall time "
             "(\"CPU only\": its CPU time alone meets the target). Raw outputs: "
             f"`{raw}`.\n"]
    # The queue of a started collection is written on the writer's thread:
    # what must hold there is that the window keeps answering, i.e. the UI
    # thread's part of the same start (the start_song/* cases).
    sixteen = [(r"^start_song/", "≤ 50 ms (UI thread)", "real", 50, False),
               (r"^collection_queue/(whole_library|favorites_100k/writer)",
                "the window keeps answering: its part (start_song/*) ≤ 50 ms", "real", None, False),
               (r"^collection_queue/favorites_100k/ui_thread_before", "— (the old way, kept for comparison)", "real",
                None, False),
               # Pages no longer carry every folder header of the list.
               (r"^handover/songs_grouped_every_header", "— (the old way, kept for comparison)", "real", None, False),
               (r".", "< 16 ms", "real", 16, True)]
    sections = [
        (["catalog"], lambda: gbench_section(bench, "catalog", "Catalog pages at 100,000 tracks", sixteen)),
        (["library"], lambda: gbench_section(bench, "library", "Searches over 100,000 tracks", [
            (r"^BM_SearchEveryTrack", "≤ 20 ms", "real", 20, False),
            # The case names lose their "/iterations:N/real_time" ends.
            (r"^BM_SearchMatchSets/first0_again1_stale2_nocopy3_scan4[a-z0-9_]*:4$",
             "< 20 ms (a search right after a scan)", "real", 20, True)])),
        (["indexer"], lambda: gbench_section(bench, "indexer", "Indexing", [
            (r"^BM_IndexCollection/5000/0", "≤ 1,000 ms (first scan of 5,000 files)", "real", 1000, False),
            (r"^BM_RescanUnchangedFolder", "< 150 ms", "real", 150, True)],
            extra=[("cpu_us_per_file", "CPU µs a file")])),
        (["scroll"], lambda: gbench_section(bench, "scroll", "Frames of the lists and grids", [
            (r".", "every frame < 16 ms", "max_ms", 16, True)],
            extra=[("p50_ms", "p50 ms"), ("p99_ms", "p99 ms"), ("max_ms", "max ms"),
                   ("frames_over_16ms", "frames ≥ 16 ms")])),
        (["size"], lambda: size_section(bench)),
        (["memory-empty", "memory-20000"], lambda: memory_section(bench)),
        (["wakeups-idle", "wakeups-5000", "wakeups-playing", "wakeups-compact-paused", "wakeups-sway-playing",
          "wakeups-compact-playing", "wakeups-sway-long-title", "wakeups-compact-long-title"],
         lambda: wakeups_section(bench)),
        (["startup", "probe-100000"], lambda: probe_section(bench)),
    ]
    for names, make in sections:
        if any(bench.ran(n) for n in names):
            parts.append(make())
    parts.append(times_section(bench))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
