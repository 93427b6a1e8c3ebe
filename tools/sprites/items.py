"""Coins, the coin pocket, coin trails, the balloon, the cowboy's shot, dust and the guide finger."""
import artfile
from pixel import Image, outline
from sheet import Sheet

FEET = (0.5, 0.0)


def coin(out_dir, art):
    sheet = Sheet('Items/Coin')
    widths = ['face', 'three_quarter', 'half', 'edge']
    spin = []
    for i, name in enumerate(widths + widths[2:0:-1]):
        img = outline(art.render(name))
        if i > 3:
            img = img.flipped_x()
        spin.append(sheet.add('coin%d' % i, img))
    sheet.animate('spin', spin, 10)
    sheet.write(out_dir)

    trail = Sheet('Items/CoinTrail')
    names = [trail.add('trail%d' % i, art.render('trail%d' % i)) for i in range(3)]
    trail.animate('sparkle', [names[0], names[1], names[0], names[2]], 12)
    trail.write(out_dir)


# The hop, as (pose, height above the ground) per frame; take-off at 2, touch-down at 5.
HOP = [('stand', 0), ('squash', 0), ('stretch', 2), ('stretch', 6), ('stand', 8),
       ('stretch', 0), ('squash', 0), ('stand', 0)]
HOP_EVENTS = {2: 'OnJump', 5: 'OnLand'}


def pocket(out_dir):
    art = artfile.load('items', 'pocket.txt')
    poses = {name: outline(art.render(name)) for name in ('stand', 'squash', 'stretch')}
    sheet = Sheet('Items/CoinPocket')
    cell_h = 16 + 8
    names = []
    for i, (pose, lift) in enumerate(HOP):
        img = Image(16, cell_h)
        body = poses[pose]
        img.blit(body, 0, cell_h - body.h - lift)
        names.append(sheet.add('hop%d' % i, img, FEET))
    sheet.animate('hop', names, 12, events=HOP_EVENTS)
    sheet.animate('idle', ['hop0', 'hop0', 'hop0', 'hop1'], 4)
    sheet.write(out_dir)


# Where each balloon's top-left sits in the bunch, back to front, by colour index.
BALLOONS = [(3, 4, 3), (29, 5, 4), (16, 1, 1), (7, 15, 0), (24, 14, 2)]
BUNCH_W, BUNCH_H = 46, 50
GATHER = (22, 43)  # where the strings meet, above the bow's knot


def _line(img, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        img.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


def balloon(out_dir):
    art = artfile.load('items', 'balloon.txt')
    pairs = [p.split() for p in art.value('colours').split(',')]
    string = art.colours['s']
    img = Image(BUNCH_W, BUNCH_H)
    shape = art.grid('balloon')
    for x, y, colour in BALLOONS:
        knot = (x + len(shape[0]) // 2, y + len(shape))
        _line(img, knot[0], knot[1], GATHER[0], GATHER[1], string)
    _line(img, GATHER[0], GATHER[1], GATHER[0], BUNCH_H - 2, string)
    for x, y, colour in BALLOONS:
        fill, dark = (artfile.colour(c) for c in pairs[colour])
        img.blit(artfile.render(shape, {'b': fill, 'B': dark, 'w': art.colours['w']}), x, y)
    bow = art.render('bow')
    img.blit(bow, GATHER[0] - bow.w // 2, GATHER[1] - 2)
    img = outline(img)
    sheet = Sheet('Items/AirBalloon')
    # The pivot sits 7 px above the strings' end: a climber hung 0.9 below it holds them.
    sheet.add('balloon', img, ((GATHER[0] + 0.5) / img.w, 8.0 / img.h))
    sheet.write(out_dir)


def shot(out_dir):
    art = artfile.load('items', 'shot.txt')
    sheet = Sheet('Items/CowboyShot')
    names = [sheet.add('shot%d' % i, outline(art.render('shot%d' % i))) for i in (0, 1)]
    sheet.animate('fly', names, 16)
    sheet.write(out_dir)


def dust(out_dir):
    art = artfile.load('items', 'dust.txt')
    sheet = Sheet('Effects/Dust')
    for kind in ('dust', 'dustm'):
        names = [sheet.add('%s%d' % (kind, i), art.render('%s%d' % (kind, i)), FEET)
                 for i in range(5)]
        # Five frames in the 0.25 s the effect is shown.
        sheet.animate(kind, names, 20, loop=False)
    sheet.write(out_dir)


CELL = 80


def _ring(img, cx, cy, radius, colour):
    for y in range(img.h):
        for x in range(img.w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if radius - 0.7 <= d <= radius + 0.3:
                img.put(x, y, colour)


def finger(out_dir):
    art = artfile.load('items', 'finger.txt')
    hand = outline(art.render('hand'))
    ring = art.colours['r']
    tip_dx = 6  # the fingertip's column in the hand drawing

    def frame(tx, ty, rings=(), pressed=False):
        img = Image(CELL, CELL)
        for r in rings:
            _ring(img, tx, ty, r, ring)
        img.blit(hand, tx - tip_dx, ty + (2 if pressed else 0))
        return img

    sheet = Sheet('UI/GuideFinger')
    c = CELL // 2
    sheet.add('idle', frame(c, c - 8))
    sheet.add('press', frame(c, c - 8, pressed=True))
    sheet.add('press_ring1', frame(c, c - 8, (5,), pressed=True))
    sheet.add('press_ring2', frame(c, c - 8, (5, 10), pressed=True))
    sheet.add('press_ring3', frame(c, c - 8, (10, 15), pressed=True))
    left = []
    for i, dx in enumerate((16, 8, 0, -8, -16, -16)):
        left.append(sheet.add('left%d' % i, frame(c + dx, c - 8, pressed=0 < i < 5)))
    down = []
    for i, dy in enumerate((-20, -12, -4, 4, 12, 12)):
        down.append(sheet.add('down%d' % i, frame(c, c + dy - 4, pressed=0 < i < 5)))
    sheet.animate('wait', ['idle'], 1, loop=False)
    sheet.animate('touch', ['idle', 'press', 'press_ring1', 'press_ring2', 'press_ring3', 'idle',
                            'idle', 'idle'], 8)
    sheet.animate('holdtouch', ['press_ring1', 'press_ring2', 'press_ring3', 'press'], 6)
    sheet.animate('moveleft', ['idle'] + left + ['idle'], 8)
    sheet.animate('movedown', ['idle'] + down + ['idle'], 8)
    sheet.write(out_dir)


def build(out_dir):
    coin(out_dir, artfile.load('items', 'coin.txt'))
    pocket(out_dir)
    balloon(out_dir)
    shot(out_dir)
    dust(out_dir)
    finger(out_dir)
