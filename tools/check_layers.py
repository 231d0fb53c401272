#!/usr/bin/env python3
"""Checks that includes under src/ point down the layer stack.

platform < files < model < engine < features/* < shell. A folder may include
itself and anything below it; among the feature folders any include is
allowed as long as no two of them include each other (directly or around a
circle). The layers below the features (files, model, engine, and the
platform's files not named *_ui) include no widget header, no *_ui.h and not
the message helper (but its own unit in platform/): they return typed
results and the features word them.
Prints every offending include and exits 1 when there is one.
"""
import glob
import os
import re
import sys

RANK = {"platform": 0, "files": 1, "model": 2, "engine": 3, "features": 4, "shell": 5, "launcher": 5}

# Where no widget and no message may be included.
NO_WIDGETS = {"platform", "files", "model", "engine"}
MESSAGE_HELPER = "platform/messages.h"
# The Qt Widgets module's class headers, read from the installed module when
# there is one; these few stand for it elsewhere.
WIDGET_HEADERS = {"QWidget", "QDialog", "QMessageBox", "QApplication", "QMainWindow", "QLabel",
                  "QPushButton", "QAbstractButton", "QLineEdit", "QComboBox", "QCheckBox"}
for folder in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
    WIDGET_HEADERS.update(n for n in os.listdir(folder) if re.fullmatch(r"Q[A-Z]\w*", n))


def widget_include(line):
    """The widget header or *_ui.h a line includes, if it does."""
    m = re.match(r'\s*#\s*include\s*[<"]([^>"]+)[>"]', line)
    if not m:
        return None
    name = m.group(1)
    if name.startswith("QtWidgets") or name in WIDGET_HEADERS or name.endswith("_ui.h") or name == MESSAGE_HELPER:
        return name
    return None


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "features" and len(parts) > 2:
        return "features/" + parts[1]
    return parts[0]


def rank_of(folder):
    return RANK.get(folder.split("/")[0])


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    problems = []
    edges = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = folder_of(rel)
            if rank_of(here) is None:
                problems.append(f"{rel}: folder '{here}' is not a known layer")
                continue
            # The message helper's own unit in platform/ is the interface itself.
            plain = (here in NO_WIDGETS and not re.search(r"_ui\.(h|cpp)$", name)
                     and not (here == "platform" and name.startswith("message")))
            with open(full, encoding="utf-8") as f:
                for lineno, line in enumerate(f, 1):
                    if plain and (bad := widget_include(line)):
                        problems.append(f"{rel}:{lineno}: {here} includes {bad}, which belongs to the features")
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not m or "/" not in m.group(1):
                        continue
                    there = folder_of(m.group(1))
                    if rank_of(there) is None or there == here:
                        continue
                    if rank_of(there) > rank_of(here):
                        problems.append(f"{rel}:{lineno}: {here} includes {m.group(1)} from the layer above ({there})")
                    edges.setdefault(here, set()).add(there)
    # Circles between folders of the same layer (the features).
    def reach(a, b, seen):
        for n in edges.get(a, ()):
            if n == b:
                return True
            if n not in seen:
                seen.add(n)
                if reach(n, b, seen):
                    return True
        return False
    for a in sorted(edges):
        for b in sorted(edges[a]):
            if a < b and rank_of(a) == rank_of(b) and reach(b, a, set()):
                problems.append(f"circle: {a} and {b} include each other")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
