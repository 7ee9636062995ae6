#!/usr/bin/env python3
"""Writes the placeholder sound clips under data/audio/: a few short tones per sound name, so
every sound the game asks for plays something until real clips replace them.

Standard library only; the output is the same byte for byte on every run.
    python3 tools/content/make_audio.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050

# Note frequencies (equal temperament, A4 = 440 Hz).
def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base, octave = name[:-1], int(name[-1])
    semis = names[base[0]] + (1 if base.endswith("#") else 0) + (octave - 4) * 12
    return 440.0 * 2 ** (semis / 12)


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.06):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        phase = (freq * t) % 1.0
        if shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 4 * abs(phase - 0.5) - 1
        else:
            v = math.sin(2 * math.pi * phase) + 0.25 * math.sin(4 * math.pi * phase)
            v /= 1.25
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= min(1.0, (seconds - t) / release) if release > 0 else 1.0
        out.append(v * env * volume)
    return out


def noise(seconds, volume=0.3):
    # A fixed linear congruential sequence keeps the file identical across runs.
    n = int(RATE * seconds)
    state = 12345
    out = []
    for i in range(n):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        v = state / 0x3FFFFFFF - 1.0
        env = 1.0 - i / n
        out.append(v * env * env * volume)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def seq(*notes, gap=0.0, **kw):
    out = []
    for name, seconds in notes:
        out += tone(note(name), seconds, **kw) + silence(gap)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def merge(level):
    # Higher levels rise higher and ring a little longer.
    root = ["C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"][level - 1]
    up = ["G5", "A5", "B5", "C6", "D6", "E6", "F#6", "G6"][level - 1]
    return seq((root, 0.07), (up, 0.10 + 0.02 * level), volume=0.45)


def music():
    # Four bars of a gentle arpeggio over a bass line; loops cleanly (starts and ends in silence).
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")]
    beat = 0.25
    melody, bass = [], []
    for chord in chords:
        for step in range(8):
            melody += tone(note(chord[step % 3]) * 2, beat, volume=0.18, release=0.08)
        bass += tone(note(chord[0]) / 2, beat * 8, volume=0.22, shape="triangle", attack=0.02, release=0.3)
    return mix(melody, bass)


SOUNDS = {
    "sfx_spawn_manual": lambda: seq(("E5", 0.05), ("A5", 0.08)),
    "sfx_spawn_auto": lambda: seq(("A4", 0.05), ("E5", 0.07), volume=0.35),
    "sfx_bubble_spawn": lambda: seq(("C6", 0.04), ("E6", 0.04), ("G6", 0.06), volume=0.35),
    "sfx_bubble_break": lambda: mix(noise(0.12, 0.25), tone(note("G6"), 0.05, 0.3)),
    "sfx_cowebbed_break": lambda: mix(noise(0.2, 0.3), seq(("D5", 0.06), ("A4", 0.1), volume=0.3)),
    "sfx_cant_spawn": lambda: seq(("C3", 0.09), ("C3", 0.12), gap=0.03, volume=0.35, shape="square"),
    "sfx_oven_complete": lambda: seq(("G5", 0.08), ("C6", 0.08), ("E6", 0.16), volume=0.4),
    "sfx_collect_coins": lambda: seq(("B5", 0.05), ("E6", 0.12), volume=0.4),
    "sfx_collect_gems": lambda: seq(("E6", 0.05), ("G#6", 0.05), ("B6", 0.12), volume=0.35),
    "sfx_collect_energy": lambda: seq(("A4", 0.05), ("C#5", 0.05), ("E5", 0.05), ("A5", 0.1), volume=0.4),
    "sfx_collect_experience": lambda: seq(("D5", 0.06), ("F#5", 0.06), ("A5", 0.14), volume=0.4),
    "sfx_lv_up_available": lambda: seq(("C5", 0.08), ("E5", 0.08), ("G5", 0.08), ("C6", 0.22), volume=0.4),
    "sfx_activate_timeskip": lambda: seq(*[(n, 0.035) for n in ("C5", "E5", "G5", "C6", "E6", "G6")], volume=0.35),
    "sfx_button_click": lambda: tone(note("A5"), 0.04, 0.35, release=0.03),
    "sfx_popup_appear": lambda: seq(("G5", 0.05), ("D6", 0.09), volume=0.3),
    "music_main": music,
}
for lv in range(1, 9):
    SOUNDS["sfx_merge_0%d" % lv] = (lambda level: lambda: merge(level))(lv)


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name in sorted(SOUNDS):
        write(os.path.join(out_dir, name + ".wav"), SOUNDS[name]())
    print("wrote %d clips to %s" % (len(SOUNDS), os.path.normpath(out_dir)))


if __name__ == "__main__":
    main()
