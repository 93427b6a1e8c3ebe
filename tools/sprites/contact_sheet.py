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
    parser.add_argument('--previews', action='store_true',
                        help='instead, mock play screens of every theme')
    parser.add_argument('--interface', action='store_true', help='instead, mock interface screens')
    args = parser.parse_args(argv)
    if args.interface:
        interface_preview(args.src, args.out, min(args.scale, 3))
        return 0
    if args.previews:
        previews(args.src, args.out, min(args.scale, 2))
        return 0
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


def _frame(src, sheet, name):
    import json
    base = os.path.join(src, *sheet.split('/'))
    with open(base + '.json', encoding='utf-8') as f:
        doc = json.load(f)
    img = read_png(base + '.png')
    fr = doc['frames'][name]
    return img.crop(fr['x'], fr['y'], fr['w'], fr['h']), fr['pivot'], doc


def _place(canvas, sprite, pivot, x, y):
    """Draws a sprite with its pivot at canvas pixel (x, y), y down."""
    px = round(pivot[0] * sprite.w)
    py = round((1 - pivot[1]) * sprite.h)
    canvas.blit(sprite, x - px, y - py)


def scene_preview(src, theme, character, background):
    """A mock of the play screen: background, three floors dressed like the floor decorator
    does, a small floor, a stone, a missile, coins, the character."""
    from pixel import hex_colour
    w, h = 180, 150
    _, _, doc = _frame(src, 'Maps/' + theme, 'floor')
    canvas = Image(w, h, hex_colour(doc['backgroundColor']))
    tile, _, _ = _frame(src, 'Backgrounds/' + background, 'tile0')
    canvas.blit(tile, 0, -40)
    floors = [130, 80, 30]
    for n, fy in enumerate(floors):
        if n == 1:
            small, piv, _ = _frame(src, 'Maps/' + theme, 'smallfloor')
            _place(canvas, small, piv, 60, fy)
            _place(canvas, small, piv, 130, fy)
            continue
        x = 0
        i = n
        first = True
        while x < w:
            block, piv, _ = _frame(src, 'Maps/' + theme, 'block%d' % (i % 3 + 1))
            if first:
                _place(canvas, block, piv, 0, fy + 6)
                x = block.w // 2 - 3
                first = False
            else:
                _place(canvas, block, piv, x + block.w // 2, fy + 6)
                x += block.w - 3
            i += 1
        floor, piv, _ = _frame(src, 'Maps/' + theme, 'floor')
        _place(canvas, floor, piv, w // 2, fy)
    stone, piv, _ = _frame(src, 'Maps/' + theme, 'stone')
    _place(canvas, stone, piv, 120, floors[0] - 20)
    missile, piv, _ = _frame(src, 'Maps/' + theme, 'missile0')
    _place(canvas, missile, piv, 40, floors[2] - 25)
    coin, piv, _ = _frame(src, 'Items/Coin', 'coin0')
    _place(canvas, coin, piv, 150, floors[0] - 19)
    _place(canvas, coin, piv, 160, floors[0] - 19)
    hero, piv, _ = _frame(src, 'Characters/' + character, 'stand')
    _place(canvas, hero, piv, 60, floors[0])
    mon, piv, _ = _frame(src, 'Hazards/ToxicMon', 'mon0')
    _place(canvas, mon, piv, 100, floors[2])
    return canvas


PREVIEWS = [('Underground', 'Pelko', 'Background_default'), ('Castle', 'Knight', 'Background_stone'),
            ('Desert', 'Cowboy', 'Background_stone'), ('Pyramid', 'Mummy', 'Background_default'),
            ('Roof', 'Ninja', 'Background_default'), ('Skeleton', 'Skull', 'Background_default'),
            ('Snow', 'Eskimo', 'Background_stone'), ('Baseball', 'Hitter', 'Background_default')]


def previews(src, out, scale):
    shots = [scene_preview(src, *p).scaled(scale) for p in PREVIEWS]
    cols = 4
    pad = 8
    w = cols * (shots[0].w + pad)
    rows = (len(shots) + cols - 1) // cols
    canvas = Image(w, rows * (shots[0].h + pad), (40, 40, 40, 255))
    for i, s in enumerate(shots):
        canvas.blit(s, (i % cols) * (s.w + pad), (i // cols) * (s.h + pad))
    write_png(out, canvas)
    print('previews -> ' + out)



def _slice(src, sheet, name, w, h):
    """A nine-slice frame stretched to w x h."""
    img, _, doc = _frame(src, sheet, name)
    l, t, r, b = doc['frames'][name].get('border', [0, 0, 0, 0])
    out = Image(w, h)
    xs = [(0, l, 0, l), (l, img.w - r, l, w - r), (img.w - r, img.w, w - r, w)]
    ys = [(0, t, 0, t), (t, img.h - b, t, h - b), (img.h - b, img.h, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            for y in range(dy0, dy1):
                for x in range(dx0, dx1):
                    fx = sx0 + (x - dx0) * max(1, sx1 - sx0) // max(1, dx1 - dx0)
                    fy = sy0 + (y - dy0) * max(1, sy1 - sy0) // max(1, dy1 - dy0)
                    out.set(x, y, img.get(min(fx, sx1 - 1), min(fy, sy1 - 1)))
    return out


def interface_preview(src, out, scale):
    """The ready screen, a yes/no popup and the character grid, at art resolution."""
    from pixel import hex_colour
    screen = Image(180, 320, hex_colour('#2a3558'))
    tile, _, _ = _frame(src, 'Backgrounds/Background_stone', 'tile0')
    screen.blit(tile, 0, 0)
    title = read_png(os.path.join(src, 'UI', 'Title.png'))
    screen.blit(title, (180 - title.w) // 2, 30)
    for i, (colour, icon) in enumerate([('blue', 'character'), ('orange', 'gacha'), ('blue', 'settings'),
                                        ('green', 'leaderboard')]):
        b, _, _ = _frame(src, 'UI/Buttons', colour + '_round' + ('_pressed' if i == 1 else ''))
        ic, _, _ = _frame(src, 'UI/Icons', icon)
        x = 18 + i * 38
        screen.blit(b, x, 80)
        screen.blit(ic, x + 6, 86 + (1 if i == 1 else 0))
    popup = _slice(src, 'UI/Panels', 'panel', 120, 70)
    screen.blit(popup, 30, 120)
    for i, (colour, icon) in enumerate([('green', 'yes'), ('red', 'no')]):
        b = _slice(src, 'UI/Buttons', colour + '_wide', 44, 29)
        ic, _, _ = _frame(src, 'UI/Icons', icon)
        screen.blit(b, 40 + i * 56, 150)
        screen.blit(ic, 40 + i * 56 + 14, 155)
    sheet = os.path.join(src, 'UI', 'Portraits')
    import json
    with open(sheet + '.json', encoding='utf-8') as f:
        names = list(json.load(f)['frames'])
    ring, _, _ = _frame(src, 'UI/Badges', 'frame_default')
    sel, _, _ = _frame(src, 'UI/Badges', 'frame_select')
    lock, _, _ = _frame(src, 'UI/Badges', 'lock')
    medal, _, _ = _frame(src, 'UI/Badges', 'medal')
    shown = [n for n in names if n.endswith(('_GRAY', '_Gray'))][:6] + [n for n in names if not n.endswith(('_GRAY', '_Gray'))][:6]
    for i, n in enumerate(shown):
        p, _, _ = _frame(src, 'UI/Portraits', n)
        x, y = 12 + (i % 4) * 40, 200 + (i // 4) * 36
        screen.blit(p, x + 1, y + 1)
        screen.blit(sel if i == 7 else ring, x - (1 if i == 7 else 0), y - (1 if i == 7 else 0))
        if i < 6:
            screen.blit(lock, x + 18, y + 18)
        elif i % 3 == 0:
            screen.blit(medal, x + 18, y + 16)
    coin, _, _ = _frame(src, 'UI/Icons', 'coin')
    label = _slice(src, 'UI/Panels', 'label_bg', 40, 16)
    screen.blit(label, 120, 8)
    screen.blit(coin, 112, 8)
    write_png(out, screen.scaled(scale))
    print('interface preview -> ' + out)


if __name__ == '__main__':
    sys.exit(main())
