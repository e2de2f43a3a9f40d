#!/usr/bin/env python3
"""Runs clang-tidy (the checks of the repository's .clang-tidy) on the lines
changed since a base commit, or with --all on every file of the build.

Usage: tidy-changed.py BUILD_DIR [--base REV] [--all] [--jobs N]

Only changed lines are reported: a file someone touches is not held to the
findings its untouched lines already had. The translation units are those of
the changed .cpp files, and for a changed header its own .cpp, so a header's
changed lines are checked where they are compiled. Exit status 1 on any
finding, a compile error on a changed line among them.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("app/", "engine/", "game/", "tools/", "tests/", "bench/")
SOURCE = re.compile(r"\.(cpp|cc|h|hpp)$")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], check=True, capture_output=True, text=True).stdout


def changed_lines(base):
    """{path relative to ROOT: [[first, last], ...]} of the lines added or changed since base."""
    diff = git("diff", "-U0", "--no-color", "--no-renames", base, "--", *FOLDERS)
    lines, current = {}, None
    for row in diff.splitlines():
        if row.startswith("+++ "):
            name = row[4:]
            current = name[2:] if name.startswith("b/") and SOURCE.search(name) else None
        elif row.startswith("@@") and current:
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", row)
            first, count = int(m.group(1)), int(m.group(2) or "1")
            if count:
                lines.setdefault(current, []).append([first, first + count - 1])
    return lines


HEADER = re.compile(r"^(/[^:]+):(\d+):\d+: (warning|error): .*\[([^\]]+)\]$")


def on_changed_lines(output, lines):
    """The findings of clang-tidy's output without compile errors (which its
    line filter lets through) that stand on no changed line."""
    kept, keep = [], True
    for row in output.splitlines(keepends=True):
        m = HEADER.match(row.rstrip("\n"))
        if m:
            keep = True
            if m.group(4).startswith("clang-diagnostic-error"):
                ranges = lines.get(os.path.relpath(m.group(1), ROOT), [])
                keep = any(first <= int(m.group(2)) <= last for first, last in ranges)
        if keep:
            kept.append(row)
    return "".join(kept)


def tidy_database(build, scratch):
    """The build's compile commands, readable by clang: GCC's precompiled
    headers are no PCH to clang, so each -include of one points at a copy of
    the plain header, which clang then parses as text."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    kept, copies = [], {}
    for e in entries:
        if e["file"].endswith(".hxx.cxx"):
            continue

        def plain(m):
            if m.group(1) not in copies:
                copy = os.path.join(scratch, "pch%d" % len(copies), os.path.basename(m.group(1)))
                os.makedirs(os.path.dirname(copy))
                shutil.copyfile(m.group(1), copy)
                copies[m.group(1)] = copy
            return "-include " + copies[m.group(1)]

        e["command"] = re.sub(r"-include (\S+cmake_pch\.hxx)", plain, e["command"]).replace(" -Winvalid-pch", "")
        kept.append(e)
    with open(os.path.join(scratch, "compile_commands.json"), "w") as f:
        json.dump(kept, f)
    return {os.path.relpath(e["file"], ROOT) for e in kept}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--base")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--tidy", default=shutil.which("clang-tidy-14") or "clang-tidy")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="zarnel-tidy-")
    try:
        compiled = tidy_database(os.path.abspath(args.build), scratch)
        lines = {}
        if args.all:
            units, line_filter = sorted(f for f in compiled if f.startswith(FOLDERS)), None
        else:
            lines = changed_lines(args.base)
            units = set()
            for path in lines:
                unit = path if path.endswith((".cpp", ".cc")) else re.sub(r"\.(h|hpp)$", ".cpp", path)
                if unit in compiled:
                    units.add(unit)
            units = sorted(units)
            line_filter = json.dumps([{"name": os.path.join(ROOT, p), "lines": r} for p, r in lines.items()])
            print("clang-tidy: %d changed files since %s, %d to compile" % (len(lines), args.base[:12], len(units)))
        if not units:
            return 0

        def run(unit):
            command = [args.tidy, "-p", scratch, "--quiet", "--warnings-as-errors=*",
                       "--extra-arg=-Wno-unknown-warning-option"]
            if line_filter is not None:
                command.append("--line-filter=" + line_filter)
            command.append(os.path.join(ROOT, unit))
            done = subprocess.run(command, cwd=ROOT, capture_output=True, text=True)
            # clang-tidy's own chatter ("N warnings generated") goes to stderr
            # and is no finding; everything on stdout is, but the line filter
            # does not reach compile errors, so those off the changed lines
            # are dropped here.
            out = done.stdout if line_filter is None else on_changed_lines(done.stdout, lines)
            return unit, done.returncode, out

        failed = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for unit, code, out in pool.map(run, units):
                if out.strip():
                    failed += 1
                    sys.stdout.write(out)
                elif code != 0:
                    # Nothing on a changed line, yet clang could not compile
                    # the file: clang 14 lacks some C++20 that g++ 12 has
                    # (a lambda capturing a structured binding, World.cpp).
                    # Its findings elsewhere were still reported; say so.
                    print("note: clang-tidy could not compile all of %s (nothing on a changed line)" % unit)
        print("clang-tidy: %d of %d files with findings" % (failed, len(units)))
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
