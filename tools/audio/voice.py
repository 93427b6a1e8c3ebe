"""One chip voice: a square, triangle or noise tone with a pitch sweep, vibrato, arpeggio and
an attack/decay/sustain/release envelope, rendered to floats in -1..1 times its volume."""

import functools
from dataclasses import dataclass

from pitch import SAMPLE_RATE

WAVES = ("square", "triangle", "noise")


@dataclass(frozen=True)
class Voice:
    wave: str
    gate: int              # samples the note is held
    freq0: float           # Hz at the start (for noise: the generator's clock rate)
    freq1: float           # Hz at the end of the sweep
    sweep: int = 0         # samples from freq0 to freq1; 0 means over the whole gate
    vol: float = 1.0
    duty: float = 0.5
    attack: int = 44
    decay: int = 0
    sustain: float = 1.0
    release: int = 441
    vib: float = 0.0       # vibrato depth as a fraction of the frequency
    vib_rate: float = 6.0
    vib_delay: int = 0
    arp: tuple = ()        # frequency ratios cycled through
    arp_step: int = 735
    short: bool = False    # noise with the short feedback tap: metallic and tonal
    seed: int = 1


def _blep(t, dt):
    # Polynomial band-limited step: softens the square's edges so high notes do not alias.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def _envelope(v, total):
    """Linear attack, a quadratic fall to the sustain level, and a quadratic release after the
    gate: the curves a chip's volume steps approximate, without any exp()."""
    attack = max(1, v.attack)
    release = total - v.gate
    env = [i / attack for i in range(min(attack, v.gate))]
    decay_end = min(attack + v.decay, v.gate)
    sustain = v.sustain
    for j in range(decay_end - attack):
        x = 1.0 - j / v.decay
        env.append(sustain + (1.0 - sustain) * x * x)
    env.extend([sustain] * (v.gate - len(env)))
    closing = env[-1] if env else 0.0
    for k in range(release):
        x = 1.0 - k / release
        env.append(closing * x * x)
    return env


@functools.lru_cache(maxsize=8192)
def render(v):
    """The voice's samples, gate plus release. Cached: a tune repeats the same notes a lot."""
    total = v.gate + max(1, v.release)
    env = _envelope(v, total)
    inv_sr = 1.0 / SAMPLE_RATE
    sweep = v.sweep if v.sweep > 0 else max(1, v.gate)
    df = (v.freq1 - v.freq0) / sweep
    arp = v.arp
    n_arp = len(arp)
    arp_step = max(1, v.arp_step)
    vib = v.vib
    vib_delay = v.vib_delay
    vib_per_sample = v.vib_rate * inv_sr
    wave = v.wave
    duty = v.duty
    dc = 2.0 * duty - 1.0  # a narrow pulse is off-centre; keep the mix centred on zero
    tap = 6 if v.short else 1
    lfsr = (v.seed & 0x7FFF) or 1
    noise_level = 1.0
    phase = 0.0
    out = [0.0] * total
    for i in range(total):
        f = v.freq0 + df * i if i < sweep else v.freq1
        if n_arp:
            f *= arp[(i // arp_step) % n_arp]
        if vib and i >= vib_delay:
            x = ((i - vib_delay) * vib_per_sample) % 1.0
            f *= 1.0 + vib * (4.0 * abs(x - 0.5) - 1.0)
        dt = f * inv_sr
        if wave == "noise":
            phase += dt
            while phase >= 1.0:
                phase -= 1.0
                bit = (lfsr ^ (lfsr >> tap)) & 1
                lfsr = (lfsr >> 1) | (bit << 14)
                noise_level = 1.0 if lfsr & 1 else -1.0
            s = noise_level
        else:
            if wave == "square":
                s = (1.0 if phase < duty else -1.0) + _blep(phase, dt) - _blep((phase - duty) % 1.0, dt) - dc
            else:
                # Starts at zero going up, so a note never begins on a jump.
                s = 4.0 * abs(((phase + 0.75) % 1.0) - 0.5) - 1.0
            phase += dt
            if phase >= 1.0:
                phase -= 1.0
        out[i] = s * env[i]
    vol = v.vol
    return tuple(x * vol for x in out)
