#!/usr/bin/env python3
"""Checks the offline manual in dist/Lotix_8x_res/手册.

  check_manual.py SOURCE --pages      every page loads nothing from outside, every local
                                      link, picture and anchor exists, and the anchors the
                                      program opens are there
  check_manual.py SOURCE --pictures   the pictures are the ones tools/make_manual_pictures
                                      made from the current inputs (tools/manual_pictures.txt)

Prints one line per problem and exits 1 when there is any.
"""
import hashlib
import html.parser
import os
import re
import struct
import sys
import urllib.parse

MANUAL = os.path.join("dist", "Lotix_8x_res", "手册")
PICTURES = os.path.join(MANUAL, "图片")
MANIFEST = os.path.join("tools", "manual_pictures.txt")
REGENERATE = "cmake --build build --target make_manual_pictures && build/tools/make_manual_pictures ."

# The places the program opens (F1, the help menu's items): they must stay.
PROGRAM_ANCHORS = [
    ("index.html", "quick-start"),
    ("index.html", "help-menu"),
    ("prepare.html", "participants"),
    ("prepare.html", "award-lists"),
    ("running.html", "keys"),
    ("screens.html", "edit-mode"),
    ("screens.html", "second-screen"),
    ("record.html", "verify"),
    ("data.html", "move"),
    ("demos.html", "annual-party"),
    ("demos.html", "random-groups"),
    ("demos.html", "game-pick"),
    ("demos.html", "edit-stage"),
]

# Attributes through which a page loads something (a plain <a href> only links).
LOADING = {
    "img": ["src", "srcset"], "script": ["src"], "iframe": ["src"], "frame": ["src"],
    "audio": ["src"], "video": ["src", "poster"], "source": ["src", "srcset"], "track": ["src"],
    "embed": ["src"], "object": ["data"], "input": ["src"], "image": ["href", "xlink:href"],
    "use": ["href", "xlink:href"],
}
CSS_URL = re.compile(r"""url\(\s*['"]?([^'")\s]+)['"]?\s*\)|@import\s+['"]([^'"]+)['"]""", re.I)


def is_outside(url):
    """Whether the address reaches beyond the manual's folder (another host)."""
    url = url.strip()
    return bool(re.match(r"^([a-z][a-z0-9+.-]*:|//)", url, re.I)) and not url.lower().startswith("data:")


class Page(html.parser.HTMLParser):
    """The loads, links and anchors of one page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.loads = []   # (what, url): fetched when the page is shown
        self.links = []   # url: followed when clicked
        self.ids = set()
        self.sized = []   # (src, width, height) of pictures whose size the page states
        self.in_style = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get("id"):
            self.ids.add(a["id"])
        if tag == "a" and a.get("name"):
            self.ids.add(a["name"])
        for attr in LOADING.get(tag, []):
            if a.get(attr):
                for url in (u.strip().split(" ")[0] for u in a[attr].split(",")) if attr == "srcset" else [a[attr]]:
                    self.loads.append((f"<{tag} {attr}>", url))
        if tag == "link" and a.get("href"):
            rel = (a.get("rel") or "").lower().split()
            if rel and all(r in ("alternate", "canonical", "author", "help", "license", "next", "prev", "search") for r in rel):
                self.links.append(a["href"])
            else:
                self.loads.append(("<link href>", a["href"]))
        if tag == "meta" and (a.get("http-equiv") or "").lower() == "refresh":
            m = re.search(r"url\s*=\s*(\S+)", a.get("content") or "", re.I)
            if m:
                self.loads.append(("<meta refresh>", m.group(1)))
        if tag in ("a", "area") and a.get("href"):
            self.links.append(a["href"])
        if a.get("style"):
            self.loads.extend(("style attribute", u) for u in css_urls(a["style"]))
        if tag == "img" and a.get("src") and a.get("width") and a.get("height"):
            self.sized.append((a["src"], a["width"], a["height"]))
        if tag == "style":
            self.in_style = True

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.loads.extend(("<style>", u) for u in css_urls(data))


def css_urls(text):
    return [m.group(1) or m.group(2) for m in CSS_URL.finditer(text)]


def read_page(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    return page


def image_size(path):
    """(width, height) of a PNG, GIF or JPEG file, or None."""
    with open(path, "rb") as f:
        head = f.read(32)
        if head.startswith(b"\x89PNG\r\n\x1a\n"):
            return struct.unpack(">II", head[16:24])
        if head[:6] in (b"GIF87a", b"GIF89a"):
            return struct.unpack("<HH", head[6:10])
        if head.startswith(b"\xff\xd8"):
            f.seek(2)
            while True:
                marker = f.read(4)
                if len(marker) < 4 or marker[0] != 0xFF:
                    return None
                kind, length = marker[1], struct.unpack(">H", marker[2:])[0]
                if 0xC0 <= kind <= 0xCF and kind not in (0xC4, 0xC8, 0xCC):
                    height, width = struct.unpack(">HH", f.read(5)[1:])
                    return width, height
                f.seek(length - 2, 1)
    return None


def local_target(base_dir, url):
    """(file, fragment) a local address points at, from the folder of the page."""
    parts = urllib.parse.urlsplit(url)
    target = urllib.parse.unquote(parts.path)
    file = os.path.normpath(os.path.join(base_dir, target)) if target else None
    return file, urllib.parse.unquote(parts.fragment)


def check_pages(manual):
    problems = []
    pages = sorted(f for f in os.listdir(manual) if f.endswith(".html"))
    if "index.html" not in pages:
        problems.append("index.html: missing")
    parsed = {p: read_page(os.path.join(manual, p)) for p in pages}
    root = os.path.realpath(manual)

    def check_target(where, url):
        file, fragment = local_target(manual, url)
        if file is None:
            file = os.path.join(manual, where)
        if not os.path.realpath(file).startswith(root + os.sep) and os.path.realpath(file) != root:
            problems.append(f"{where}: {url} lies outside the manual's folder")
            return
        if not os.path.isfile(file):
            problems.append(f"{where}: {url} does not exist")
            return
        if fragment and file.endswith(".html"):
            same_folder = os.path.dirname(file) == os.path.normpath(manual)
            ids = parsed[os.path.basename(file)].ids if same_folder and os.path.basename(file) in parsed \
                else read_page(file).ids
            if fragment not in ids:
                problems.append(f"{where}: {url} names an anchor the page does not have")

    for name, page in parsed.items():
        for what, url in page.loads:
            if url.strip().lower().startswith("data:"):
                continue  # carried in the page itself
            if is_outside(url):
                problems.append(f"{name}: {what} loads {url} from outside")
            else:
                check_target(name, url)
        for url in page.links:
            if is_outside(url):
                continue  # a plain link out is fine; reading never needs it
            check_target(name, url)
        # A stated size that differs from the picture squeezes it until it has loaded.
        for src, width, height in page.sized:
            file, _ = local_target(manual, src)
            if file and not is_outside(src) and os.path.isfile(file):
                actual = image_size(file)
                if actual and (str(actual[0]), str(actual[1])) != (width, height):
                    problems.append(f"{name}: {src} is {actual[0]}x{actual[1]}, the page says {width}x{height}")
    for css in sorted(f for f in os.listdir(manual) if f.endswith(".css")):
        with open(os.path.join(manual, css), encoding="utf-8") as f:
            for url in css_urls(f.read()):
                if is_outside(url):
                    problems.append(f"{css}: loads {url} from outside")
                else:
                    check_target(css, url)
    for page, anchor in PROGRAM_ANCHORS:
        if page not in parsed:
            problems.append(f"{page}: missing (the program opens it)")
        elif anchor not in parsed[page].ids:
            problems.append(f"{page}#{anchor}: missing (the program opens it)")
    return problems


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def read_manifest(path):
    roots, inputs, pictures = [], {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, *rest = line.split("\t")
            if kind == "root":
                roots.append(rest[0])
            elif kind == "input":
                inputs[rest[1]] = rest[0]
            elif kind == "picture":
                pictures[rest[1]] = rest[0]
            else:
                raise ValueError(f"{path}: unknown line {line!r}")
    return roots, inputs, pictures


def current_inputs(source, roots):
    found = {}
    for root in roots:
        path = os.path.join(source, root)
        if os.path.isfile(path):
            found[root] = digest(path)
            continue
        for folder, _, files in os.walk(path):
            for f in files:
                full = os.path.join(folder, f)
                found[os.path.relpath(full, source).replace(os.sep, "/")] = digest(full)
    return found


def check_pictures(source):
    manifest = os.path.join(source, MANIFEST)
    if not os.path.isfile(manifest):
        return [f"{MANIFEST}: missing; make the pictures: {REGENERATE}"]
    roots, recorded, pictures = read_manifest(manifest)
    problems = []
    now = current_inputs(source, roots)
    for path in sorted(set(recorded) | set(now)):
        if path not in now:
            problems.append(f"stale: {path} is gone since the pictures were made")
        elif path not in recorded:
            problems.append(f"stale: {path} is new since the pictures were made")
        elif now[path] != recorded[path]:
            problems.append(f"stale: {path} changed since the pictures were made")
    folder = os.path.join(source, PICTURES)
    present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    for name in sorted(present | set(pictures)):
        if name not in present:
            problems.append(f"picture {name} is missing")
        elif name not in pictures:
            problems.append(f"picture {name} was not made by the tool")
        elif digest(os.path.join(folder, name)) != pictures[name]:
            problems.append(f"picture {name} differs from the one the tool made")
    if problems:
        problems.append(f"make the pictures again: {REGENERATE}")
    return problems


def main(argv):
    if len(argv) != 3 or argv[2] not in ("--pages", "--pictures"):
        print(__doc__, file=sys.stderr)
        return 2
    source = argv[1]
    problems = check_pages(os.path.join(source, MANUAL)) if argv[2] == "--pages" else check_pictures(source)
    for p in problems:
        print(p)
    print("manual:", "OK" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
