#!/usr/bin/env python3
"""Renders every sound of the game from the sources in tools/audio/sources.

    python3 tools/audio/generate.py [--out DIR]     (default: resources/Sounds)

Each sources/<path>.sfx becomes an effect, written to DIR/<path>.wav, and each sources/<path>.tune a
looping tune, encoded to DIR/<path>.ogg (Ogg Vorbis through Debian's oggenc, a tenth of the WAV's size).
The output depends on nothing but the sources and the Vorbis encoder's version: same input, same bytes.
"""

import argparse
import multiprocessing
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # the tree stays clean when tests run the generator
sys.path.insert(0, str(HERE))

from effect_source import parse_effect, render_effect  # noqa: E402
from mixdown import EFFECT_LEVEL, INTERFACE_LEVEL, LOUDNESS_WINDOW, MUSIC_LEVEL, normalise, write_wav  # noqa: E402
from pitch import SAMPLE_RATE, SourceError  # noqa: E402
from tune_source import parse_tune, render_tune  # noqa: E402

SOURCES = HERE / "sources"
DEFAULT_OUT = HERE.parent.parent / "resources" / "Sounds"


def build(source, out_dir):
    rel = source.relative_to(SOURCES)
    text = source.read_text(encoding="utf-8")
    try:
        if source.suffix == ".sfx":
            level = INTERFACE_LEVEL if rel.parts[0] == "UI" else EFFECT_LEVEL
            samples = normalise(render_effect(parse_effect(text, str(rel))), level, LOUDNESS_WINDOW)
        else:
            samples = normalise(render_tune(parse_tune(text, str(rel))), MUSIC_LEVEL)
    except SourceError as e:
        raise SourceError(f"{e}" if str(e).startswith(str(rel)) else f"{rel}: {e}") from None
    except ValueError as e:
        raise SourceError(f"{rel}: {e}") from None
    if source.suffix == ".sfx":
        target = out_dir / rel.with_suffix(".wav")
        write_wav(target, samples)
    else:
        target = out_dir / rel.with_suffix(".ogg")
        encode_ogg(samples, target)
    return target, len(samples) / SAMPLE_RATE


# Quality 4 keeps the chiptunes' edges clean; a fixed stream serial keeps the bytes the same run to run.
OGG_QUALITY = "4"
OGG_SERIAL = "1"


def encode_ogg(samples, target):
    target.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        wav = pathlib.Path(scratch) / "tune.wav"
        write_wav(wav, samples)
        try:
            subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", OGG_SERIAL, "-o", str(target), str(wav)],
                           check=True, capture_output=True)
        except FileNotFoundError:
            raise SourceError("oggenc not found (Debian's vorbis-tools encodes the tunes)") from None
        except subprocess.CalledProcessError as e:
            raise SourceError(f"oggenc failed: {e.stderr.decode(errors='replace').strip()}") from None


def render_all(work, jobs):
    """`work` over `jobs` in order. Files are independent, so they render side by side, on at
    most four processes since the machine is shared; one by one where processes are not allowed."""
    try:
        pool = multiprocessing.Pool(min(4, os.cpu_count() or 1))
    except OSError:
        return [work(job) for job in jobs]
    with pool:
        return pool.map(work, jobs)


def _build_one(job):
    source, out_dir = job
    try:
        target, seconds = build(source, out_dir)
    except SourceError as e:
        return None, str(e)
    return f"{seconds:6.2f} s  {target.relative_to(out_dir)}", None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT, help="output folder")
    parser.add_argument("--quiet", action="store_true", help="print only errors")
    args = parser.parse_args(argv)
    sources = sorted(p for p in SOURCES.rglob("*") if p.suffix in (".sfx", ".tune"))
    if not sources:
        print(f"no sources under {SOURCES}", file=sys.stderr)
        return 1
    results = render_all(_build_one, [(s, args.out) for s in sources])
    failed = 0
    for line, error in results:
        if error:
            print(f"error: {error}", file=sys.stderr)
            failed += 1
        elif not args.quiet:
            print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
