#!/usr/bin/env python3
"""Where a build's time went, read from Ninja's log (build/.ninja_log by default).

Prints the slowest units and the CPU-seconds per component (the object library a
unit belongs to: CMakeFiles/palun_<name>_objects.dir/...). Only the last run of each
output counts, so run it after a cold build (empty ccache) on an otherwise idle machine:
a unit's wall seconds are its CPU-seconds only when it did not wait for a core.

    python3 tools/build_times.py [build/.ninja_log] [--top 30]
"""
import argparse
import os
import collections
import re
import sys


def read_log(path):
    root = os.path.dirname(os.path.abspath(path))
    last = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        header = f.readline()
        if not header.startswith("# ninja log"):
            sys.exit(f"{path}: not a ninja log")
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            start, end, _mtime, output, command = int(parts[0]), int(parts[1]), parts[2], parts[3], parts[4]
            # A restarted build starts its clock again: keep the latest entry of each output,
            # and none of an output the build no longer makes.
            if os.path.exists(os.path.join(root, output)):
                last[command] = (output, (end - start) / 1000.0)
    # One entry per command: an edge with several outputs (moc's) is logged once per output.
    return dict(last.values())


def component(output):
    m = re.search(r"CMakeFiles/(palun_)?([^/]+?)(_objects)?\.dir/", output)
    if m:
        return m.group(2)
    if output.endswith((".so", ".a")) or "/bin/" in output or output.startswith("bin/"):
        return "(links)"
    return "(other)"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("log", nargs="?", default="build/.ninja_log")
    ap.add_argument("--top", type=int, default=30)
    args = ap.parse_args()
    units = read_log(args.log)
    total = sum(units.values())
    print(f"{len(units)} outputs, {total:.0f} CPU-seconds in all\n")
    print(f"The {args.top} slowest:")
    for out, secs in sorted(units.items(), key=lambda kv: -kv[1])[: args.top]:
        print(f"  {secs:7.1f} s  {out}")
    per = collections.Counter()
    count = collections.Counter()
    for out, secs in units.items():
        c = component(out)
        per[c] += secs
        count[c] += 1
    print("\nCPU-seconds per component:")
    for c, secs in per.most_common():
        print(f"  {secs:8.0f} s  {100 * secs / total:5.1f} %  {count[c]:4d} units  {c}")


if __name__ == "__main__":
    main()
