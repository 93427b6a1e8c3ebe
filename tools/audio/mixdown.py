"""Mixing voices into a buffer, peak normalising and writing 16-bit mono WAV."""

import operator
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
    if wrap:
        start %= n
    elif start + len(samples) > n:
        raise ValueError("sound runs past its buffer")
    done = 0
    while done < len(samples):
        count = min(len(samples) - done, n - start)
        end = start + count
        buffer[start:end] = map(operator.add, buffer[start:end], samples[done:done + count])
        done += count
        start = 0


def add_with_echo(buffer, samples, start, echo, wrap=False):
    """`add`, plus the echo from params.echo_of when there is one."""
    add(buffer, samples, start, wrap)
    if echo:
        delay, level = echo
        add(buffer, [x * level for x in samples], start + delay, wrap)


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
