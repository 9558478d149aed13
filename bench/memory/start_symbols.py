#!/usr/bin/env python3
"""Writes the list of the program's functions that an empty library's start
runs, which the link lays out first (src/start_symbols.txt).

The kernel maps a program's pages 64 KiB at a time around each one touched,
so the few functions of each source file that a start runs kept nearly the
whole of the program's C++ code resident. Run the program under callgrind
with mangled names, dump once it has settled, and give the dump here:

  valgrind --tool=callgrind --demangle=no --callgrind-out-file=/tmp/start.%p \\
      build/melvo            # through bench_memory --program WRAPPER, say
  callgrind_control -d PID   # 5 s after the window appeared
  bench/memory/start_symbols.py build/melvo /tmp/start.PID.1 > src/start_symbols.txt

With --check PROGRAM LIST it names the program's own functions in LIST
(those of the melvo namespace, as written, not a compiler's clone of one)
that PROGRAM does not define, and fails when there is one: the list is then
due to be written again. The library's instances and the clones come and go
with the optimiser's choices, and a missing one only costs memory.

Left out: the compiled QML's functions (ui/startup_order.cmake already links
the start's QML files first, in the order they are read) and the static
constructors (every one runs at start, and the link keeps them together). A name
the program no longer has is skipped by the linker, so a stale list only
costs memory, never a build.
"""
import re
import subprocess
import sys

ENTRY = re.compile(r"(c?)(ob|fn)=\((\d+)\)(?: (.*))?$")


def executed(dump, program_name):
    objects, functions, owner = {}, {}, {}
    current = None
    with open(dump, errors="replace") as f:
        for line in f:
            m = ENTRY.match(line.rstrip("\n"))
            if not m:
                continue
            called, kind, key, name = m.groups()
            table = objects if kind == "ob" else functions
            if name:
                table[key] = name
            if called:
                continue
            if kind == "ob":
                current = key
            else:
                owner[key] = current
    # The functions the link lays out first, in their section of their own,
    # lie outside the segment valgrind names the program by: it reports
    # them under "???". with_aliases keeps only the program's own names.
    return {
        re.sub(r"'\d+$", "", functions[key])
        for key, ob in owner.items()
        if objects.get(ob, "").endswith("/" + program_name) or objects.get(ob, "") == "???"
    }


def defined_functions(program):
    """The program's own functions, each address with the names it has."""
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    at = {}
    for address, kind, name in (p for p in (line.split() for line in out.splitlines()) if len(p) == 3):
        if kind in "tTwW":
            at.setdefault(address, set()).add(name)
    return at


def with_aliases(names, program):
    """The names of the functions among NAMES that the program defines, with
    every other name at the same address: a constructor or destructor runs
    under one of its aliases (C1/C2, D1/D2), and its section carries the
    other one."""
    return {alias for same in defined_functions(program).values() if same & names for alias in same}


OWN = re.compile(r"_ZN(K?)5melvo[^.]*$")


def check(program, listed):
    defined = set().union(*defined_functions(program).values())
    with open(listed) as f:
        missing = [name for name in (line.strip() for line in f) if OWN.match(name) and name not in defined]
    for name in missing:
        print(f"{listed}: {name} is not a function of {program}", file=sys.stderr)
    return 1 if missing else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if len(sys.argv) < 3:
        sys.exit("usage: start_symbols.py PROGRAM CALLGRIND_DUMP... | --check PROGRAM LIST")
    program = sys.argv[1]
    names = set()
    for dump in sys.argv[2:]:
        names |= executed(dump, program.rsplit("/", 1)[-1])
    names = with_aliases(names, program)
    for name in sorted(n for n in names if "QmlCacheGeneratedCode" not in n and not n.startswith("_GLOBAL__sub_I_")):
        print(name)


if __name__ == "__main__":
    main()
