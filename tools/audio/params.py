"""The key=value settings shared by effect lines and tune instruments, and how they become a Voice."""

from pitch import SAMPLE_RATE, SourceError, pitch_hz, ratio
from voice import WAVES, Voice

# name -> (lowest, highest) for plain numbers; pitches and lists are handled apart.
_NUMBERS = {
    "vol": (0.0, 4.0),
    "duty": (0.01, 0.99),
    "attack": (0.0, 2.0),
    "decay": (0.0, 8.0),
    "sustain": (0.0, 1.0),
    "release": (0.0, 4.0),
    "vib": (0.0, 0.5),
    "vibrate": (0.1, 40.0),
    "vibdelay": (0.0, 8.0),
    "arprate": (1.0, 200.0),
    "sweep": (0.0, 8.0),
    "bend": (-48.0, 48.0),
    "short": (0.0, 1.0),
    "gate": (0.05, 1.0),
    "echo": (0.0, 2.0),
    "echovol": (0.0, 1.0),
    "at": (0.0, 8.0),
    "len": (0.001, 8.0),
}
_PITCHES = ("from", "to", "pitch")
_LISTS = ("arp",)


def words_of(line):
    """The words of a source line without its comment. A comment starts at a '#' that begins a
    word, so sharps in note names (F#5) stay notes."""
    words = []
    for word in line.split():
        if word.startswith("#"):
            break
        words.append(word)
    return words


def parse(tokens, allowed):
    """key=value tokens into a dict; unknown keys, repeats and values out of range are errors."""
    out = {}
    for tok in tokens:
        key, eq, value = tok.partition("=")
        if not eq or not value:
            raise SourceError(f"expected key=value, got {tok!r}")
        if key not in allowed:
            raise SourceError(f"unknown setting {key!r} (known here: {', '.join(sorted(allowed))})")
        if key in out:
            raise SourceError(f"setting {key!r} given twice")
        if key in _PITCHES:
            out[key] = pitch_hz(value)
        elif key in _LISTS:
            try:
                out[key] = tuple(int(x) for x in value.split(","))
            except ValueError:
                raise SourceError(f"{key} takes whole semitones separated by commas: {value!r}") from None
            if any(abs(x) > 36 for x in out[key]):
                raise SourceError(f"{key} steps must stay within three octaves: {value!r}")
        else:
            try:
                number = float(value)
            except ValueError:
                raise SourceError(f"{key} takes a number: {value!r}") from None
            low, high = _NUMBERS[key]
            if not low <= number <= high:
                raise SourceError(f"{key}={value} is outside {low}..{high}")
            out[key] = number
    return out


VOICE_KEYS = frozenset(
    ["vol", "duty", "attack", "decay", "sustain", "release", "vib", "vibrate", "vibdelay",
     "arp", "arprate", "sweep", "bend", "short", "to", "echo", "echovol"])


def _samples(seconds):
    return int(round(seconds * SAMPLE_RATE))


def echo_of(settings):
    """(delay in samples, level) of a voice's single quieter repeat, or None. It is the chip way
    of giving a dry voice some room."""
    delay = _samples(settings.get("echo", 0.0))
    if delay <= 0:
        if "echovol" in settings:
            raise SourceError("echovol needs echo=")
        return None
    return delay, settings.get("echovol", 0.35)


def make_voice(wave, settings, gate_seconds, freq0, seed, arp=None, vol_scale=1.0):
    """A Voice from parsed settings; `arp` (semitones) overrides the settings' arpeggio."""
    if wave not in WAVES:
        raise SourceError(f"unknown wave {wave!r} (one of {', '.join(WAVES)})")
    freq1 = settings.get("to", freq0)
    if "bend" in settings:
        if "to" in settings:
            raise SourceError("give either bend or to, not both")
        if settings["bend"] != int(settings["bend"]):
            raise SourceError("bend takes whole semitones")
        freq1 = freq0 * ratio(int(settings["bend"]))
    steps = arp if arp is not None else settings.get("arp", ())
    ratios = tuple(ratio(s) for s in steps)
    vib = settings.get("vib", 0.0)
    if wave != "noise":
        highest = max(freq0, freq1) * max(ratios or (1.0,)) * (1.0 + vib)
        if highest >= SAMPLE_RATE / 2:
            raise SourceError(f"pitch reaches {highest:.0f} Hz, above what {SAMPLE_RATE} Hz can carry")
    return Voice(
        wave=wave,
        gate=max(1, _samples(gate_seconds)),
        freq0=freq0,
        freq1=freq1,
        sweep=_samples(settings.get("sweep", 0.0)),
        vol=settings.get("vol", 1.0) * vol_scale,
        duty=settings.get("duty", 0.5),
        attack=_samples(settings.get("attack", 0.002)),
        decay=_samples(settings.get("decay", 0.0)),
        sustain=settings.get("sustain", 1.0),
        release=_samples(settings.get("release", 0.02)),
        vib=vib,
        vib_rate=settings.get("vibrate", 6.0),
        vib_delay=_samples(settings.get("vibdelay", 0.0)),
        arp=ratios,
        arp_step=_samples(1.0 / settings.get("arprate", 30.0)),
        short=settings.get("short", 0.0) >= 0.5,
        seed=seed,
    )
