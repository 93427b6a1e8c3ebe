#!/usr/bin/env python3
"""Composes every sheet, scaled up with nearest neighbour, into one PNG for a visual check.

    python3 tools/sprites/contact_sheet.py [--src DIR] [--out FILE] [--scale N] [--only SUBSTR]
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from pixel import Image, read_png, write_png  # noqa: E402

CHECKER = ((206, 210, 220, 255), (182, 188, 200, 255))


def main(argv=None):
    parser = argparse.ArgumentParser()
    parser.add_argument('--src', default=os.path.join(HERE, '..', '..', 'resources', 'Sprites'))
    parser.add_argument('--out', default='/tmp/skyrung_contact_sheet.png')
    parser.add_argument('--scale', type=int, default=4)
    parser.add_argument('--only', default='')
    parser.add_argument('--width', type=int, default=1600)
    args = parser.parse_args(argv)
    sheets = []
    for root, _, files in os.walk(args.src):
        for name in sorted(files):
            path = os.path.join(root, name)
            if name.endswith('.png') and args.only in path:
                sheets.append(path)
    sheets.sort()
    images = [read_png(p).scaled(args.scale) for p in sheets]
    pad = 6
    x = y = row_h = 0
    places = []
    for img in images:
        if x and x + img.w > args.width:
            x, y, row_h = 0, y + row_h + pad, 0
        places.append((x, y))
        x += img.w + pad
        row_h = max(row_h, img.h)
    w = max([args.width] + [px + i.w for (px, _), i in zip(places, images)])
    h = y + row_h
    out = Image(w, h)
    for yy in range(h):
        for xx in range(w):
            out.px[yy * w + xx] = CHECKER[((xx // 8) + (yy // 8)) % 2]
    for (px, py), img in zip(places, images):
        out.blit(img, px, py)
    write_png(args.out, out)
    print('%d sheets -> %s (%dx%d)' % (len(images), args.out, w, h))
    return 0


if __name__ == '__main__':
    sys.exit(main())
