#!/usr/bin/env python3
"""The manual's checker finds what it is there to find: pages that load from
outside or point at nothing, and pictures older than what they show."""
import hashlib
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_manual  # noqa: E402


def write(path, text, mode="w"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        f.write(text)


# Picture headers of a stated size: all the checker reads of a picture.
def png(w, h):
    return b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR" + struct.pack(">II", w, h) + b"\x08\x06\x00\x00\x00"


def gif(w, h):
    return b"GIF89a" + struct.pack("<HH", w, h) + b"\x00" * 8


def jpeg(w, h):
    app0 = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\x00" + b"\x00" * 9
    return b"\xff\xd8" + app0 + b"\xff\xc0" + struct.pack(">HBHH", 17, 8, h, w) + b"\x03" + b"\x00" * 9


def page(body):
    return f'<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"></head><body>{body}</body></html>'


class PagesTest(unittest.TestCase):
    # (case, page body, extra files, fragment a problem line must hold or None for no problem about the page)
    CASES = [
        ("remote picture", '<img src="https://cdn.example.com/a.png">', {}, "loads https://cdn.example.com/a.png from outside"),
        ("protocol-relative script", '<script src="//cdn.example.com/a.js"></script>', {}, "loads //cdn.example.com/a.js from outside"),
        ("web font stylesheet", '<link rel="stylesheet" href="http://fonts.example.com/css">', {}, "from outside"),
        ("remote picture in srcset", '<img src="a.png" srcset="a.png 1x, https://x.example.com/b.png 2x">', {"a.png": ""}, "https://x.example.com/b.png from outside"),
        ("background from a style attribute", '<div style="background:url(https://x.example.com/bg.jpg)"></div>', {}, "style attribute loads https://x.example.com/bg.jpg"),
        ("missing local picture", '<img src="图片/gone.png">', {}, "图片/gone.png does not exist"),
        ("link to a missing page", '<a href="nowhere.html">x</a>', {}, "nowhere.html does not exist"),
        ("anchor the target lacks", '<a href="other.html#keys">x</a>', {"other.html": page('<h2 id="mouse">m</h2>')}, "names an anchor the page does not have"),
        ("anchor on the same page", '<a href="#top">x</a>', {}, "#top names an anchor"),
        ("a link climbing out of the folder", '<a href="../outside.html">x</a>', {"../outside.html": page("")}, "lies outside the manual's folder"),
        ("plain link out", '<a href="https://example.org/">site</a>', {}, None),
        ("existing anchor", '<a href="other.html#keys">x</a>', {"other.html": page('<h2 id="keys">k</h2>')}, None),
        ("percent-encoded local picture", '<img src="%E5%9B%BE%E7%89%87/a.png">', {"图片/a.png": ""}, None),
        ("inline picture", '<img src="data:image/png;base64,iVBORw0KGgo=">', {}, None),
        ("stated size of a PNG differs", '<img src="a.png" width="800" height="560">', {"a.png": png(487, 503)}, "a.png is 487x503, the page says 800x560"),
        ("stated size of a JPEG differs", '<img src="s.jpg" width="960" height="540">', {"s.jpg": jpeg(800, 450)}, "s.jpg is 800x450, the page says 960x540"),
        ("stated size of a GIF differs", '<img src="m.gif" width="640" height="360">', {"m.gif": gif(480, 270)}, "m.gif is 480x270"),
        ("stated sizes that hold", '<img src="a.png" width="487" height="503"><img src="s.jpg" width="800" height="450">',
         {"a.png": png(487, 503), "s.jpg": jpeg(800, 450)}, None),
    ]

    def run_case(self, body, extra):
        with tempfile.TemporaryDirectory() as tmp:
            manual = os.path.join(tmp, "手册")
            write(os.path.join(manual, "index.html"), page(body))
            for name, content in extra.items():
                write(os.path.normpath(os.path.join(manual, name)), content, "wb" if isinstance(content, bytes) else "w")
            problems = check_manual.check_pages(manual)
        # The little manual lacks the program's pages; those lines are not this case's business.
        return [p for p in problems if "the program opens it" not in p]

    def test_pages(self):
        for case, body, extra, expected in self.CASES:
            with self.subTest(case):
                problems = self.run_case(body, extra)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)

    def test_stylesheet_import_from_outside(self):
        with tempfile.TemporaryDirectory() as tmp:
            manual = os.path.join(tmp, "手册")
            write(os.path.join(manual, "index.html"), page('<link rel="stylesheet" href="style.css">'))
            write(os.path.join(manual, "style.css"), '@import "https://fonts.example.com/x.css";\nbody{}')
            problems = check_manual.check_pages(manual)
        self.assertIn("style.css: loads https://fonts.example.com/x.css from outside", problems)

    def test_anchor_the_program_opens(self):
        # A renamed heading id breaks F1's target: reported with the page and anchor.
        page_name, anchor = check_manual.PROGRAM_ANCHORS[0]
        with tempfile.TemporaryDirectory() as tmp:
            manual = os.path.join(tmp, "手册")
            for p, _ in check_manual.PROGRAM_ANCHORS:
                ids = "".join(f'<h2 id="{a}">x</h2>' for q, a in check_manual.PROGRAM_ANCHORS if q == p and a != anchor)
                write(os.path.join(manual, p), page(ids))
            problems = check_manual.check_pages(manual)
        self.assertEqual(problems, [f"{page_name}#{anchor}: missing (the program opens it)"])


class PicturesTest(unittest.TestCase):
    """A made-up source folder whose manifest was written when the pictures were made."""

    def setUp(self):
        self.src = self.make_source()

    def make_source(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src = tmp.name
        write(os.path.join(src, "tools/make_manual_pictures.cpp"), "// the tool\n")
        write(os.path.join(src, "src/features/stage/main_screen_ui.cpp"), "// the stage\n")
        write(os.path.join(src, "src/features/sound/sound_dialog_ui.cpp"), "// a dialog\n")
        write(os.path.join(src, check_manual.PICTURES, "stage-ready.jpg"), b"\xff\xd8 stage", "wb")
        write(os.path.join(src, check_manual.PICTURES, "dialog-sound.png"), b"\x89PNG sound", "wb")
        self.write_manifest(src, ["tools/make_manual_pictures.cpp", "src/features"])
        return src

    def sha(self, path):
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()

    def write_manifest(self, src, roots):
        lines = ["# made for the test"] + [f"root\t{r}" for r in roots]
        for r in roots:
            full = os.path.join(src, r)
            files = [full] if os.path.isfile(full) else [os.path.join(d, f) for d, _, fs in os.walk(full) for f in fs]
            lines += [f"input\t{self.sha(f)}\t{os.path.relpath(f, src)}" for f in sorted(files)]
        pictures = os.path.join(src, check_manual.PICTURES)
        lines += [f"picture\t{self.sha(os.path.join(pictures, n))}\t{n}" for n in sorted(os.listdir(pictures))]
        write(os.path.join(src, check_manual.MANIFEST), "\n".join(lines) + "\n")

    # (case, change after the pictures were made, fragment of the expected problem)
    CHANGES = [
        ("the tool changed", lambda s: write(os.path.join(s, "tools/make_manual_pictures.cpp"), "// new frames\n"),
         "stale: tools/make_manual_pictures.cpp changed"),
        ("a dialog changed", lambda s: write(os.path.join(s, "src/features/sound/sound_dialog_ui.cpp"), "// relabelled\n"),
         "stale: src/features/sound/sound_dialog_ui.cpp changed"),
        ("a new source file", lambda s: write(os.path.join(s, "src/features/stage/new_area_ui.cpp"), "//\n"),
         "stale: src/features/stage/new_area_ui.cpp is new"),
        ("a source file gone", lambda s: os.remove(os.path.join(s, "src/features/stage/main_screen_ui.cpp")),
         "stale: src/features/stage/main_screen_ui.cpp is gone"),
        ("a picture edited by hand", lambda s: write(os.path.join(s, check_manual.PICTURES, "dialog-sound.png"), b"\x89PNG retouched", "wb"),
         "picture dialog-sound.png differs"),
        ("a picture lost", lambda s: os.remove(os.path.join(s, check_manual.PICTURES, "stage-ready.jpg")),
         "picture stage-ready.jpg is missing"),
        ("a picture from elsewhere", lambda s: write(os.path.join(s, check_manual.PICTURES, "screenshot.png"), b"x", "wb"),
         "picture screenshot.png was not made by the tool"),
    ]

    def test_fresh_pictures_pass(self):
        # A change outside the inputs (the manual's text) leaves the pictures fresh.
        write(os.path.join(self.src, check_manual.MANUAL, "index.html"), page("new text"))
        self.assertEqual(check_manual.check_pictures(self.src), [])

    def test_changes_make_them_stale(self):
        for case, change, expected in self.CHANGES:
            with self.subTest(case):
                src = self.make_source()
                change(src)
                problems = check_manual.check_pictures(src)
                self.assertTrue(any(expected in p for p in problems), problems)
                self.assertIn(check_manual.REGENERATE, problems[-1])

    def test_missing_manifest(self):
        os.remove(os.path.join(self.src, check_manual.MANIFEST))
        problems = check_manual.check_pictures(self.src)
        self.assertEqual(len(problems), 1)
        self.assertIn("missing", problems[0])


if __name__ == "__main__":
    unittest.main()
