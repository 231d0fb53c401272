#!/usr/bin/env python3
"""Checks a Lotix draw record with nothing but Python's standard library.

    verify_draw_record.py RECORD [--core 核心数据.lx8] [--export 全部奖项.txt|全部奖项.xlsx]

Checks that every line links to the one before it (SHA-256), that the seed
revealed at the end matches the commitment made at the start, that every
stop's batch is the one the seed gives for that stop and that pool, and,
when given, that the winners in the core data file or in the results export
are exactly those of the record. Prints the verdict and the first
discrepancy; exits 0 when everything holds, 1 otherwise, 2 on bad usage.
The format is described in docs/draw-record.md.
"""

import hashlib
import hmac
import json
import re
import struct
import sys
import zipfile
import xml.etree.ElementTree as ET

ZERO_HASH = "0" * 64
HEX64 = re.compile(r"^[0-9a-f]{64}$")
FINGERPRINT_LABEL = "抽奖记录指纹"
CANCELLABLE = ("stop", "takeback", "list", "awards")


class Failure(Exception):
    def __init__(self, kind, entry, problem):
        super().__init__(problem)
        self.kind, self.entry, self.problem = kind, entry, problem

    def __str__(self):
        if self.entry is None:
            return "[%s] %s" % (self.kind, self.problem)
        return "[%s] entry %d: %s" % (self.kind, self.entry, self.problem)


# --- the generator ------------------------------------------------------------

def stop_words(seed, stop):
    """HMAC-SHA256(seed, stop || block) for block 0, 1, ..., as big-endian u32 words."""
    block = 0
    while True:
        digest = hmac.new(seed, struct.pack(">II", stop, block), hashlib.sha256).digest()
        for i in range(0, 32, 4):
            yield struct.unpack(">I", digest[i:i + 4])[0]
        block += 1


def below(words, bound):
    limit = 2 ** 32 - (2 ** 32 % bound)
    while True:
        word = next(words)
        if word < limit:
            return word % bound


def derived_picks(seed, stop, n, count):
    """Partial Fisher-Yates over positions 0..n-1; the chosen positions in batch order."""
    words = stop_words(seed, stop)
    positions = list(range(n))
    picks = []
    for i in range(min(n, count)):
        j = i + below(words, n - i)
        positions[i], positions[j] = positions[j], positions[i]
        picks.append(positions[i])
    return picks


_ENCODED = {}


def list_digest(texts):
    """SHA-256 over each text as UTF-16LE followed by two zero bytes."""
    def encoded(t):
        b = _ENCODED.get(t)
        if b is None:
            b = _ENCODED[t] = t.encode("utf-16-le") + b"\0\0"
        return b
    return hashlib.sha256(b"".join(encoded(t) for t in texts)).hexdigest()


def fingerprint(digest):
    hexed = digest[:16].hex()
    return "-".join(hexed[i:i + 4] for i in range(0, 32, 4))


# --- the replay ---------------------------------------------------------------

class State:
    def __init__(self):
        self.list, self.in_list, self.out = [], set(), set()
        self.winners, self.abandoned = {}, {}  # award -> texts, in order of first appearance
        self.awards = {}  # name -> (quota, per_draw)
        self.stops = 0

    def pool(self):
        return [t for t in self.list if t not in self.out]

    def copy(self):
        c = State()
        c.list, c.in_list, c.out = list(self.list), set(self.in_list), set(self.out)
        c.winners = {k: list(v) for k, v in self.winners.items()}
        c.abandoned = {k: list(v) for k, v in self.abandoned.items()}
        c.awards, c.stops = dict(self.awards), self.stops
        return c


def field(entry, i, key, kind):
    value = entry.get(key)
    ok = isinstance(value, str) if kind is str else (
        isinstance(value, int) and not isinstance(value, bool) if kind is int else
        isinstance(value, list) and all(isinstance(v, str) for v in value))
    if not ok:
        raise Failure("format", i, "%s missing or of the wrong type" % key)
    return value


def read_awards(entry, i):
    awards = entry.get("awards")
    if not isinstance(awards, list):
        raise Failure("format", i, "awards missing")
    out = {}
    for a in awards:
        if not isinstance(a, dict):
            raise Failure("format", i, "awards missing")
        out[field(a, i, "name", str)] = (field(a, i, "quota", int), field(a, i, "per_draw", int))
    return out


def read_pairs(entry, i, key):
    items = entry.get(key)
    if not isinstance(items, list) or not all(isinstance(x, dict) for x in items):
        raise Failure("format", i, "withdraw or abandon missing")
    return [(field(x, i, "award", str), field(x, i, "text", str)) for x in items]


def verify_record(data, pin="", after_entry=None):
    """Returns (state, ended, fingerprint, pinned state or None, pin found, entries).

    after_entry(i, state), when given, is called after each entry with the state it leaves.
    """
    if not data:
        raise Failure("format", None, "the record is empty")
    lines = data.split(b"\n")
    torn = lines[-1] != b""
    if not torn:
        lines.pop()
    entries, types, fingerprints = [], [], []
    prev, digest = ZERO_HASH, b""
    for i, line in enumerate(lines):
        if torn and i == len(lines) - 1:
            raise Failure("format", i, "the line is cut short (no line end)")
        try:
            entry = json.loads(line.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            entry = None
        if not isinstance(entry, dict):
            raise Failure("format", i, "not a JSON object")
        seq, link, kind = entry.get("seq"), entry.get("prev"), entry.get("type")
        if not isinstance(seq, int) or isinstance(seq, bool) or not isinstance(link, str) or not isinstance(kind, str):
            raise Failure("format", i, "seq, prev or type missing")
        if seq != i:
            raise Failure("chain", i, "seq is %d, expected %d: an entry is missing or out of place" % (seq, i))
        if link != prev:
            raise Failure("chain", i, "prev does not match the hash of entry %d: the record was changed" % (i - 1))
        digest = hashlib.sha256(line).digest()
        prev = digest.hex()
        entries.append(entry)
        types.append(kind)
        fingerprints.append(fingerprint(digest))
    n = len(entries)

    if types[0] != "start":
        raise Failure("format", 0, "the first entry is not a start entry")
    if entries[0].get("version") != 1:
        raise Failure("format", 0, "unknown record version")
    commitment = entries[0].get("commitment")
    if not isinstance(commitment, str) or not HEX64.match(commitment):
        raise Failure("format", 0, "no seed commitment")

    seed = None
    for i, kind in enumerate(types):
        if kind != "end":
            continue
        if i != n - 1:
            raise Failure("format", i + 1, "an entry after the end entry")
        hexed = entries[i].get("seed")
        if not isinstance(hexed, str) or not HEX64.match(hexed):
            raise Failure("format", i, "the end entry reveals no seed")
        # No line follows the end to guard it, so it may hold nothing that is not checked.
        if len(entries[i]) != 4:
            raise Failure("format", i, "the end entry holds more than seq, prev, type and seed")
        seed = bytes.fromhex(hexed)
        if hashlib.sha256(seed).hexdigest() != commitment:
            raise Failure("seed", i, "the revealed seed does not match the commitment of the start entry")

    state, pinned = State(), None
    for i, entry in enumerate(entries):
        kind = types[i]
        voided = i + 1 < n and types[i + 1] == "void"
        if kind == "start":
            if i != 0:
                raise Failure("format", i, "a second start entry")
            state.list = field(entry, i, "list", list)
            count = field(entry, i, "list_count", int)
            digest_text = field(entry, i, "list_digest", str)
            state.awards = read_awards(entry, i)
            state.in_list = set(state.list)
            if len(state.in_list) != len(state.list):
                raise Failure("replay", i, "the list holds a participant twice")
            if count != len(state.list) or digest_text != list_digest(state.list):
                raise Failure("replay", i, "list_count or list_digest does not match the list")
        elif kind == "stop":
            stop = field(entry, i, "stop", int)
            award = field(entry, i, "award", str)
            pool_size = field(entry, i, "pool_size", int)
            digest_text = field(entry, i, "pool_digest", str)
            batch = field(entry, i, "batch", list)
            if stop != state.stops + 1:
                raise Failure("replay", i, "stop number %d, expected %d" % (stop, state.stops + 1))
            if award not in state.awards:
                raise Failure("replay", i, 'award "%s" is not in the award list' % award)
            pool = state.pool()
            if pool_size != len(pool):
                raise Failure("replay", i, "pool_size %d, the replay gives %d" % (pool_size, len(pool)))
            if digest_text != list_digest(pool):
                raise Failure("replay", i, "pool_digest does not match the replayed pool")
            quota, per_draw = state.awards[award]
            already = len(state.winners.get(award, []))
            if not batch or len(batch) > per_draw or len(batch) > len(pool) or already + len(batch) > quota:
                raise Failure("replay", i, "a batch of %d is outside the award's rules" % len(batch))
            if seed is not None:
                for s, p in enumerate(derived_picks(seed, stop, len(pool), len(batch))):
                    if pool[p] != batch[s]:
                        raise Failure("batch", i, 'stop %d, slot %d has "%s", the seed gives "%s"'
                                      % (stop, s + 1, batch[s], pool[p]))
            else:
                in_pool = set(pool)
                for t in batch:
                    if t not in in_pool:
                        raise Failure("replay", i, '"%s" is not in the pool' % t)
                if len(set(batch)) != len(batch):
                    raise Failure("replay", i, "the batch names someone twice")
            if not voided:
                state.winners.setdefault(award, []).extend(batch)
                state.out.update(batch)
                state.stops += 1
        elif kind == "takeback":
            withdraw = read_pairs(entry, i, "withdraw")
            abandon = read_pairs(entry, i, "abandon")
            nxt = state.copy()
            for action, pairs in (("withdraw", withdraw), ("abandon", abandon)):
                for award, text in pairs:
                    won = nxt.winners.setdefault(award, [])
                    if text not in won:
                        raise Failure("replay", i, '"%s" is not a winner of "%s"' % (text, award))
                    won.remove(text)
                    if action == "withdraw":
                        nxt.out.discard(text)
                    else:
                        nxt.abandoned.setdefault(award, []).append(text)
            if not voided:
                state = nxt
        elif kind == "list":
            added = field(entry, i, "added", list)
            count = field(entry, i, "list_count", int)
            digest_text = field(entry, i, "list_digest", str)
            new_list, in_list = list(state.list), set(state.in_list)
            for t in added:
                if t in in_list:
                    raise Failure("replay", i, '"%s" is in the list already' % t)
                in_list.add(t)
                new_list.append(t)
            if count != len(new_list) or digest_text != list_digest(new_list):
                raise Failure("replay", i, "list_count or list_digest does not match the list")
            if not voided:
                state.list, state.in_list = new_list, in_list
        elif kind == "awards":
            awards = read_awards(entry, i)
            if not voided:
                state.awards = awards
        elif kind == "void":
            if types[i - 1] not in CANCELLABLE:
                raise Failure("format", i, "a void entry that cancels nothing")
        elif kind not in ("restart", "end"):
            raise Failure("format", i, 'unknown entry type "%s"' % kind)
        if pin and fingerprints[i] == pin:
            pinned = state.copy()
        if after_entry:
            after_entry(i, state)
    return state, seed is not None, fingerprints[-1], pinned, pin in fingerprints, n


# --- the core data file -------------------------------------------------------

ENTRY = 432


def entry_text(record):
    raw = record[:192]
    end = 0
    while end < 190 and raw[end:end + 2] != b"\0\0":
        end += 2
    return raw[:end].decode("utf-16-le", "replace")


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise Failure("core", None, "the core data file is cut short")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def entries(self, count):
        if count < 0 or count > 80000:
            raise Failure("core", None, "the core data file is damaged (a count out of range)")
        return [entry_text(self.take(ENTRY)) for _ in range(count)]

    def award_list(self):
        nodes = []
        for _ in range(self.u32()):
            name = entry_text(self.take(96) + b"\0" * (ENTRY - 96))
            nodes.append((name, self.entries(self.i32())))
        return nodes


def read_core(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20 or data[-4:-1] != b"mhr":
        raise Failure("core", None, "not a core data file (no tag)")
    payload = data[:-20]
    if hashlib.md5(payload).digest() != data[-20:-4]:
        raise Failure("core", None, "the core data file is damaged (its digest does not match)")
    r = Reader(payload)
    r.take(284)  # list settings
    r.entries(r.u32())  # participants
    for _ in range(r.u32()):  # awards
        r.take(96 + 4 + 4 + 96 + 128 + 4 + 4)
        for _ in range(3):
            r.entries(r.i32())
        r.take(8)
    current = r.i32()
    r.take(4 + 500 * ENTRY + 2000 + 2000)  # batch count, batch, slot marks
    pool = r.entries(r.u32())
    winners, abandoned = r.award_list(), r.award_list()
    return current, winners, abandoned, pool


# --- the results export -------------------------------------------------------

def normalized(s):
    return "".join(c for c in s if not c.isspace())


def same_name(exported, text):
    a, b = normalized(exported), normalized(text)
    if a == b:
        return True
    dot = exported.rfind(".")
    return dot > 0 and normalized(exported[:dot]) == b


def read_export(path):
    """[(award, names)] and the fingerprint printed in it ("" when none)."""
    winners, found = [], ""

    def node(award):
        for name, names in winners:
            if name == award:
                return names
        winners.append((award, []))
        return winners[-1][1]

    if path.lower().endswith(".xlsx"):
        ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
        with zipfile.ZipFile(path) as z:
            shared = []
            if "xl/sharedStrings.xml" in z.namelist():
                for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
                    shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
            sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        for row in sheet.iter("{%s}row" % ns["m"]):
            if row.get("r") == "1":
                continue
            award, name = "", ""
            for c in row.findall("m:c", ns):
                column = 0
                for ch in re.match(r"[A-Z]+", c.get("r")).group(0):
                    column = column * 26 + ord(ch) - 64
                column -= 1
                v = c.find("m:v", ns)
                if c.get("t") == "s" and v is not None:
                    value = shared[int(v.text)]
                elif c.get("t") == "inlineStr":
                    value = "".join(t.text or "" for t in c.iter("{%s}t" % ns["m"]))
                elif v is not None:
                    value = v.text or ""
                else:
                    continue
                if column == 0:
                    award = value
                elif column == 1 and award == FINGERPRINT_LABEL:
                    name = value
                elif column >= 3:
                    name += value
            if award == FINGERPRINT_LABEL:
                found = name.strip()
            elif award:
                node(award).append(name)
        return winners, found

    with open(path, "rb") as f:
        data = f.read()
    text = data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("utf-8")
    lines = text.split("\r\n")
    header = re.compile(r"^(.+)： (\d+)名(，.*)?$")
    separator = "-" * 64
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith(FINGERPRINT_LABEL + "： "):
            found = line[len(FINGERPRINT_LABEL) + 2:].strip()
            i += 1
            continue
        m = header.match(line)
        if m:
            j = i + 1
            while j < len(lines) and lines[j] != separator and j < i + 3:
                j += 1
            if j < len(lines) and lines[j] == separator:
                count = int(m.group(2))
                names = node(m.group(1))
                names.extend(lines[j + 1:j + 1 + count])
                i = j + count
        i += 1
    return winners, found


def compare_nodes(what, other, theirs, ours, same):
    mine = dict(ours)
    for award, names in theirs:
        want = mine.get(award, [])
        for i in range(max(len(names), len(want))):
            if i >= len(names) or i >= len(want) or not same(names[i], want[i]):
                got = '"%s"' % names[i] if i < len(names) else "nobody"
                rec = '"%s"' % want[i] if i < len(want) else "nobody"
                return '%s of "%s", place %d: the %s has %s, the record %s' % (what, award, i + 1, other, got, rec)
    names_theirs = {a for a, _ in theirs}
    for award, names in ours:
        if award not in names_theirs:
            return '%s of "%s": the record has %d, the %s none' % (what, award, len(names), other)
    return ""


def compare_core(state, core):
    """The first difference between the replayed state and a core data file's running event ("" when none)."""
    _, winners, abandoned, pool = core
    p = (compare_nodes("winners", "core data file", winners, non_empty(state.winners), lambda a, b: a == b)
         or compare_nodes("abandoned", "core data file", abandoned, non_empty(state.abandoned), lambda a, b: a == b))
    if p:
        return p
    # Walked in place rather than built: this runs after every entry when a copy from during the event is looked for.
    pooled = len(state.list) - sum(1 for t in state.out if t in state.in_list)
    if len(pool) != pooled:
        return "the pool: the core data file has %d, the record %d" % (len(pool), pooled)
    place = 0
    for t in state.list:
        if t in state.out:
            continue
        if pool[place] != t:
            return 'the pool, place %d: the core data file has "%s", the record "%s"' % (place + 1, pool[place], t)
        place += 1
    return ""


def matched_point(entry, stops):
    """Where a copy of the core data file from during the event belongs in the record."""
    if stops == 0:
        return "entry %d (before the first stop)" % entry
    return "entry %d (stop %d)" % (entry, stops)


def non_empty(nodes):
    return [(a, list(t)) for a, t in (nodes.items() if isinstance(nodes, dict) else nodes) if t]


# --- the command --------------------------------------------------------------

USAGE = "usage: verify_draw_record.py RECORD [--core 核心数据.lx8] [--export 全部奖项.txt|.xlsx]\n"


def main(argv):
    record = core = export = None
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("--core", "--export") and i + 1 < len(argv):
            if a == "--core":
                core = argv[i + 1]
            else:
                export = argv[i + 1]
            i += 2
            continue
        if record is None and not a.startswith("--"):
            record = a
            i += 1
            continue
        sys.stdout.write(USAGE)
        return 2
    if record is None:
        sys.stdout.write(USAGE)
        return 2

    def verdict(ok, text):
        sys.stdout.write(("VERIFIED: " if ok else "NOT VERIFIED: ") + text + "\n")
        return 0 if ok else 1

    exported, pin = None, ""
    if export:
        try:
            exported, pin = read_export(export)
        except (OSError, ValueError, KeyError, zipfile.BadZipFile, ET.ParseError) as e:
            return verdict(False, "[export] cannot read %s: %s" % (export, e))
    # The core data file is read before the replay: a copy kept from during
    # the event (a backup before its end, say) is looked for at every entry.
    core_data, core_error, matches = None, None, []
    if core:
        try:
            core_data = read_core(core)
        except OSError as e:
            core_error = "[core] cannot read the core data file %s: %s" % (core, e)
        except Failure as failure:
            core_error = str(failure)
    running = None
    if core_data is not None and core_data[0] >= 0:
        running = (core_data[0], non_empty(core_data[1]), non_empty(core_data[2]), core_data[3])
    after_entry = None
    if running is not None:
        last = [False]

        def after_entry(i, st):
            now = compare_core(st, running) == ""
            if now and not last[0]:
                matches.append(matched_point(i, st.stops))
            last[0] = now
    try:
        with open(record, "rb") as f:
            data = f.read()
    except OSError as e:
        return verdict(False, "[format] cannot read %s: %s" % (record, e))
    try:
        state, ended, head, pinned, pin_found, entries = verify_record(data, pin, after_entry)
    except Failure as failure:
        return verdict(False, str(failure))
    sys.stdout.write("record: %s\nentries: %d, stops: %d, fingerprint: %s\n" % (record, entries, state.stops, head))

    if core:
        if core_error:
            return verdict(False, core_error)
        if running is None:
            if not ended:
                return verdict(False, "[core] the core data file holds no running event, "
                                      "but the record's event has not ended")
            sys.stdout.write("core data file: the event has ended there, no winners left to compare\n")
        elif ended:
            # A copy from before the end: it must be the record's state after some entry.
            if not matches:
                return verdict(False, "[core] the core data file holds a running event that matches no point of "
                                      "the record; against the record's end: " + compare_core(state, running))
            sys.stdout.write("core data file: a copy from during the event; its winners, the abandoned and the "
                             "pool are the record's after %s\n" % ", and again after ".join(matches))
        else:
            p = compare_core(state, running)
            if p:
                return verdict(False, "[core] " + p)
            sys.stdout.write("core data file: the winners, the abandoned and the pool agree with the record\n")
    if export:
        if pin and not pin_found:
            return verdict(False, "[export] the export's fingerprint %s is no entry of this record" % pin)
        at = pinned if pinned is not None else state
        p = compare_nodes("winners", "export", non_empty(exported), non_empty(at.winners), same_name)
        if p:
            return verdict(False, "[export] " + p)
        sys.stdout.write("export: the winners agree with the record%s\n" % (" at fingerprint " + pin if pin else ""))
    if not ended:
        return verdict(False, "[open] the event has not ended, so its seed is not revealed and the "
                              "batches cannot be recomputed yet (the chain is intact)")
    return verdict(True, "the chain is intact, the seed matches its commitment, and all %d batches "
                         "are the ones the seed gives" % state.stops)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
