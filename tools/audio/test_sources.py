#!/usr/bin/env python3
"""Checks of the source formats and the loop mixing. Run: python3 tools/audio/test_sources.py"""

import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))

from effect_source import parse_effect, render_effect  # noqa: E402
from generate import render_all  # noqa: E402
from mixdown import FULL_SCALE, add, normalise  # noqa: E402
from pitch import SourceError, note_number, pitch_hz  # noqa: E402
from tune_source import parse_tune, render_tune  # noqa: E402

def _loop_mismatch(source):
    """How far a tune's loop is from the tune played twice in a row, past the first pass. The
    second pass hears the first pass's tails exactly as the loop hears its own."""
    tune = parse_tune(source.read_text(encoding="utf-8"), source.name)
    once = render_tune(tune)
    tune.song = tune.song * 2
    twice = render_tune(tune)
    if len(twice) != 2 * len(once):
        return float("inf")
    return max(abs(a - b) for a, b in zip(once, twice[len(once):]))


TUNE_HEAD = "bpm 120\nsteps 4\ninstrument lead square\ninstrument hat noise pitch=9000\n"


class Pitches(unittest.TestCase):
    def test_note_names(self):
        for name, number in [("A4", 69), ("C4", 60), ("F#5", 78), ("Bb2", 46), ("C-1", 0)]:
            self.assertEqual(note_number(name), number, name)
        self.assertAlmostEqual(pitch_hz("A4"), 440.0)
        self.assertAlmostEqual(pitch_hz("A5"), 880.0)
        self.assertAlmostEqual(pitch_hz("C4"), 261.6255653005986, places=9)
        for bad in ("H4", "C", "0", "-20", "inf", "nan", "30000"):
            with self.assertRaises(SourceError, msg=bad):
                pitch_hz(bad)


class BrokenSources(unittest.TestCase):
    """Every mistake names its file and line, so a content author can fix it without reading code."""

    def test_effect_mistakes(self):
        cases = [
            ("square at=0 len=0.1", "x.sfx:1: from= is required"),
            ("square at=0 len=0.1 from=C5 loud=2", "x.sfx:1: unknown setting 'loud'"),
            ("# fine\nsquare at=0 len=0.1 from=C5 duty=1.5", "x.sfx:2: duty=1.5 is outside"),
            ("saw at=0 len=0.1 from=C5", "x.sfx:1: unknown wave 'saw'"),
            ("square at=0 len=0.1 from=C5 at=1", "x.sfx:1: setting 'at' given twice"),
            ("square at=0 len=0.1 from=C5 bend=3 to=C6", "x.sfx:1: give either bend or to"),
            ("square at=0 len=0.1 from=C9 arp=0,12", "x.sfx:1: pitch reaches"),
            ("square at=0 len=0.1 from=C5 vol", "x.sfx:1: expected key=value"),
            ("square at=0 len=0.1 from=C5 echovol=0.5", "x.sfx:1: echovol needs echo="),
            ("# only a comment", "x.sfx: no voices"),
        ]
        for text, message in cases:
            with self.assertRaises(SourceError, msg=text) as caught:
                parse_effect(text, "x.sfx")
            self.assertIn(message, str(caught.exception), text)

    def test_tune_mistakes(self):
        cases = [
            ("pattern A\nlead C5 . . .\nhat x . .\nsong A", "y.tune: tracks of pattern A differ in length"),
            ("pattern A\nlead C5 . Q5 .\nsong A", "y.tune:6: not a step: 'Q5'"),
            ("instrument pad square\npattern A\nlead x . . .\nsong A", "y.tune:7: 'x' needs pitch="),
            ("pattern A\nlead C5 . . .\nsong A B", "y.tune:7: unknown pattern 'B'"),
            ("pattern A\nlead C5 . . .\npattern B\nlead C5 . . .\nsong A+B", "gives lead twice"),
            ("pattern A\nlead C5 . . .\npattern B\nhat x .\nsong A+B", "played together differ in length"),
            ("lead C5 . . .", "y.tune:5: a track line belongs under a pattern"),
            ("pattern A\nlead C5 . . .", "y.tune: no song"),
            ("pattern A\nbass C3\nsong A", "y.tune:6: unknown instrument or keyword 'bass'"),
            ("pattern A\npattern B\nlead C5\nsong A B", "y.tune: pattern A has no steps"),
        ]
        for text, message in cases:
            with self.assertRaises(SourceError, msg=text) as caught:
                parse_tune(TUNE_HEAD + text, "y.tune")
            self.assertIn(message, str(caught.exception), text)

    def test_sharps_are_notes_and_hash_words_are_comments(self):
        voices = parse_effect("square at=0 len=0.05 from=F#5  # a comment with F#5 in it", "z.sfx")
        self.assertEqual(len(voices), 1)
        self.assertAlmostEqual(voices[0][1].freq0, pitch_hz("F#5"))


class Echo(unittest.TestCase):
    def test_an_echo_repeats_the_voice_later_and_quieter(self):
        dry = render_effect(parse_effect("square at=0 len=0.05 from=C5", "d.sfx"))
        wet = render_effect(parse_effect("square at=0 len=0.05 from=C5 echo=0.1 echovol=0.5", "w.sfx"))
        delay = 2205
        self.assertEqual(len(wet), delay + len(dry))
        self.assertEqual(wet[:len(dry)], dry)
        self.assertEqual(wet[delay:], [0.5 * x for x in dry])


class Loops(unittest.TestCase):
    def test_wrapped_mixing_carries_the_tail_into_the_start(self):
        buffer = [0.0] * 4
        add(buffer, [1.0, 2.0, 3.0], 3, wrap=True)
        self.assertEqual(buffer, [2.0, 3.0, 0.0, 1.0])
        with self.assertRaises(ValueError):
            add([0.0] * 4, [1.0, 2.0], 3)

    def test_a_note_held_over_the_end_rings_into_the_start(self):
        held = parse_tune(TUNE_HEAD + "pattern A\nlead . . . . . . . C5\nsong A", "t.tune")
        rest = parse_tune(TUNE_HEAD + "pattern A\nlead . . . . . . . .\nhat x . . . . . . .\nsong A", "t.tune")
        samples = render_tune(held)
        self.assertEqual(len(samples), len(render_tune(rest)))
        self.assertTrue(any(abs(x) > 0.01 for x in samples[:200]), "the release wraps to the start")

    def test_every_shipped_tune_on_loop_sounds_like_the_tune_played_on_and_on(self):
        sources = sorted((HERE / "sources").rglob("*.tune"))
        self.assertTrue(sources)
        for source, worst in zip(sources, render_all(_loop_mismatch, sources)):
            self.assertLess(worst, 1e-9, source.name)

    def test_holds_continue_across_patterns(self):
        one = parse_tune(TUNE_HEAD + "pattern A\nlead C5 - - - - - - .\nsong A", "t.tune")
        two = parse_tune(TUNE_HEAD + "pattern A\nlead C5 - - -\npattern B\nlead - - - .\nsong A B", "t.tune")
        self.assertEqual(render_tune(one), render_tune(two))


class Output(unittest.TestCase):
    def test_brought_to_its_loudness_unless_the_peak_cap_comes_first_and_silence_is_an_error(self):
        full = FULL_SCALE
        # Loudest two samples in a row: RMS 0.5 of the raw, to 0.25 of full scale; the peak stays under.
        self.assertEqual(normalise([0.1, 0.5, -0.5, 0.1], (0.25, 0.9), 2), [round(0.05 * full), round(0.25 * full), round(-0.25 * full), round(0.05 * full)])
        # A sharp spike would pass its cap at that loudness: the cap decides.
        self.assertEqual(normalise([0.01, 1.0, 0.01, 0.01], (0.5, 0.5), 2)[1], round(0.5 * full))
        # Without a window the whole buffer's RMS is the loudness.
        self.assertEqual(normalise([0.5, -0.5], (0.25, 1.0)), [round(0.25 * full), round(-0.25 * full)])
        with self.assertRaises(ValueError):
            normalise([0.0, 0.0], (0.25, 1.0))


if __name__ == "__main__":
    unittest.main()
