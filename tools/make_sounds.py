#!/usr/bin/env python3
"""Synthesises the four default sounds that ship in dist/Lotix_8x_data/音效.

    tools/make_sounds.py [out-folder]     (needs lame for the MP3s)

Everything is rendered on a circular time line: a note or a drum that rings
past the end of a loop rings on at its start, so the roll sound and the two
music loops close without a gap or a click. Every file is scaled to the same
RMS level (-20 dBFS), so switching between them does not jump in loudness.
Pure Python on purpose: no packages beyond lame, and the output is the same
on every machine (the noise comes from a fixed seed).
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TARGET_RMS_DB = -20.0


class Track:
    def __init__(self, seconds, loop):
        self.n = int(round(seconds * RATE))
        self.loop = loop
        self.left = [0.0] * self.n
        self.right = [0.0] * self.n

    def add(self, start, samples, pan=0.0):
        """Adds mono samples at start seconds; pan -1 (left) .. 1 (right)."""
        gl = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        gr = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        s0 = int(round(start * RATE))
        for i, v in enumerate(samples):
            j = s0 + i
            if j >= self.n:
                if not self.loop:
                    break
                j %= self.n
            self.left[j] += v * gl
            self.right[j] += v * gr

    def normalise(self):
        if not self.loop:  # a sound played once dies away instead of stopping dead
            fade = int(0.5 * RATE)
            for k in range(fade):
                g = (k / fade) ** 2
                self.left[self.n - 1 - k] *= g
                self.right[self.n - 1 - k] *= g
        total = sum(v * v for v in self.left) + sum(v * v for v in self.right)
        rms = math.sqrt(total / (2 * self.n))
        gain = 10 ** (TARGET_RMS_DB / 20) / rms
        # A soft limit keeps the few loud peaks of a chime below full scale.
        lim = lambda v: math.tanh(v * gain * 1.1) / 1.1 if abs(v * gain) > 0.5 else v * gain
        self.left = [lim(v) for v in self.left]
        self.right = [lim(v) for v in self.right]

    def write_wav(self, path):
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            frames = bytearray()
            for l, r in zip(self.left, self.right):
                frames += struct.pack("<hh", int(max(-1, min(1, l)) * 32767), int(max(-1, min(1, r)) * 32767))
            w.writeframes(bytes(frames))


rng = random.Random(20240611)


def env(i, attack, decay):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-t / decay)


def kick(gain=0.9):
    out = []
    phase = 0.0
    for i in range(int(0.35 * RATE)):
        t = i / RATE
        f = 45 + 95 * math.exp(-t / 0.03)
        phase += 2 * math.pi * f / RATE
        out.append(gain * math.sin(phase) * env(i, 0.001, 0.12))
    return out


def snare(gain=0.5, length=0.18, body=190.0):
    out = []
    prev = 0.0
    for i in range(int(length * RATE)):
        n = rng.uniform(-1, 1)
        hp = n - prev  # a first difference brightens the noise
        prev = n
        tone = math.sin(2 * math.pi * body * i / RATE) * env(i, 0.0005, 0.04)
        out.append(gain * (0.55 * hp * env(i, 0.0005, 0.05) + 0.5 * tone))
    return out


def hat(gain=0.18, decay=0.025):
    out = []
    prev = 0.0
    for i in range(int(0.12 * RATE)):
        n = rng.uniform(-1, 1)
        out.append(gain * (n - prev) * env(i, 0.0003, decay))
        prev = n
    return out


def tone(freq, length, gain, attack=0.01, decay=0.5, harmonics=(1.0,), release=0.03, vibrato=0.0):
    out = []
    total = int(length * RATE)
    rel = int(release * RATE)
    for i in range(total + rel):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        v = sum(a * math.sin(2 * math.pi * f * (k + 1) * t) for k, a in enumerate(harmonics) if a)
        e = env(i, attack, decay)
        if i >= total:
            e *= 1 - (i - total) / rel
        out.append(gain * v * e)
    return out


def pluck(freq, length, gain):
    """Karplus-Strong: a bright, guitar-like pluck."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(int(length * RATE)):
        v = buf[i % period]
        nxt = buf[(i + 1) % period]
        buf[i % period] = 0.996 * 0.5 * (v + nxt)
        out.append(gain * v)
    # a short release so the note ends without a click
    fade = min(len(out), int(0.02 * RATE))
    for k in range(fade):
        out[-1 - k] *= k / fade
    return out


def bell(freq, gain, length=2.2):
    """A bright bell: inharmonic partials that die away at different speeds."""
    partials = [(1.0, 1.0, 0.9), (2.0, 0.6, 0.6), (2.76, 0.45, 0.45), (5.4, 0.25, 0.25), (8.93, 0.12, 0.12)]
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * m * t) * math.exp(-t / d) for m, a, d in partials)
        out.append(gain * v * min(1.0, t / 0.002))
    return out


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def roll_sound():
    """A snare drum roll: 16 strokes a second, accented in fours, with a soft
    tom pulse underneath: 2 s, looping."""
    tr = Track(2.0, loop=True)
    step = 2.0 / 32
    for k in range(32):
        accent = k % 4 == 0
        tr.add(k * step, snare(0.55 if accent else 0.32, 0.11, 200 if accent else 230), pan=-0.15 if k % 2 else 0.15)
        if k % 8 == 0:
            tr.add(k * step, tone(110, 0.2, 0.35, 0.002, 0.09))
    tr.normalise()
    return tr


def stop_sound():
    """A bright "ta-da" chime: a quick rising C-major arpeggio of bells over a
    cymbal splash, 2.6 s, played once."""
    tr = Track(2.6, loop=False)
    for k, n in enumerate(["C6", "E6", "G6", "C7"]):
        tr.add(0.07 * k, bell(note(n), 0.28, 2.4), pan=-0.4 + 0.27 * k)
    splash = []
    prev = 0.0
    for i in range(int(2.4 * RATE)):
        n = rng.uniform(-1, 1)
        splash.append(0.22 * (n - prev) * env(i, 0.001, 0.35))
        prev = n
    tr.add(0.21, splash)
    tr.add(0.21, kick(0.5))
    tr.normalise()
    return tr


def drums(tr, bars, beat, clap_on_two_four=True, hat_eighths=True):
    for b in range(bars * 4):
        t = b * beat
        tr.add(t, kick(0.85))
        if clap_on_two_four and b % 2 == 1:
            tr.add(t, snare(0.45, 0.2), pan=0.1)
        if hat_eighths:
            tr.add(t + beat / 2, hat(0.16), pan=0.35)
            tr.add(t, hat(0.1), pan=0.35)


def award_music():
    """颁奖A: a bright ceremony march at 120 beats a minute, C-F-G-C: brassy
    chords on the beats, a walking bass and a trumpet-like fanfare. 8 s loop."""
    beat = 0.5
    tr = Track(16 * beat, loop=True)
    drums(tr, 4, beat)
    chords = [["C4", "E4", "G4"], ["F4", "A4", "C5"], ["G4", "B4", "D5"], ["C4", "E4", "G4"]]
    bass = [["C3", "G2", "C3", "E3"], ["F2", "C3", "F3", "A2"], ["G2", "D3", "G3", "B2"], ["C3", "G2", "E3", "G2"]]
    brass = (1.0, 0.5, 0.33, 0.25, 0.2, 0.16)
    for bar in range(4):
        for b in range(4):
            t = (bar * 4 + b) * beat
            for i, n in enumerate(chords[bar]):
                tr.add(t + 0.005 * i, tone(note(n), 0.32, 0.06, 0.015, 0.6, brass), pan=-0.3 + 0.3 * i)
            tr.add(t, tone(note(bass[bar][b]), 0.42, 0.22, 0.005, 0.3, (1.0, 0.3, 0.1)))
    melody = [("G4", 0.0, 0.25), ("C5", 0.25, 0.25), ("E5", 0.5, 0.5), ("C5", 1.0, 0.5), ("E5", 1.5, 0.5),
              ("F5", 2.0, 0.75), ("E5", 2.75, 0.25), ("D5", 3.0, 0.5), ("C5", 3.5, 0.5),
              ("D5", 4.0, 0.5), ("G5", 4.5, 0.5), ("F5", 5.0, 0.25), ("E5", 5.25, 0.25), ("D5", 5.5, 0.5),
              ("C5", 6.0, 0.5), ("G4", 6.5, 0.25), ("C5", 6.75, 0.25), ("E5", 7.0, 0.5), ("G5", 7.5, 0.5)]
    for n, start, length in melody:
        tr.add(start, tone(note(n), length * 0.9, 0.13, 0.02, 1.2, (1.0, 0.7, 0.45, 0.3, 0.2), 0.04, 0.004), pan=0.2)
    tr.normalise()
    return tr


def english_song():
    """EnglishSongA: a bouncy pop groove at 128 beats a minute, G-Em-C-D:
    plucked guitar eighths, an offbeat bass, claps and a whistled hook. 7.5 s loop."""
    beat = 60.0 / 128
    tr = Track(16 * beat, loop=True)
    drums(tr, 4, beat)
    chords = [["G3", "B3", "D4", "G4"], ["E3", "G3", "B3", "E4"], ["C3", "E3", "G3", "C4"], ["D3", "F#3", "A3", "D4"]]
    roots = ["G2", "E2", "C2", "D2"]
    for bar in range(4):
        for e in range(8):
            t = (bar * 4 + e / 2) * beat
            n = chords[bar][[0, 2, 1, 3, 2, 1, 3, 2][e]]
            tr.add(t, pluck(note(n), beat * 0.9, 0.3), pan=-0.35)
            if e % 2 == 1:
                tr.add(t, tone(note(roots[bar]) * 2, beat * 0.4, 0.25, 0.004, 0.2, (1.0, 0.5, 0.2)))
    hook = [("B4", 0, 1), ("D5", 1, 1), ("G5", 2, 1.5), ("E5", 4, 1), ("D5", 5, 1), ("B4", 6, 1.5),
            ("C5", 8, 1), ("E5", 9, 1), ("G5", 10, 1.5), ("F#5", 12, 1), ("A5", 13, 1), ("D5", 14, 1.5)]
    for n, start, length in hook:
        tr.add(start * beat, tone(note(n), length * beat * 0.85, 0.12, 0.03, 1.5, (1.0, 0.08), 0.05, 0.006), pan=0.3)
    tr.normalise()
    return tr


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "Lotix_8x_data", "音效")
    folders = {"roll": os.path.join(out, "滚动音效"), "stop": os.path.join(out, "停止音效"), "music": os.path.join(out, "背景音乐")}
    for f in folders.values():
        os.makedirs(f, exist_ok=True)
    stop_sound().write_wav(os.path.join(folders["stop"], "Stop-01.wav"))
    for track, folder, name in [(roll_sound(), "roll", "Roll-01.mp3"), (award_music(), "music", "颁奖A.mp3"),
                                (english_song(), "music", "EnglishSongA.mp3")]:
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "x.wav")
            track.write_wav(wav)
            subprocess.run(["lame", "--quiet", "-b", "128", wav, os.path.join(folders[folder], name)], check=True)


if __name__ == "__main__":
    main()
