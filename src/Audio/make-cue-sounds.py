#!/usr/bin/python3
"""Synthesises the three sound cues as 48 kHz 16-bit mono WAV files.

Each cue is a soft sine tone with a raised-cosine attack and release, so it starts and ends at silence and
never clicks, and peaks at half of full scale (-6 dBFS):
  record-start     a glide rising a fifth
  record-stop      a glide falling a fifth
  insert-recovery  two soft notes, the second lower

Usage: make-cue-sounds.py OUTDIR
"""

import math
import pathlib
import struct
import sys
import wave

RATE = 48000
PEAK = 0.5


def envelope(i, count, attack, release):
    """Raised-cosine fade in over `attack` samples and out over `release`; exactly 0 at both ends."""
    if i < attack:
        return 0.5 - 0.5 * math.cos(math.pi * i / attack)
    tail = count - 1 - i
    if tail < release:
        return 0.5 - 0.5 * math.cos(math.pi * tail / release)
    return 1.0


def glide(seconds, start_hz, end_hz):
    """A tone whose pitch moves smoothly from start_hz to end_hz, with one soft overtone."""
    count = int(RATE * seconds)
    samples = []
    phase = 0.0
    for i in range(count):
        progress = i / (count - 1)
        hz = start_hz * (end_hz / start_hz) ** progress
        phase += 2 * math.pi * hz / RATE
        tone = 0.85 * math.sin(phase) + 0.15 * math.sin(2 * phase)
        samples.append(tone * envelope(i, count, int(0.012 * RATE), int(0.09 * RATE)))
    return samples


def note(seconds, hz):
    return glide(seconds, hz, hz)


def write(path, samples):
    peak = max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", round(s / peak * PEAK * 32767)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    write(folder / "record-start.wav", glide(0.16, 587.33, 880.0))
    write(folder / "record-stop.wav", glide(0.16, 880.0, 587.33))
    write(folder / "insert-recovery.wav", note(0.12, 783.99) + note(0.14, 659.25))


if __name__ == "__main__":
    main()
