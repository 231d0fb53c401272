#!/usr/bin/env python3
"""Checks that includes under src/ point down the layer stack.

platform < files < model < media < engine < features/output < features/rendering < features/kit
< the features < shell. A folder may include itself and anything below it.
The features (every folder under features/ but output, rendering and kit) are apart
from each other: none includes another. The layers below the features
(files, model, media, engine, and the platform's files not named *_ui)
include no widget header, no *_ui.h and not the message helper (but its own
unit in platform/): they return typed results and the features word them.
Prints every offending include and exits 1 when there is one.
"""
import glob
import os
import re
import sys

RANK = {"platform": 0, "files": 1, "model": 2, "media": 3, "engine": 4,
        "features/output": 5, "features/rendering": 6, "features/kit": 7, "features": 8, "shell": 9, "launcher": 9}
FEATURES = RANK["features"]

# Where no widget and no message may be included.
NO_WIDGETS = {"platform", "files", "model", "media", "engine"}
MESSAGE_HELPER = "platform/messages.h"
# The Qt Widgets module's class headers, read from the installed module when
# there is one; these few stand for it elsewhere.
WIDGET_HEADERS = {"QWidget", "QDialog", "QMessageBox", "QApplication", "QMainWindow", "QLabel",
                  "QPushButton", "QAbstractButton", "QLineEdit", "QComboBox", "QCheckBox"}
for qt_widgets in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
    WIDGET_HEADERS.update(n for n in os.listdir(qt_widgets) if re.fullmatch(r"Q[A-Z]\w*", n))


def widget_include(line):
    """The widget header, *_ui.h or message helper a line includes, if it does."""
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
