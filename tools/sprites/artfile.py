"""Readable art sources: palettes and pixel grids in text.

A source file is a list of sections, each opened by a line beginning with ':'.
  :colours            then lines "<char> <colour>", the colour a hex value (#rrggbb or #rrggbbaa)
                      or a name from palette.txt; later sections override earlier keys
  :grid <name>        then the rows of the grid, one character per pixel, '.' transparent
  :set <key> <value>  a free value the builders read
Lines beginning with ';' are comments; blank lines are ignored.
"""
import os

from pixel import Image, hex_colour

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'art')

_palette = None


def palette():
    global _palette
    if _palette is None:
        _palette = {}
        with open(os.path.join(ART_DIR, 'palette.txt'), encoding='utf-8') as f:
            for n, line in enumerate(f, 1):
                line = line.strip()
                if not line or line.startswith(';'):
                    continue
                parts = line.split()
                if len(parts) < 2:
                    raise ValueError('palette.txt:%d: expected "<name> <#hex>"' % n)
                _palette[parts[0]] = hex_colour(parts[1])
    return _palette


def colour(value):
    if value.startswith('#'):
        return hex_colour(value)
    try:
        return palette()[value]
    except KeyError:
        raise ValueError('unknown colour name ' + value) from None


class ArtFile:
    def __init__(self, path):
        self.path = path
        self.colours = {}
        self.grids = {}
        self.values = {}
        section = None
        name = None
        with open(path, encoding='utf-8') as f:
            for n, raw in enumerate(f, 1):
                line = raw.rstrip('\n').rstrip()
                if not line.strip() or line.lstrip().startswith(';'):
                    continue
                where = '%s:%d' % (os.path.basename(path), n)
                if line.startswith(':'):
                    parts = line[1:].split(None, 2)
                    section = parts[0]
                    if section == 'grid':
                        name = parts[1]
                        if name in self.grids:
                            raise ValueError(where + ': grid %s defined twice' % name)
                        self.grids[name] = []
                    elif section == 'set':
                        self.values[parts[1]] = parts[2] if len(parts) > 2 else ''
                        section = None
                    elif section != 'colours':
                        raise ValueError(where + ': unknown section ' + section)
                    continue
                if section == 'colours':
                    parts = line.split()
                    if len(parts[0]) != 1:
                        raise ValueError(where + ': a colour key is one character')
                    self.colours[parts[0]] = colour(parts[1])
                elif section == 'grid':
                    row = line.strip()
                    rows = self.grids[name]
                    if rows and len(row) != len(rows[0]):
                        raise ValueError(where + ': row width %d, expected %d' % (len(row), len(rows[0])))
                    rows.append(row)
                else:
                    raise ValueError(where + ': text outside a section')

    def grid(self, name):
        try:
            return self.grids[name]
        except KeyError:
            raise ValueError('%s has no grid %s' % (self.path, name)) from None

    def value(self, key):
        try:
            return self.values[key]
        except KeyError:
            raise ValueError('%s has no ":set %s"' % (self.path, key)) from None

    def render(self, name, colours=None, extra=None):
        return render(self.grid(name), colours or self.colours, extra, self.path + '#' + name)


def render(rows, colours, extra=None, where='grid'):
    keys = dict(colours)
    if extra:
        keys.update(extra)
    img = Image(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == '.':
                continue
            if ch not in keys:
                raise ValueError('%s: no colour for %r at %d,%d' % (where, ch, x, y))
            img.set(x, y, keys[ch])
    return img


def load(*parts):
    return ArtFile(os.path.join(ART_DIR, *parts))
