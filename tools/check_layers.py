#!/usr/bin/env python3
"""Checks that includes under src/ point down the layer stack.

platform < files < model < media < engine < features/output < features/rendering < features/kit
< the features < shell. A folder may include itself and anything below it.
The features (every folder under features/ but output, rendering and kit) are apart
from each other: none includes another. Prints every offending include and
exits 1 when there is one.
"""
import os
import re
import sys

RANK = {"platform": 0, "files": 1, "model": 2, "media": 3, "engine": 4,
        "features/output": 5, "features/rendering": 6, "features/kit": 7, "features": 8, "shell": 9, "launcher": 9}
FEATURES = RANK["features"]


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "features" and len(parts) > 2:
        return "features/" + parts[1]
    return parts[0]


def rank_of(folder):
    if folder in RANK:
        return RANK[folder]
    return RANK.get(folder.split("/")[0])


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = folder_of(rel)
            if rank_of(here) is None or (here.startswith("features") and "/" not in here):
                problems.append(f"{rel}: folder '{here}' is not a known layer")
                continue
            with open(full, encoding="utf-8") as f:
                for lineno, line in enumerate(f, 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not m or "/" not in m.group(1):
                        continue
                    there = folder_of(m.group(1))
                    if rank_of(there) is None or there == here:
                        continue
                    if rank_of(there) > rank_of(here):
                        problems.append(f"{rel}:{lineno}: {here} includes {m.group(1)} from the layer above ({there})")
                    elif rank_of(there) == rank_of(here) == FEATURES:
                        problems.append(f"{rel}:{lineno}: feature {here} includes {m.group(1)} from feature {there}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
