"""Mixing voices into a buffer, peak normalising and writing 16-bit mono WAV."""

import struct
import wave

from pitch import SAMPLE_RATE

FULL_SCALE = 32767
# About -1 dBFS for effects; music sits 6 dB under them so effects read over it.
EFFECT_PEAK = 29000
MUSIC_PEAK = EFFECT_PEAK // 2


def add(buffer, samples, start, wrap=False):
    """Adds `samples` into `buffer` from `start`; with `wrap`, what runs past the end comes in at
    the beginning, which is what makes a loop seamless: the seam is just another point."""
    n = len(buffer)
    i = start % n if wrap else start
    for s in samples:
        if i >= n:
            if not wrap:
                raise ValueError("sound runs past its buffer")
            i = 0
        buffer[i] += s
        i += 1


def normalise(buffer, peak):
    loudest = max((abs(x) for x in buffer), default=0.0)
    if loudest == 0.0:
        raise ValueError("the sound is silent")
    scale = peak / loudest
    return [int(round(x * scale)) for x in buffer]


def write_wav(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))
