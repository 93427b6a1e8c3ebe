#!/usr/bin/env python3
"""Renders every sound of the game from the sources in tools/audio/sources.

    python3 tools/audio/generate.py [--out DIR]     (default: resources/Sounds)

Each sources/<path>.sfx becomes an effect and each sources/<path>.tune a looping tune, written to
DIR/<path>.wav. The output depends on nothing but the sources: same input, same bytes.
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # the tree stays clean when tests run the generator
sys.path.insert(0, str(HERE))

from effect_source import parse_effect, render_effect  # noqa: E402
from mixdown import EFFECT_PEAK, MUSIC_PEAK, normalise, write_wav  # noqa: E402
from pitch import SAMPLE_RATE, SourceError  # noqa: E402
from tune_source import parse_tune, render_tune  # noqa: E402

SOURCES = HERE / "sources"
DEFAULT_OUT = HERE.parent.parent / "resources" / "Sounds"


def build(source, out_dir):
    rel = source.relative_to(SOURCES)
    text = source.read_text(encoding="utf-8")
    try:
        if source.suffix == ".sfx":
            samples = normalise(render_effect(parse_effect(text, str(rel))), EFFECT_PEAK)
        else:
            samples = normalise(render_tune(parse_tune(text, str(rel))), MUSIC_PEAK)
    except SourceError as e:
        raise SourceError(f"{e}" if str(e).startswith(str(rel)) else f"{rel}: {e}") from None
    except ValueError as e:
        raise SourceError(f"{rel}: {e}") from None
    target = out_dir / rel.with_suffix(".wav")
    write_wav(target, samples)
    return target, len(samples) / SAMPLE_RATE


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT, help="output folder")
    parser.add_argument("--quiet", action="store_true", help="print only errors")
    args = parser.parse_args(argv)
    sources = sorted(p for p in SOURCES.rglob("*") if p.suffix in (".sfx", ".tune"))
    if not sources:
        print(f"no sources under {SOURCES}", file=sys.stderr)
        return 1
    failed = 0
    for source in sources:
        try:
            target, seconds = build(source, args.out)
        except SourceError as e:
            print(f"error: {e}", file=sys.stderr)
            failed += 1
            continue
        if not args.quiet:
            print(f"{seconds:6.2f} s  {target.relative_to(args.out)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
