"""Effect sources (.sfx): one voice per line.

    # comment
    square at=0 len=0.05 from=B5 duty=0.25 release=0.03
    noise  at=0.02 len=0.1 from=6000 to=800 vol=0.5

`at` and `len` are in seconds, `from` is a note or Hz (for noise: the noise clock); the other
settings are those of params.VOICE_KEYS.
"""

from params import VOICE_KEYS, echo_of, make_voice, parse, words_of
from pitch import SAMPLE_RATE, SourceError
from mixdown import add_with_echo
from voice import render

_KEYS = VOICE_KEYS | {"at", "len", "from"}


def parse_effect(text, name):
    """(start sample, Voice, echo) of every voice of an effect source."""
    voices = []
    for number, line in enumerate(text.splitlines(), 1):
        words = words_of(line)
        if not words:
            continue
        try:
            settings = parse(words[1:], _KEYS)
            for required in ("at", "len", "from"):
                if required not in settings:
                    raise SourceError(f"{required}= is required")
            voice = make_voice(words[0], settings, settings["len"], settings["from"], seed=number * 7919)
            echo = echo_of(settings)
        except SourceError as e:
            raise SourceError(f"{name}:{number}: {e}") from None
        voices.append((int(round(settings["at"] * SAMPLE_RATE)), voice, echo))
    if not voices:
        raise SourceError(f"{name}: no voices")
    return voices


def render_effect(voices):
    rendered = [(start, render(v), echo) for start, v, echo in voices]
    buffer = [0.0] * max(start + len(s) + (echo[0] if echo else 0) for start, s, echo in rendered)
    for start, samples, echo in rendered:
        add_with_echo(buffer, samples, start, echo)
    return buffer
