"""Tune sources (.tune): a small tracker. Every tune loops.

    bpm 112
    steps 4                       # steps per beat
    instrument lead square duty=0.25 vol=0.5 decay=0.2 sustain=0.4 gate=0.9
    instrument snare noise pitch=3000 decay=0.08 sustain=0
    pattern A
    lead  D5 - - F#5 | A5 - . .   # one token per step; '|' is only for the eye
    snare . . x .    | . . o .
    song A A B+D                  # B+D: patterns B and D played together

Tokens: a note (C4, F#5, Bb3) starts a note, with an optional chord arpeggio in semitones
(C4+4+7); '-' holds the note on; '.' is silence; 'x' plays the instrument's own `pitch`, 'o' the
same at half volume. A note held at the end of the song rings on into its start.
"""

from dataclasses import dataclass, field

from mixdown import add_with_echo
from params import VOICE_KEYS, echo_of, make_voice, parse, words_of
from pitch import SAMPLE_RATE, SourceError, note_hz, note_number
from voice import WAVES, render

_INSTRUMENT_KEYS = VOICE_KEYS | {"gate", "pitch"}


@dataclass
class Instrument:
    name: str
    wave: str
    settings: dict
    seed: int


@dataclass
class Tune:
    bpm: float = 0.0
    steps: int = 0
    instruments: dict = field(default_factory=dict)
    patterns: dict = field(default_factory=dict)   # name -> {instrument: [tokens]}
    song: list = field(default_factory=list)       # entries, each a list of pattern names

    def step_samples(self):
        return int(round(SAMPLE_RATE * 60.0 / (self.bpm * self.steps)))


def _number(words, low, high, what):
    if len(words) != 2:
        raise SourceError(f"{what} takes one number")
    try:
        value = float(words[1])
    except ValueError:
        raise SourceError(f"{what} takes a number: {words[1]!r}") from None
    if not low <= value <= high:
        raise SourceError(f"{what} {words[1]} is outside {low}..{high}")
    return value


def _check_token(tok, inst):
    if tok in (".", "-"):
        return
    if tok in ("x", "o"):
        if "pitch" not in inst.settings:
            raise SourceError(f"'{tok}' needs pitch= on instrument {inst.name}")
        return
    note, *arp = tok.split("+")
    if note_number(note) is None:
        raise SourceError(f"not a step: {tok!r}")
    try:
        [int(a) for a in arp]
    except ValueError:
        raise SourceError(f"arpeggio steps must be whole semitones: {tok!r}") from None


def parse_tune(text, name):
    tune = Tune()
    pattern = None
    for number, line in enumerate(text.splitlines(), 1):
        words = [w for w in words_of(line) if w != "|"]
        if not words:
            continue
        head = words[0]
        try:
            if head == "bpm":
                tune.bpm = _number(words, 30, 300, "bpm")
            elif head == "steps":
                tune.steps = int(_number(words, 1, 8, "steps"))
            elif head == "instrument":
                if len(words) < 3:
                    raise SourceError("instrument NAME WAVE [settings]")
                iname, wave = words[1], words[2]
                if iname in tune.instruments or iname in ("bpm", "steps", "instrument", "pattern", "song"):
                    raise SourceError(f"instrument name {iname!r} already taken")
                if wave not in WAVES:
                    raise SourceError(f"unknown wave {wave!r} (one of {', '.join(WAVES)})")
                tune.instruments[iname] = Instrument(
                    iname, wave, parse(words[3:], _INSTRUMENT_KEYS), seed=1 + 4099 * len(tune.instruments))
            elif head == "pattern":
                if len(words) != 2 or words[1] in tune.patterns:
                    raise SourceError("pattern takes one new name")
                pattern = tune.patterns[words[1]] = {}
            elif head == "song":
                for entry in words[1:]:
                    names = entry.split("+")
                    for n in names:
                        if n not in tune.patterns:
                            raise SourceError(f"unknown pattern {n!r}")
                    tune.song.append(names)
            elif head in tune.instruments:
                if pattern is None:
                    raise SourceError("a track line belongs under a pattern")
                inst = tune.instruments[head]
                for tok in words[1:]:
                    _check_token(tok, inst)
                pattern.setdefault(head, []).extend(words[1:])
            else:
                raise SourceError(f"unknown instrument or keyword {head!r}")
        except SourceError as e:
            raise SourceError(f"{name}:{number}: {e}") from None
    _check_shape(tune, name)
    return tune


def _pattern_length(tune, pname, name):
    lengths = {len(toks) for toks in tune.patterns[pname].values()}
    if not lengths or lengths == {0}:
        raise SourceError(f"{name}: pattern {pname} has no steps")
    if len(lengths) != 1:
        raise SourceError(f"{name}: tracks of pattern {pname} differ in length: {sorted(lengths)}")
    return lengths.pop()


def _check_shape(tune, name):
    if not tune.bpm or not tune.steps:
        raise SourceError(f"{name}: bpm and steps are required")
    if not tune.song:
        raise SourceError(f"{name}: no song")
    for entry in tune.song:
        lengths = {_pattern_length(tune, p, name) for p in entry}
        if len(lengths) != 1:
            raise SourceError(f"{name}: patterns {'+'.join(entry)} played together differ in length")
        seen = set()
        for p in entry:
            clash = seen & tune.patterns[p].keys()
            if clash:
                raise SourceError(f"{name}: {'+'.join(entry)} gives {sorted(clash)[0]} twice")
            seen |= tune.patterns[p].keys()


def _notes(tune, iname):
    """(first step, steps held, token) of every note the instrument plays over the song."""
    notes = []
    open_note = None
    step = 0
    for entry in tune.song:
        length = _pattern_length(tune, entry[0], "")
        tokens = ["."] * length
        for p in entry:
            if iname in tune.patterns[p]:
                tokens = tune.patterns[p][iname]
        for tok in tokens:
            if tok == "-":
                if open_note is not None:
                    open_note[1] += 1
            else:
                if open_note is not None:
                    notes.append(tuple(open_note))
                open_note = None if tok == "." else [step, 1, tok]
            step += 1
    if open_note is not None:
        notes.append(tuple(open_note))
    return notes, step


def render_tune(tune):
    sps = tune.step_samples()
    total_steps = sum(_pattern_length(tune, e[0], "") for e in tune.song)
    buffer = [0.0] * (total_steps * sps)
    for inst in tune.instruments.values():
        gate = inst.settings.get("gate", 1.0)
        echo = echo_of(inst.settings)
        for first, held, tok in _notes(tune, inst.name)[0]:
            vol_scale = 1.0
            arp = None
            if tok in ("x", "o"):
                hz = inst.settings["pitch"]
                vol_scale = 0.5 if tok == "o" else 1.0
            else:
                note, *steps = tok.split("+")
                hz = note_hz(note_number(note))
                if steps:
                    arp = (0,) + tuple(int(s) for s in steps)
            seconds = held * sps * gate / SAMPLE_RATE
            try:
                voice = make_voice(inst.wave, inst.settings, seconds, hz, inst.seed, arp, vol_scale)
            except SourceError as e:
                raise SourceError(f"{inst.name} {tok} at step {first}: {e}") from None
            add_with_echo(buffer, render(voice), first * sps, echo, wrap=True)
    return buffer
