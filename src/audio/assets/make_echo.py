#!/usr/bin/env python3
"""Synthesises Melvo's start-up chime ("Echo") and encodes it as echo.mp3.

A rising E-major arpeggio of bell-like tones that answers itself twice,
softer each time (the echo the sound is named after): each note is a few
sine partials with their own exponential decay, and the right channel
trails the left by a few milliseconds for width. About 3.5 seconds. Run it from this folder; it needs
`lame`. The MP3 it writes is committed, so builds do not need lame.
"""
import math
import struct
import subprocess
import wave

RATE = 44100
LENGTH = 3.5  # seconds
NOTES = [(0.00, 659.25), (0.12, 830.61), (0.24, 987.77), (0.36, 1318.51)]
PARTIALS = [(1.0, 1.0, 2.2), (2.0, 0.35, 4.0), (3.01, 0.12, 6.5), (4.2, 0.05, 9.0)]
SPREAD = 0.004  # seconds the right channel trails
ECHOES = [(0.0, 1.0), (0.9, 0.38), (1.8, 0.14)]  # (delay in seconds, level)


def arpeggio(t):
    total = 0.0
    for start, freq in NOTES:
        dt = t - start
        if dt < 0:
            continue
        attack = min(1.0, dt / 0.004)
        for ratio, level, decay in PARTIALS:
            total += attack * level * math.exp(-decay * dt) * math.sin(2 * math.pi * freq * ratio * dt)
    return total


def voice(t):
    return sum(level * arpeggio(t - delay) for delay, level in ECHOES if t >= delay)


def main():
    frames = int(RATE * LENGTH)
    left = [voice(i / RATE) for i in range(frames)]
    right = [voice(i / RATE - SPREAD) for i in range(frames)]
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = 0.7 / peak
    fade = int(RATE * 0.15)
    data = bytearray()
    for i in range(frames):
        tail = min(1.0, (frames - i) / fade)
        for x in (left[i], right[i]):
            data += struct.pack("<h", int(round(x * scale * tail * 32767)))
    with wave.open("echo.wav", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
    subprocess.run(["lame", "--quiet", "-b", "112", "--resample", "44.1", "--tt", "Echo", "--ta", "Melvo", "echo.wav", "echo.mp3"], check=True)


if __name__ == "__main__":
    main()
