"""Renders the desktop icon from Pelko's portrait badge, at the sizes desktops look for.

The badge is drawn once on a 32-pixel canvas and brought to each size by whole-pixel enlargement
followed, where the size is not a multiple of 32, by averaging blocks down, so the pixel art stays
crisp. Run after the sprites change: python3 packaging/make_icons.py [OUT_DIR]
(packaging/icons by default, where the committed icons live).
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, 'tools', 'sprites'))

from pixel import Image, read_png, write_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 192, 256, 512)
BASE = 32
CHARACTER = 'Pelko'


def badge():
    sheet = os.path.join(ROOT, 'resources', 'Sprites', 'UI', 'Portraits')
    with open(sheet + '.json', encoding='utf-8') as f:
        frame = json.load(f)['frames'][CHARACTER]
    atlas = read_png(sheet + '.png')
    img = atlas.crop(frame['x'], frame['y'], frame['w'], frame['h'])
    base = Image(BASE, BASE)
    base.blit(img, (BASE - img.w) // 2, (BASE - img.h) // 2)
    return base


def shrunk(img, k):
    """Each k x k block averaged, weighting colour by coverage so the edge keeps no dark fringe."""
    out = Image(img.w // k, img.h // k)
    for y in range(out.h):
        for x in range(out.w):
            r = g = b = a = 0
            for yy in range(k):
                for xx in range(k):
                    c = img.px[(y * k + yy) * img.w + x * k + xx]
                    r += c[0] * c[3]
                    g += c[1] * c[3]
                    b += c[2] * c[3]
                    a += c[3]
            if a:
                out.px[y * out.w + x] = (round(r / a), round(g / a), round(b / a), round(a / (k * k)))
    return out


def icon(base, size):
    up = size // math.gcd(size, BASE)
    img = base.scaled(up)
    down = img.w // size
    return shrunk(img, down) if down > 1 else img


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'icons')
    os.makedirs(out_dir, exist_ok=True)
    base = badge()
    for size in SIZES:
        write_png(os.path.join(out_dir, 'skyrung-%d.png' % size), icon(base, size))


if __name__ == '__main__':
    main()
