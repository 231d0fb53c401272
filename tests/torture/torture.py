#!/usr/bin/env python3
"""Kills the program at random moments and inside its saves, fails its
writes, and checks after every blow, with a reader of its own (lx_check.py),
that nothing saved is damaged or lost.

    torture.py --driver build/tests/torture_driver --fault-lib build/tests/libfault_inject.so
               [--seed S] [--kills N] [--faults N] [--random-kills] [--keep DIR]

Kills: the driver plays seeded operator actions on one program folder; most
runs end at a chosen save step (SIGKILL from inside the save-step hook), with
--random-kills some end by SIGKILL from here after a random delay. After each
kill: every data file whole, every acknowledged winner still on disk, no
winner twice, pool + winners + abandoned = participants, every photo whole,
a settings save in flight either all there or all absent; when an event
ends its draw record verifies (tools/verify_draw_record.py). Some kills are
power cuts inside a write of the program's files (the fault library writes
half the bytes, then SIGKILL), armed for one chosen action.

Faults: the driver runs one action with the fault library preloaded, so the
N-th open, write, fsync or rename on the program's files (counted from the
action's start, or in a third of the rounds from the program's) fails with
ENOSPC, EIO or EACCES. Then: a message that names the file and the cause, the old
files intact, the same action succeeding once more, and no "ok" without the
save on disk.

Prints the counts; exits 1 when any problem count is not 0.
"""

import argparse
import collections
import errno as errno_names
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import lx_check  # noqa: E402

VERIFY = os.path.join(HERE, "..", "..", "tools", "verify_draw_record.py")
HANG_SECONDS = 60
OPS = ("open", "write", "fsync", "rename")
ERRORS = ("ENOSPC", "EIO", "EACCES")


class Run:
    """One life of the driver: its lines and how it ended."""

    def __init__(self, lines, code, hung, stderr):
        self.lines, self.code, self.hung, self.stderr = lines, code, hung, stderr

    def killed(self):
        return self.code == -signal.SIGKILL


def drive(args, folder, first, count, env_extra=None, kill_after=None):
    # A sanitizer build's runtime wants to come first; the fault library goes before it.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    env.update(env_extra or {})
    proc = subprocess.Popen([args.driver, folder, str(args.seed), str(first), str(count)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    hung = False
    try:
        out, err = proc.communicate(timeout=kill_after if kill_after is not None else HANG_SECONDS)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        out, err = proc.communicate()
        hung = kill_after is None
    lines = out.decode("utf-8", "replace").splitlines()
    if os.environ.get("TORTURE_TRACE"):
        with open(os.environ["TORTURE_TRACE"], "a") as trace:
            trace.write("=== %s %s %s\n%s\n" % (first, count, env_extra, "\n".join(lines)))
    return Run(lines, proc.returncode, hung, err.decode("utf-8", "replace"))


class Tally:
    def __init__(self):
        self.counts = collections.Counter()
        self.findings = []

    def problem(self, kind, text):
        self.counts[kind] += 1
        if len(self.findings) < 40:
            self.findings.append("%s: %s" % (kind, text))


def classify(problem):
    """The count a problem of lx_check.check goes to."""
    if "repeats" in problem:
        return "repeated winners"
    if any(w in problem for w in ("JPEG", "PNG", "photo")):
        return "damaged photos"
    if any(w in problem for w in ("digest", "tag", "whole", "cut short")):
        return "damaged files"
    return "broken sums"


# Records the program said it could not write to: they are incomplete, and
# the operator was told so ("抽奖记录写不进去"), so they are not held to verify.
EXCUSED = set()
# What the operator is told when an event's record stops being written (a
# failed write, or a restart that cannot go on with it).
RECORD_LOST = ("抽奖记录写不进去", "找不到这次抽奖活动的种子文件", "抽奖记录文件不见了或是空的")


def record_loss_told(lines):
    return any(l.startswith("msg ") and any(t in l for t in RECORD_LOST) for l in lines)


def note_excused(lines):
    for line in lines:
        if line.startswith("msg ") and "抽奖记录写不进去" in line:
            for part in line.split("\\n"):
                if part.endswith(".jsonl"):
                    EXCUSED.add(os.path.basename(part))


def newest_record_problem(folder):
    """What the verifier finds wrong with the newest draw record, ended or not."""
    core = os.path.join(folder, "Lotix_8x_data", "核心")
    records = [os.path.join(core, n) for n in os.listdir(core) if n.endswith(".jsonl")] \
        if os.path.isdir(core) else []
    if not records:
        return None
    newest = max(records, key=os.path.getmtime)
    if os.path.basename(newest) in EXCUSED:
        return None
    done = subprocess.run([sys.executable, VERIFY, newest], capture_output=True, text=True)
    if done.returncode != 0 and "no line end" in done.stdout:
        # A power cut inside an append leaves the front of a line, which the
        # next start drops: what stands before it must verify as it is.
        with open(newest, "rb") as f:
            data = f.read()
        with tempfile.TemporaryDirectory() as scratch:
            whole = os.path.join(scratch, os.path.basename(newest))
            with open(whole, "wb") as f:
                f.write(data[:data.rfind(b"\n") + 1])
            done = subprocess.run([sys.executable, VERIFY, whole], capture_output=True, text=True)
        TORN_RECORDS[0] += 1
    if done.returncode != 0 and "[open]" not in done.stdout:
        return done.stdout.strip()[-300:]
    return None


TORN_RECORDS = [0]  # records found with a cut-short last line after a kill


def on_disk(state):
    if state is None:
        return set()
    return set(lx_check.flat(state["winners"])) | set(lx_check.flat(state["abandoned"]))


def settings_payloads(folder):
    """Every settings file's payload, by path."""
    found = {}
    for root, _dirs, files in os.walk(os.path.join(folder, lx_check.DATA)):
        for name in files:
            if name.endswith(".lx8") and name not in ("核心数据.lx8", "抽奖种子.lx8"):
                path = os.path.join(root, name)
                found[path] = lx_check.settings_payload(path)
    return found


class KillCampaign:
    """One program folder, the script played on across kills and restarts."""

    def __init__(self, args, tally, folder):
        self.args, self.tally, self.folder = args, tally, folder
        self.rng = random.Random(args.seed)
        self.next_action = 0
        self.acked = set()  # winners the program said it saved, not taken back since
        self.records = set()
        self.record_loss_told = False  # since the event began
        # Settings: every settings file's payload at the last check, and the
        # values saves in the life so far announced and had acknowledged.
        self.payloads = {}
        self.settings_acked = {}
        self.announced = None  # (action, path, {offset: value}) of the save in flight

    def follow(self, run):
        """Reads a life's lines; returns the action in flight when it ended (or None)."""
        in_flight = None
        self.settings_acked = {}
        self.announced = None
        for line in run.lines:
            word, _, rest = line.partition(" ")
            if word == "msg" and any(t in rest for t in RECORD_LOST):
                self.record_loss_told = True
            if word == "saves":
                n, path, *fields = rest.split(" ")
                values = {int(f.split("=")[0]): int(f.split("=")[1]) for f in fields}
                self.announced = (int(n), os.path.join(self.folder, path), values)
            elif word == "ok" and self.announced and self.announced[0] == int(rest.split(" ", 1)[0]):
                self.settings_acked.setdefault(self.announced[1], {}).update(self.announced[2])
                self.announced = None
            if word == "begin":
                n, kind = rest.split(" ", 1)
                in_flight = (int(n), kind)
            elif word in ("ok", "skip", "retry"):
                n = int(rest.split(" ", 1)[0])
                if word != "ok" or in_flight is None or in_flight[0] == n:
                    in_flight = None if word != "ok" or in_flight is None else in_flight
                if word in ("ok", "skip"):
                    self.next_action = n + 1
                    in_flight = None
            elif word == "won":
                if rest in self.acked:
                    self.tally.problem("repeated winners", "%s won again" % rest)
                self.acked.add(rest)
            elif word == "back":
                self.acked.discard(rest)
            elif word == "ended":
                self.acked = set()
                if rest == "-":
                    # The record had stopped being written: the operator must have been told.
                    if not self.record_loss_told:
                        self.tally.problem("record", "an event ended without its record, nobody told")
                    self.tally.counts["events ended without a record (told)"] += 1
                else:
                    self.check_record(rest)
                self.record_loss_told = False
            elif word == "fail":
                n = int(rest.split(" ", 1)[0])
                self.next_action = n + 1
                in_flight = None
        return in_flight

    def check_record(self, path):
        if not path or not os.path.exists(path):
            self.tally.problem("record", "no draw record at %s" % path)
            return
        done = subprocess.run([sys.executable, VERIFY, path], capture_output=True, text=True)
        self.tally.counts["records verified"] += 1
        if done.returncode != 0:
            self.tally.problem("record", "%s: %s" % (os.path.basename(path), done.stdout.strip()[-300:]))

    def check_disk(self, in_flight):
        problems, state = lx_check.check(self.folder, allow_partial_first_twin=self.next_action <= 1)
        for p in problems:
            self.tally.problem(classify(p), p)
        disk = on_disk(state)
        missing = self.acked - disk
        allowed = 1 if in_flight and in_flight[1] == "withdraw" else 0
        if in_flight and in_flight[1] == "end":
            allowed = len(missing)  # an end that landed clears the results
        if len(missing) > allowed:
            self.tally.problem("lost stops", "%d acknowledged winners missing: %s"
                               % (len(missing), sorted(missing)[:5]))
        # A settings save cut off: all its values there, or all the old ones
        # (as on disk at the last check, or as a save since then had them).
        if self.announced and in_flight and in_flight[0] == self.announced[0]:
            _n, path, new = self.announced
            old = lx_check.payload_values(self.payloads.get(path), new)
            if old is not None or path in self.settings_acked:
                old = dict(old or {})
                old.update({o: v for o, v in self.settings_acked.get(path, {}).items() if o in new})
            why = lx_check.settings_problem(path, new, old)
            if why:
                self.tally.problem("settings half saved", why)
            self.tally.counts["kills during a settings save"] += 1
        self.payloads = settings_payloads(self.folder)
        # The newest draw record: its chain holds after the kill, ended or not.
        why = newest_record_problem(self.folder)
        if why:
            self.tally.problem("record", "after a kill: %s" % why)
        # The in-flight action's fate is now settled: the disk is the truth.
        if state is not None:
            self.acked = disk if state["current"] >= 0 else set()

    def one(self, random_kill):
        count = self.rng.randint(3, 8)
        first = self.next_action
        if random_kill:
            run = drive(self.args, self.folder, first, count, kill_after=self.rng.uniform(0.3, 4.0))
        elif self.rng.random() < 0.3:
            # A power cut inside a write (or before a rename) of one action:
            # the photo folder, or the data files.
            target = first + self.rng.randrange(count)
            op = self.rng.choice(("write", "write", "write", "rename"))
            fragment = self.rng.choice(("照片", ".lx8", "Lotix_8x_data"))
            rule = "%s:%d:KILL:%s" % (op, self.rng.randint(1, 3), fragment)
            run = drive(self.args, self.folder, first, count, env_extra={
                "LD_PRELOAD": self.args.fault_lib, "LOTIX_FAULT": rule,
                "LOTIX_FAULT_ARMED": "0", "LOTIX_FAULT_ACTION": str(target)})
            if run.killed():
                self.tally.counts["kills inside a write"] += 1
        else:
            target = first + self.rng.randrange(count)
            step = self.rng.choice([self.rng.randrange(6), self.rng.randrange(40)])
            run = drive(self.args, self.folder, first, count,
                        env_extra={"LOTIX_TORTURE_KILL": "%d:%d" % (target, step)})
        if run.hung:
            self.tally.problem("hangs", "actions %d.. did not finish" % first)
        note_excused(run.lines)
        in_flight = self.follow(run)
        if run.killed():
            self.tally.counts["kills"] += 1
            self.tally.counts["kills in a save" if not random_kill else "kills at random"] += 1
            if in_flight:
                self.tally.counts["kills during " + in_flight[1]] += 1
                self.next_action = in_flight[0]  # played again after the restart
        elif run.code != 0:
            self.tally.problem("crashes", "driver exit %s: %s" % (run.code, run.stderr[-300:]))
        self.check_disk(in_flight)
        return run.killed()


FAULT_RECORD_LOSS_TOLD = False


def fault_round(args, tally, folder, rng, action):
    op, err = rng.choice(OPS), rng.choice(ERRORS)
    nth = rng.randint(1, 3)
    # Mostly the data files (core, settings, seed), then the photos, the record and the exports.
    target = rng.choice([".lx8", ".lx8", ".lx8", ".lx8", "照片", "抽奖记录", "/导出/"])
    rule = "%s:%d:%s:%s" % (op, nth, err, target)
    before_problems, before_state = lx_check.check(folder)
    env = {"LOTIX_FAULT": rule, "LD_PRELOAD": args.fault_lib}
    # Mostly counted from the action's start, so that every kind of save
    # gets its share; otherwise from the program's start (loading, shutdown).
    if rng.random() < 0.67:
        env.update({"LOTIX_FAULT_ARMED": "0", "LOTIX_FAULT_ACTION": str(action)})
    run = drive(args, folder, action, 1, env_extra=env)
    fired = any(l.startswith("FAULT FIRED") for l in run.lines)
    kind = next((l.split()[2] for l in run.lines if l.startswith("begin ")), "?")
    # What the action said right after the fault hit it: a save that failed
    # on the way must not come back as a plain success. An open refused
    # with EACCES is repaired and tried again, so it may end well.
    outcome = None
    for i, l in enumerate(run.lines):
        if l.startswith("FAULT FIRED"):
            if not any(m.startswith("begin ") for m in run.lines[:i]):
                break  # at the start, before the action: its message is all there is
            for m in run.lines[i + 1:]:
                word, _, rest = m.partition(" ")
                if word in ("fail", "skip", "done"):
                    outcome = word
                    break
                if word == "ok":
                    n = rest.split(" ", 1)[0]
                    outcome = "warn" if "warn %s %s" % (n, kind) in run.lines else "ok"
                    break
            break
    if outcome == "ok" and not (op == "open" and err == "EACCES"):
        tally.problem("unreported failures", "%s in %s: the action said ok, nothing was shown: %s"
                      % (rule, kind, " / ".join(run.lines)[-400:]))
    if run.hung:
        tally.problem("hangs", "fault %s at action %d" % (rule, action))
    if run.code != 0:
        tally.problem("crashes", "fault %s: exit %s %s" % (rule, run.code, run.stderr[-300:]))
    if fired:
        tally.counts["faults injected"] += 1
        tally.counts["faults: " + op] += 1
    failed = [l for l in run.lines if l.startswith("fail ")]
    messages = [l.split(" ", 2)[2] for l in run.lines if l.startswith("msg ") and l.count(" ") >= 2]
    warned = [l for l in run.lines if l.startswith("warn ")]
    if failed or warned:
        tally.counts["faults reported"] += 1
        tally.counts["faults reported in " + kind + ("" if failed else " (saved, warned)")] += 1
        cause = os.strerror(getattr(errno_names, err))
        text = " | ".join(messages)
        silent = kind == "print" and failed  # the print choices are kept without a word
        if silent:
            pass
        elif cause not in text and not (err == "ENOSPC" and "磁盘" in text) and not (
                err == "EACCES" and ("权限" in text or "拒绝" in text)):
            tally.problem("wrong messages", "%s in %s: cause missing in %r" % (rule, kind, text[:300]))
        if not silent and not any(name in text for name in (".lx8", ".jsonl", ".xlsx", ".txt", "导出", "结果", "照片")):
            tally.problem("wrong messages", "%s in %s: no file named in %r" % (rule, kind, text[:300]))
    if failed:
        if not any(l.startswith("intact ") and l.split()[2] == "yes" for l in run.lines):
            tally.problem("damaged files", "%s in %s: an old file changed" % (rule, kind))
        if not any(l.startswith("retry ") and l.endswith(" ok") for l in run.lines):
            tally.problem("retry failed", "%s in %s: the action failed again without the fault" % (rule, kind))
    elif fired and messages:
        # A fault outside the action (the shutdown's window settings, ...): shown, not hidden.
        tally.counts["faults reported outside actions"] += 1
    elif fired:
        tally.counts["faults absorbed"] += 1  # a retry or a read-write open the save survives
    problems, state = lx_check.check(folder)
    note_excused(run.lines)
    why = newest_record_problem(folder)
    if why:
        tally.problem("record", "after fault %s: %s [%s]" % (rule, why, " / ".join(run.lines)[-900:]))
    for p in problems:
        tally.problem(classify(p), "after fault %s: %s" % (rule, p))
    # Nothing reports success that did not happen: every ok'd stop is on disk.
    won = [l[4:] for l in run.lines if l.startswith("won ")]
    disk = on_disk(state)
    for w in won:
        if w not in disk and state is not None and state["current"] >= 0:
            tally.problem("lost stops", "%s reported won under fault %s, not on disk" % (w, rule))
    global FAULT_RECORD_LOSS_TOLD
    for l in run.lines:
        if record_loss_told([l]):
            FAULT_RECORD_LOSS_TOLD = True
        if l == "ended -":
            if not FAULT_RECORD_LOSS_TOLD:
                tally.problem("record", "after fault %s: an event ended without its record, nobody told" % rule)
            tally.counts["events ended without a record (told)"] += 1
        if l.startswith("ended "):
            FAULT_RECORD_LOSS_TOLD = False
        if l.startswith("ended ") and l != "ended -" and os.path.basename(l[6:]) not in EXCUSED:
            path = l[6:]
            done = subprocess.run([sys.executable, VERIFY, path], capture_output=True, text=True)
            tally.counts["records verified"] += 1
            if done.returncode != 0:
                tally.problem("record", "after fault %s: %s [%s]" % (rule, done.stdout.strip()[-300:],
                                                                     " / ".join(run.lines)[-600:]))
    return fired


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--driver", required=True)
    p.add_argument("--fault-lib", required=True)
    p.add_argument("--seed", type=int, default=20261214)
    p.add_argument("--kills", type=int, default=60)
    p.add_argument("--faults", type=int, default=30)
    p.add_argument("--random-kills", action="store_true", help="also kill at random moments (not repeatable)")
    p.add_argument("--keep", help="work in this folder and keep it")
    args = p.parse_args(argv[1:])
    args.driver = os.path.abspath(args.driver)
    args.fault_lib = os.path.abspath(args.fault_lib)

    tally = Tally()
    started = time.monotonic()
    root = args.keep or tempfile.mkdtemp(prefix="lotix_torture_")
    os.makedirs(root, exist_ok=True)
    try:
        kills = KillCampaign(args, tally, os.path.join(root, "kills"))
        os.makedirs(kills.folder, exist_ok=True)
        rounds = 0
        while tally.counts["kills"] < args.kills and rounds < args.kills * 4:
            rounds += 1
            kills.one(args.random_kills and rounds % 3 == 0)
            tally.counts["lives"] += 1
            if rounds % 100 == 0:
                print("progress: %s" % dict(tally.counts), flush=True)

        folder = os.path.join(root, "faults")
        os.makedirs(folder, exist_ok=True)
        rng = random.Random(args.seed + 1)
        action, rounds = 0, 0
        while tally.counts["faults injected"] < args.faults and rounds < args.faults * 4:
            rounds += 1
            fault_round(args, tally, folder, rng, action)
            action += 1
            if rounds % 50 == 0:
                print("progress: %s" % dict(tally.counts), flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)

    problems = ("damaged files", "damaged photos", "settings half saved", "lost stops", "repeated winners",
                "broken sums", "wrong messages",
                "unreported failures",
                "retry failed", "hangs", "crashes", "record")
    for key in sorted(tally.counts):
        if key not in problems:
            print("%-40s %d" % (key, tally.counts[key]))
    for key in problems:
        print("%-40s %d" % (key, tally.counts[key]))
    print("%-40s %d" % ("records excused (write failure shown)", len(EXCUSED)))
    print("%-40s %d" % ("records with a cut-short last line", TORN_RECORDS[0]))
    print("seconds %.0f" % (time.monotonic() - started))
    for f in tally.findings:
        print("FINDING " + f)
    short = tally.counts["kills"] < args.kills or tally.counts["faults injected"] < args.faults
    if short:
        print("FEWER KILLS OR FAULTS THAN ASKED")
    return 1 if short or any(tally.counts[k] for k in problems) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
