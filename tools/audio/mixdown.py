"""Mixing voices into a buffer, bringing it to its level and writing 16-bit mono WAV."""

import math
import operator
import struct
import wave

from pitch import SAMPLE_RATE

FULL_SCALE = 32767
# Levels of the mix, as amplitudes of full scale (written out, so no pow decides the bytes). Loudness is
# the RMS of the loudest 50 ms for an effect, the RMS of the whole loop for a tune; a peak cap keeps the
# headroom when a sharp sound would reach it first. Several sounds at once still add up past full scale
# now and then; the engine's limiter takes those, and these levels keep that rare.
#   effects:    -16 dBFS loud, peaks at most -7 dBFS
#   interface:  -20 dBFS loud, peaks at most -11 dBFS (a click over the music, not over the game)
#   music:      -22 dBFS RMS, 6 dB under the effects, peaks at most -7 dBFS
EFFECT_LEVEL = (0.158489, 0.446684)
INTERFACE_LEVEL = (0.1, 0.281838)
MUSIC_LEVEL = (0.079433, 0.446684)
LOUDNESS_WINDOW = SAMPLE_RATE // 20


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


def loudest_window_power(buffer, window):
    """Mean square of the loudest `window` samples in a row (of all of them when shorter)."""
    if len(buffer) <= window:
        return sum(x * x for x in buffer) / len(buffer)
    power = sum(x * x for x in buffer[:window])
    loudest = power
    for i in range(window, len(buffer)):
        power += buffer[i] * buffer[i] - buffer[i - window] * buffer[i - window]
        loudest = max(loudest, power)
    return loudest / window


def normalise(buffer, level, window=None):
    """Scales to `level` = (loudness, peak cap) of full scale: the RMS of the loudest `window` samples
    (of the whole buffer without one) at the loudness, unless that would put the peak over its cap."""
    loudness, peak_cap = level
    peak = max((abs(x) for x in buffer), default=0.0)
    if peak == 0.0:
        raise ValueError("the sound is silent")
    power = loudest_window_power(buffer, window) if window else sum(x * x for x in buffer) / len(buffer)
    scale = min(math.sqrt(loudness * loudness / power), peak_cap / peak) * FULL_SCALE
    return [int(round(x * scale)) for x in buffer]


def write_wav(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))
