#!/usr/bin/env python3
"""Names the call sites of the allocations an allocation test traced.

Run a counting test with SKYRUNG_ALLOC_TRACE=1 and its stderr in a file, then:

    tools/alloc/summarize_traces.py TRACE_FILE [--depth N] [--lib NAME=PATH ...]

Stacks are grouped by the "ALLOC-FRAME ..." line that follows them (a test prints one per allocating
frame); each group lists its call sites, counted, by the first N frames of the game's own code. Run it from
the directory the test ran in, so relative binary paths resolve. --lib points a library's name at a copy
built with symbols, for stacks that end inside it.
"""
import argparse
import collections
import os
import re
import subprocess

FRAME = re.compile(r"(.*)\((.*)\)\s*\[(0x[0-9a-f]+)\]")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OWN = re.compile(r" at " + re.escape(ROOT) + r"/((?:engine|src)/\S+)")
ALLOCATOR = re.compile(r"malloc|calloc|realloc|SDL_ListAdd|operator new|_Znwm|_Znam|\?\?")


def read(path):
    groups, stacks, stack = [], [], None
    for line in open(path, errors="replace"):
        line = line.rstrip("\n")
        if line == "ALLOC-TRACE-BEGIN":
            stack = []
        elif line == "ALLOC-TRACE-END":
            stacks.append(stack)
            stack = None
        elif line.startswith("ALLOC-FRAME"):
            groups.append((line, stacks))
            stacks = []
        elif stack is not None:
            m = FRAME.match(line)
            if m:
                stack.append((m.group(1), m.group(2)))
    if stacks:
        groups.append(("(stacks after the last frame line)", stacks))
    return groups


def resolve(groups, libs):
    wanted = collections.defaultdict(set)
    for _, stacks in groups:
        for stack in stacks:
            for binary, offset in stack:
                if offset.startswith("+"):
                    wanted[binary].add(offset[1:])
    names = {}
    for binary, offsets in wanted.items():
        path = libs.get(os.path.basename(binary), binary)
        offsets = sorted(offsets)
        out = subprocess.run(["addr2line", "-f", "-C", "-p", "-e", path] + offsets,
                             capture_output=True, text=True).stdout.strip().split("\n")
        for offset, name in zip(offsets, out):
            names[(binary, "+" + offset)] = name
    return names


def site(stack, names, depth):
    own, library = [], None
    for binary, offset in stack:
        name = names.get((binary, offset), offset)
        m = OWN.search(name)
        if not m:
            if not own and not library and "/lib" in binary and not ALLOCATOR.search(name):
                library = name.split(" at ")[0].split(" (")[0]
            continue
        if "support_alloc" in m.group(1):
            continue
        own.append(name.split(" at ")[0].split("(")[0] + " @ " + m.group(1))
        if len(own) >= depth:
            break
    text = " <- ".join(own) or "(no frame of the game's own)"
    return text + (f"  [in {library}]" if library else "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trace")
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("--lib", action="append", default=[])
    args = parser.parse_args()
    libs = dict(item.split("=", 1) for item in args.lib)
    groups = read(args.trace)
    names = resolve(groups, libs)
    for line, stacks in groups:
        print(line)
        sites = collections.Counter(site(s, names, args.depth) for s in stacks)
        for text, count in sites.most_common():
            print(f"  {count:4d}  {text}")


if __name__ == "__main__":
    main()
