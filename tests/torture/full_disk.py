#!/usr/bin/env python3
"""Runs an event on a disk that really fills up.

The program folder lives on a small tmpfs this script mounts itself (as
root, or as root of a user namespace made with `unshare`). Between rounds of
operator actions a filler file takes more and more of the free space, until
saves meet ENOSPC in every kind of action the driver plays. Then the filler
goes, the disk grows and the event goes on.

Checked after every round, with the independent reader:
  - every data file whole, no winner twice, the sums of the draw right;
  - every winner the program said it saved is still on disk;
  - every failed action showed a message that names the real cause (the
    system's text for ENOSPC), and left the old files as they were;
  - no hang, no crash: each life of the driver ends by itself with 0;
  - once there is room again, stops save again.

    full_disk.py --driver build/tests/torture_driver [--seed S] [--keep]

Exits 77 (skipped) where no tmpfs can be mounted.
"""

import argparse
import errno
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import lx_check  # noqa: E402
import torture  # noqa: E402

SKIP = 77
DISK_KIB = 1024
FULL_TEXT = os.strerror(errno.ENOSPC)


def mount_tmpfs(where):
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk,mode=0755" % DISK_KIB, "tmpfs", where],
                          capture_output=True, text=True)
    return done.returncode == 0


def free_bytes(path):
    st = os.statvfs(path)
    return st.f_bavail * st.f_frsize


def fill_to(folder, filler, free_target):
    """Grows or shrinks the filler so about free_target bytes stay free."""
    have = os.path.getsize(filler) if os.path.exists(filler) else 0
    want = max(0, have + free_bytes(folder) - free_target)
    with open(filler, "ab") as f:
        f.truncate(0)
        chunk = b"\0" * 65536
        left = want
        try:
            while left > 0:
                left -= f.write(chunk[:min(left, len(chunk))])
        except OSError as e:
            if e.errno != errno.ENOSPC:
                raise


class Event:
    def __init__(self, args, folder):
        self.args, self.folder = args, folder
        self.next_action = 0
        self.acked = set()
        self.problems = []
        self.failures = 0        # actions that failed or warned for want of room
        self.stops_after = 0     # stops saved once the room was back

    def problem(self, text):
        self.problems.append(text)

    def life(self, count, room_back=False):
        run = torture.drive(self.args, self.folder, self.next_action, count)
        if run.hung:
            self.problem("hang at actions %d.." % self.next_action)
        if run.code != 0:
            self.problem("driver exit %s: %s" % (run.code, run.stderr[-300:]))
        messages = []
        for line in run.lines:
            word, _, rest = line.partition(" ")
            if word == "msg":
                messages.append(rest)
            elif word in ("ok", "skip", "fail"):
                self.next_action = int(rest.split(" ", 1)[0]) + 1
            if word == "ok" and rest.split(" ")[1] == "stop" and room_back:
                self.stops_after += 1
            if word == "won":
                if rest in self.acked:
                    self.problem("%s won twice" % rest)
                self.acked.add(rest)
            elif word == "back":
                self.acked.discard(rest)
            elif word == "ended":
                self.acked = set()
            elif word in ("fail", "warn") or (word == "retry" and rest.endswith(" fail")):
                self.failures += word != "retry"
                kind = rest.split(" ")[1]
                # The print choices are kept without a word, by design.
                if kind != "print" and not any(FULL_TEXT in m for m in messages):
                    self.problem("%s failed without saying the disk is full: %s" % (kind, messages[-3:]))
                messages = []
            elif word == "intact" and rest.split(" ")[1] != "yes":
                self.problem("a failed save changed %s" % rest)
            elif word in ("ok", "retry"):
                messages = []
        state = self.check()
        return run, state

    def check(self):
        problems, state = lx_check.check(self.folder)
        self.problems.extend("files: " + p for p in problems)
        missing = self.acked - torture.on_disk(state)
        if state is not None and state["current"] >= 0 and missing:
            self.problem("acknowledged winners lost: %s" % sorted(missing)[:5])
        return state


def run_event(args, mount_point):
    folder = os.path.join(mount_point, "program")
    os.makedirs(folder)
    # The photos and workbooks the operator imports come from elsewhere (the
    # driver keeps them beside the program folder): not from the full disk.
    sources = tempfile.mkdtemp(prefix="lotix_full_disk_sources_")
    os.symlink(sources, folder + "_来源")
    filler = os.path.join(mount_point, "filler")
    event = Event(args, folder)
    event.life(4)  # the list, the awards, the first actions, while there is room
    rng = random.Random(args.seed)
    # Less and less room, to nothing; each round a new life of the program.
    for free_kib in (400, 300, 240, 200, 160, 120, 90, 60, 40, 20, 8, 0, 0, 0):
        fill_to(mount_point, filler, free_kib * 1024 + rng.randrange(4096))
        event.life(rng.randint(4, 8))
    # Room again: the filler goes and the disk grows, as when the operator
    # clears space (the photos imported meanwhile would fill it again).
    os.remove(filler)
    subprocess.run(["mount", "-o", "remount,size=%dk" % (DISK_KIB * 16), mount_point], check=True)
    for _ in range(3):
        event.life(8, room_back=True)
    print("actions played          %d" % event.next_action)
    print("failed for want of room %d" % event.failures)
    print("stops saved afterwards  %d" % event.stops_after)
    if event.failures == 0:
        event.problem("the disk never filled: nothing was tested")
    if event.stops_after == 0:
        event.problem("no stop saved once there was room again")
    shutil.rmtree(sources, ignore_errors=True)
    for p in event.problems:
        print("PROBLEM " + p)
    return 1 if event.problems else 0


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--driver", required=True)
    p.add_argument("--seed", type=int, default=20261214)
    p.add_argument("--keep", action="store_true", help="leave the mount point's copy in /tmp")
    p.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = p.parse_args(argv[1:])
    args.driver = os.path.abspath(args.driver)
    if os.geteuid() != 0 and not args.inside:
        # Root of a user namespace of our own may mount a tmpfs.
        if shutil.which("unshare") is None:
            print("SKIP: not root and no unshare")
            return SKIP
        return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", sys.executable,
                               os.path.abspath(__file__), "--inside"] + argv[1:]).returncode
    mount_point = tempfile.mkdtemp(prefix="lotix_full_disk_")
    try:
        if not mount_tmpfs(mount_point):
            print("SKIP: cannot mount a tmpfs here")
            return SKIP
        try:
            code = run_event(args, mount_point)
            if args.keep:
                shutil.copytree(mount_point, mount_point + "_kept", ignore=shutil.ignore_patterns("filler"))
                print("kept in " + mount_point + "_kept")
            return code
        finally:
            subprocess.run(["umount", mount_point])
    finally:
        os.rmdir(mount_point)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
