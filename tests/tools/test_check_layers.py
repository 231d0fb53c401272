#!/usr/bin/env python3
"""tools/check_layers.py on a tiny source tree: the tree as it is passes, and
each include planted in it passes or fails as the layers say."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
TREE = os.path.join(HERE, "layers", "src")

# (file in the tree, line added to it, fails, what the report names)
PLANTS = [
    ("files/error.h", "#include <QWidget>", True, "files/error.h:7: files includes QWidget"),
    ("model/record.h", "#include <QtWidgets/QLabel>", True, "model includes QtWidgets/QLabel"),
    ("engine/session.h", "#include <QMessageBox>", True, "engine includes QMessageBox"),
    ("engine/session.h", '#include "platform/messages.h"', True, "engine includes platform/messages.h"),
    ("engine/session.h", '#include "platform/window_ui.h"', True, "engine includes platform/window_ui.h"),
    ("platform/clock.cpp", "#include <QDialog>", True, "platform includes QDialog"),
    ("files/error.h", '#include "model/record.h"', True, "from the layer above (model)"),
    ("media/picture.h", "#include <QLabel>", True, "media includes QLabel"),
    ("features/stage/words.cpp", '#include "features/lists/list.h"', True,
     "feature features/stage includes features/lists/list.h from feature features/lists"),
    # Allowed: widget code, the features, includes pointing down.
    ("platform/window_ui.h", "#include <QMessageBox>", False, ""),
    ("features/lists/list.h", "#include <QMessageBox>", False, ""),
    ("features/lists/list.h", '#include "platform/messages.h"', False, ""),
    ("engine/session.h", '#include "files/error.h"', False, ""),
    ("engine/session.h", "#include <QImage>", False, ""),
]


def run(tree):
    return subprocess.run([sys.executable, CHECKER, tree], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_tree_as_it_is_passes(self):
        result = run(TREE)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")

    def test_planted_includes(self):
        for path, line, fails, named in PLANTS:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as work:
                tree = os.path.join(work, "src")
                shutil.copytree(TREE, tree)
                target = os.path.join(tree, path)
                with open(target, "a", encoding="utf-8") as f:
                    f.write(line + "\n")
                result = run(tree)
                self.assertEqual(result.returncode, 1 if fails else 0, result.stdout)
                if fails:
                    self.assertIn(named, result.stdout)
                else:
                    self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
