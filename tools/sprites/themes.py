"""The eight map themes: floors, platforms, decoration blocks, the stone and the side attacker."""
import artfile
from pixel import Image, darkest_shade, outline, repeat, shade
from sheet import Sheet

THEMES = ['Underground', 'Castle', 'Desert', 'Pyramid', 'Roof', 'Skeleton', 'Snow', 'Baseball']

FLOOR_WIDTH = 180          # the whole 7.2-unit screen
SMALL_FLOOR_WIDTH = 33     # about 1.3 units
DOUBLE_SMALL_FLOOR_WIDTH = 66
TOP_CENTRE = (0.5, 1.0)    # floors hang below their height, so their top is the walking line


def platform(cap, body, width):
    img = Image(width, cap.h + body.h)
    img.blit(repeat(body, width), 0, cap.h)
    img.blit(repeat(cap, width), 0, 0)
    # Rounded ends, so a small floor reads as a separate ledge.
    for x, y in ((0, img.h - 1), (width - 1, img.h - 1), (0, img.h - 2), (width - 1, img.h - 2),
                 (1, img.h - 1), (width - 2, img.h - 1)):
        img.set(x, y, (0, 0, 0, 0))
    for y in range(cap.h, img.h - 2):
        img.set(0, y, shade(img.get(0, y), 0.8))
        img.set(width - 1, y, shade(img.get(width - 1, y), 0.8))
    return img


def stone_frames(stone_fill, cracks):
    base = outline(stone_fill)
    main = stone_fill.get(stone_fill.w // 2, stone_fill.h // 2)
    dark = darkest_shade(main)
    frames = {'stone': base}
    for n in (1, 2):
        cracked = stone_fill.copy()
        cracked.blit(artfile.render(cracks.grid('crack%d' % n), {'x': dark}), 0, 0)
        frames['stone_crack%d' % n] = outline(cracked)
    # The blow: the stone jolts up a pixel and flashes.
    hit = Image(base.w, base.h)
    hit.blit(base.mapped(lambda c: shade(c, 1.35)), 0, -1)
    frames['stone_hit'] = hit
    # Broken pieces: the four quarters, each outlined on its own.
    half_w, half_h = stone_fill.w // 2, stone_fill.h // 2
    for i, (x, y) in enumerate(((0, 0), (half_w, 0), (0, half_h), (half_w, half_h)), 1):
        piece = Image(half_w + 2, half_h + 2)
        piece.blit(stone_fill.crop(x, y, half_w, half_h), 1, 1)
        frames['piece%d' % i] = outline(piece)
    return frames


def missile_frames(missiles, kind):
    frames = []
    for n in (0, 1):
        body = missiles.render(kind)
        flame = missiles.render('flame%d' % n)
        # One clear pixel all round, so the outline is never cut by the frame edge.
        img = Image(body.w + flame.w, max(body.h, flame.h) + 2)
        img.blit(flame, body.w - 1, (img.h - flame.h) // 2)
        img.blit(body, 1, (img.h - body.h) // 2)
        frames.append(outline(img))
    return frames


def build(out_dir):
    cracks = artfile.load('maps', '_stone_cracks.txt')
    missiles = artfile.load('hazards', 'missiles.txt')
    for theme in THEMES:
        art = artfile.load('maps', theme + '.txt')
        cap, body = art.render('cap'), art.render('body')
        sheet = Sheet('Maps/' + theme)
        sheet.add('floor', repeat(cap, FLOOR_WIDTH), TOP_CENTRE)
        sheet.add('smallfloor', platform(cap, body, SMALL_FLOOR_WIDTH), TOP_CENTRE)
        sheet.add('doublesmallfloor', platform(cap, body, DOUBLE_SMALL_FLOOR_WIDTH), TOP_CENTRE)
        for n in (1, 2, 3):
            sheet.add('block%d' % n, art.render('block%d' % n))
        stones = stone_frames(art.render('stone'), cracks)
        for name, img in stones.items():
            sheet.add(name, img)
        sheet.animate('idle', ['stone'], 1, loop=False)
        sheet.animate('block', ['stone_hit', 'stone_hit', 'stone'], 15, loop=False)
        m0, m1 = missile_frames(missiles, art.value('missile'))
        sheet.add('missile0', m0)
        sheet.add('missile1', m1)
        sheet.animate('fly', ['missile0', 'missile1'], 12)
        sheet.extra['backgroundColor'] = art.value('background')
        sheet.write(out_dir)
