#!/usr/bin/env python3
"""Reads a Lotix program folder the way an auditor would, with nothing but
Python's standard library and the documented file formats, and lists every
broken invariant:

  - every .lx8 file (and a temporary twin left beside it) is a complete
    envelope: payload, MD5 of the payload, and the tag where the file has one;
  - the core data file's draw state adds up: no winner repeats, and pool,
    winners and abandoned make up the participants (a withdrawn winner is back
    in the pool, so it is counted there);
  - every photo in the photo folder decodes whole (a leftover temporary
    twin, "<photo>t", is no photo and is left alone), and every photo the
    participant list names is there;
  - a settings file holds, at the offsets a save announced, either all the
    new values or all the old ones (settings_problem, for the harness).

    lx_check.py PROGRAM_FOLDER      prints the problems, exits 1 when there are any
"""

import hashlib
import json
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import verify_draw_record as vdr  # noqa: E402  (its core reader and entry layout)

DATA = "Lotix_8x_data"
CORE = os.path.join(DATA, "核心", "核心数据.lx8")
TAG = b"mhr\0"
# Files without the tag; every other .lx8 carries it.
UNTAGGED = {"打印.lx8", "防误按.lx8", "窗口投影.lx8", "抽奖种子.lx8", "记录指纹.lx8"}
PHOTO_SUFFIXES = (".jpg", ".jpeg", ".png")
PHOTOS = os.path.join(DATA, "核心", "照片")
TWIN_SUFFIX = "t"  # a save writes "<name>t" and renames it over "<name>"
PHOTO_FILE_AT, PHOTO_FILE_BYTES = 196, 192  # in an entry of the list


def envelope_problem(path):
    """None when the file is a complete envelope, else what is wrong."""
    with open(path, "rb") as f:
        data = f.read()
    name = os.path.basename(path)
    if name.endswith("t"):
        name = name[:-1]
    if name in UNTAGGED:
        if len(data) < 16 or hashlib.md5(data[:-16]).digest() != data[-16:]:
            return "digest does not match (untagged envelope)"
        return None
    if len(data) < 20 or data[-4:] != TAG:
        return "no tag at the end"
    if hashlib.md5(data[:-20]).digest() != data[-20:-4]:
        return "digest does not match"
    return None


def read_core_state(path):
    """The parts of the core data file the invariants speak of."""
    with open(path, "rb") as f:
        data = f.read()
    r = vdr.Reader(data[:-20])
    r.take(284)
    participants = r.entries(r.u32())
    bad_awards = []
    for _ in range(r.u32()):
        raw = r.take(96 + 4 + 4 + 96 + 128 + 4 + 4)
        quota, per_draw = struct.unpack_from("<ii", raw, 96)
        if not (1 <= quota and 1 <= per_draw <= quota):
            bad_awards.append("an award with %d places and %d per press" % (quota, per_draw))
        for _ in range(3):
            r.entries(r.i32())
        r.take(8)
    current = r.i32()
    r.take(4 + 500 * vdr.ENTRY + 2000 + 2000)
    pool = r.entries(r.u32())
    winners, abandoned, withdrawn = r.award_list(), r.award_list(), r.award_list()
    return {"current": current, "participants": participants, "pool": pool, "bad_awards": bad_awards,
            "winners": winners, "abandoned": abandoned, "withdrawn": withdrawn}


def flat(nodes):
    return [text for _, texts in nodes for text in texts]


def state_problems(state):
    problems = ["core data file not whole: %s" % a for a in state.get("bad_awards", [])]
    won, gave_up = flat(state["winners"]), flat(state["abandoned"])
    taken = won + gave_up
    seen = set()
    for text in taken:
        if text in seen:
            problems.append("winner repeats: %r" % text)
        seen.add(text)
    if state["current"] < 0:
        return problems  # no event: pool and results are empty or left over
    in_pool = set(state["pool"])
    for text in taken:
        if text in in_pool:
            problems.append("a winner is still in the pool: %r" % text)
    if len(state["pool"]) != len(in_pool):
        problems.append("the pool holds someone twice")
    everyone = sorted(state["participants"])
    if sorted(state["pool"] + taken) != everyone:
        problems.append("pool %d + winners %d + abandoned %d do not make up the %d participants"
                        % (len(state["pool"]), len(won), len(gave_up), len(everyone)))
    return problems


def png_problem(data):
    """None when every chunk is there with its CRC and the image data inflates."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return "not a PNG"
    at, idat, seen_end = 8, b"", False
    while at + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            return "a PNG cut short"
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return "a PNG chunk with a wrong CRC"
        if kind == b"IDAT":
            idat += body
        at += 12 + length
        if kind == b"IEND":
            seen_end = True
            break
    if not seen_end:
        return "a PNG cut short"
    try:
        inflater = zlib.decompressobj()
        inflater.decompress(idat)
        if not inflater.eof:
            return "a PNG whose image data stops short"
    except zlib.error:
        return "a PNG whose image data does not inflate"
    return None


def jpeg_problem(data):
    """None when the markers run from start of image through the scan to its end."""
    if not data.startswith(b"\xff\xd8"):
        return "not a JPEG"
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            return "a JPEG with a broken marker"
        marker = data[at + 1]
        if marker == 0xFF:
            at += 1
            continue
        if marker == 0xD9:
            return None
        if 0xD0 <= marker <= 0xD7 or marker == 0x01:
            at += 2
            continue
        (length,) = struct.unpack(">H", data[at + 2:at + 4])
        if at + 2 + length > len(data):
            return "a JPEG cut short"
        at += 2 + length
        if marker == 0xDA:
            # Entropy-coded data up to the end-of-image marker, which must be the end.
            end = data.rfind(b"\xff\xd9")
            if end < at or data[end + 2:].strip(b"\0"):
                return "a JPEG cut short"
            return None
    return "a JPEG cut short"


def photo_problem(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data:
        return "an empty photo"
    if data.startswith(b"\x89PNG"):
        why = png_problem(data)
    else:
        why = jpeg_problem(data)
    return why


def listed_photos(core_file):
    """The photo file names the participant list of the core data file holds."""
    with open(core_file, "rb") as f:
        data = f.read()
    r = vdr.Reader(data[:-20])
    r.take(284)
    names = []
    for _ in range(r.u32()):
        raw = r.take(vdr.ENTRY)[PHOTO_FILE_AT:PHOTO_FILE_AT + PHOTO_FILE_BYTES]
        end = 0
        while end < PHOTO_FILE_BYTES - 2 and raw[end:end + 2] != b"\0\0":
            end += 2
        if end:
            names.append(raw[:end].decode("utf-16-le", "replace"))
    return names


def settings_payload(path):
    """The payload of a whole settings file, or None (absent or damaged)."""
    if not os.path.isfile(path) or envelope_problem(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return data[:-16] if os.path.basename(path) in UNTAGGED else data[:-20]


def payload_values(payload, offsets):
    if payload is None:
        return None
    return {off: struct.unpack_from("<i", payload, off)[0] for off in offsets if off + 4 <= len(payload)}


def settings_problem(path, new, old):
    """A settings save announced the values new ({offset: value}); old holds
    the values before it (None: the file was not there). None when the file
    holds all of new or all of old."""
    now = payload_values(settings_payload(path), new)
    if now == new:
        return None
    if old is None and not os.path.exists(path):
        return None
    if old is not None and now == {off: old.get(off) for off in new}:
        return None
    return "%s: neither the old %s nor the new %s, but %s" % (
        os.path.basename(path), old, new, now)


def core_path(folder):
    """The core data file a start would load: the file, else its twin."""
    main = os.path.join(folder, CORE)
    if os.path.isfile(main):
        return main
    twin = main + "t"
    return twin if os.path.isfile(twin) else None


def check(folder, allow_partial_first_twin=False):
    """Problems (a list of strings) and the core state (or None)."""
    problems = []
    data = os.path.join(folder, DATA)
    for root, _dirs, files in os.walk(data):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            if name.endswith(".lx8"):
                why = envelope_problem(path)
                if why:
                    problems.append("%s: %s" % (rel, why))
            elif name.endswith(".lx8t") and not os.path.exists(path[:-1]):
                # A twin alone is what a start loads. Cut short it can only be
                # a file's very first save (the old state: no file), which a
                # start reports and ignores; the core file's is checked by
                # the caller against what it saved before.
                why = envelope_problem(path)
                if why and name == "核心数据.lx8t" and not allow_partial_first_twin:
                    problems.append("%s (alone): %s" % (rel, why))
            elif os.path.dirname(rel) == PHOTOS:
                # A temporary twin is never a photo; every other file here is one.
                if not name.endswith(".lx" + TWIN_SUFFIX):
                    why = photo_problem(path)
                    if why:
                        problems.append("%s: %s" % (rel, why))
            elif name.lower().endswith(PHOTO_SUFFIXES) and ("照片" in rel or "photo" in rel.lower()):
                why = photo_problem(path)
                if why:
                    problems.append("%s: %s" % (rel, why))
    state = None
    core = core_path(folder)
    if core and envelope_problem(core) is None:
        try:
            state = read_core_state(core)
        except vdr.Failure as failure:
            problems.append("%s: %s" % (CORE, failure))
        else:
            problems += state_problems(state)
            photos = os.path.join(folder, PHOTOS)
            for photo in listed_photos(core):
                if not os.path.isfile(os.path.join(photos, photo)):
                    problems.append("%s: a listed photo is missing" % os.path.join(PHOTOS, photo))
    return problems, state


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    problems, state = check(argv[1])
    for p in problems:
        print(p)
    if state is not None:
        print(json.dumps({"pool": len(state["pool"]), "winners": len(flat(state["winners"])),
                          "abandoned": len(flat(state["abandoned"]))}, ensure_ascii=False))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
