#!/usr/bin/env python3
"""Draws every sprite sheet of the game from the text sources under art/.

    python3 tools/sprites/generate.py [--out DIR]     (default resources/Sprites)

The output is deterministic: the same sources give the same bytes, so the committed sheets
can be checked against a fresh run.
"""
import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import backgrounds  # noqa: E402
import characters  # noqa: E402
import hazards  # noqa: E402
import interface  # noqa: E402
import items  # noqa: E402
import themes  # noqa: E402

# A fixed order, so the output never depends on the file system.
BUILDERS = [characters, themes, backgrounds, hazards, items, interface]

GROUPS = ['Backgrounds', 'Characters', 'Effects', 'Hazards', 'Items', 'Maps', 'UI']

DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'resources', 'Sprites'))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=DEFAULT_OUT, help='output folder (default %(default)s)')
    args = parser.parse_args(argv)
    out = os.path.abspath(args.out)
    # Our groups are regenerated whole, so a renamed frame leaves no stale sheet behind;
    # anything else in the folder (the catalogue, other files) is left alone.
    for group in GROUPS:
        path = os.path.join(out, group)
        if os.path.isdir(path):
            shutil.rmtree(path)
    os.makedirs(out, exist_ok=True)
    try:
        for builder in BUILDERS:
            builder.build(out)
    except (ValueError, KeyError, OSError) as error:
        # A broken source names its file and line; say that, not a traceback.
        print('generate.py: %s' % error, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
