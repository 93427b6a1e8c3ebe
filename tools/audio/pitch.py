"""Note names and frequencies.

Equal-tempered ratios are written out instead of computed with pow(), so every machine
renders the same bytes: only + - * / are used anywhere in the synthesiser.
"""

import re

SAMPLE_RATE = 22050

_SEMITONE = (
    1.0,
    1.0594630943592953,
    1.122462048309373,
    1.189207115002721,
    1.2599210498948732,
    1.3348398541700344,
    1.4142135623730951,
    1.4983070768766815,
    1.5874010519681994,
    1.681792830507429,
    1.7817974362806785,
    1.8877486253633868,
)

_NOTE_RE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
_LETTER = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class SourceError(Exception):
    """A mistake in a sound source file, reported with its file and line."""


def ratio(semitones):
    """Frequency ratio of an interval given in whole semitones (may be negative)."""
    octaves, step = divmod(int(semitones), 12)
    r = _SEMITONE[step]
    while octaves > 0:
        r *= 2.0
        octaves -= 1
    while octaves < 0:
        r /= 2.0
        octaves += 1
    return r


def note_number(name):
    """MIDI number of a note name such as "C4", "F#5" or "Bb2"; None when it is not one."""
    m = _NOTE_RE.match(name)
    if not m:
        return None
    letter, accidental, octave = m.groups()
    n = _LETTER[letter] + (12 * (int(octave) + 1))
    if accidental == "#":
        n += 1
    elif accidental == "b":
        n -= 1
    return n


def note_hz(number):
    return 440.0 * ratio(number - 69)


def pitch_hz(text):
    """A pitch written as a note name or as a frequency in Hz."""
    n = note_number(text)
    if n is not None:
        return note_hz(n)
    try:
        hz = float(text)
    except ValueError:
        raise SourceError(f"not a note or a frequency: {text!r}") from None
    if not 0.0 < hz < SAMPLE_RATE:
        raise SourceError(f"frequency must be above 0 and below {SAMPLE_RATE} Hz: {text!r}")
    return hz
