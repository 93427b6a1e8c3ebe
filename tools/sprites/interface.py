"""The interface: title, studio logo, buttons, icons, badges, flags, panels and the dim."""
import math

import artfile
from pixel import Image, outline, shade
from shapes import button, fill_round_rect, panel, ring
from sheet import Sheet, write_single

WHITE = (255, 255, 255, 255)


def word(letters, text, gap=2, rise=0):
    """The letters side by side; with a rise, each stands that much higher than the last."""
    glyphs = [letters.render(ch, {'#': WHITE}) for ch in text]
    w = sum(g.w for g in glyphs) + gap * (len(glyphs) - 1)
    img = Image(w, max(g.h for g in glyphs) + rise * (len(glyphs) - 1))
    x = 0
    for i, g in enumerate(glyphs):
        img.blit(g, x, rise * (len(glyphs) - 1 - i))
        x += g.w + gap
    return img


def lettering(mask, bands, extrude, extrude_colour, line):
    """Fills a white mask with colour bands by row, extrudes it down and outlines it."""
    h = mask.h
    img = Image(mask.w + 4, mask.h + extrude + 4)
    for d in range(extrude, 0, -1):
        for y in range(mask.h):
            for x in range(mask.w):
                if mask.get(x, y)[3]:
                    img.set(x + 2, y + 2 + d, extrude_colour)
    for y in range(mask.h):
        band = bands[min(len(bands) - 1, y * len(bands) // h)]
        for x in range(mask.w):
            if mask.get(x, y)[3]:
                img.set(x + 2, y + 2, band)
    return outline(img, colour=line)


def title(out_dir, letters, emblems):
    bands = [artfile.colour(c) for c in ('#ffffff', '#e4f4ff', '#b8e0ff', '#8ccaff', '#62acf0', '#4a90e0')]
    # The letters climb, one step each, like the game, and the mascot's sprout tops the last.
    text = lettering(word(letters, 'SKYRUNG', rise=1), bands, 3, artfile.colour('#2a4a9a'),
                     artfile.colour('#14204a'))
    sprout = outline(emblems.render('sprout'))
    img = Image(text.w, text.h + sprout.h - 3)
    img.blit(text, 0, sprout.h - 3)
    last_letter_centre = text.w - 2 - 6
    img.blit(sprout, last_letter_centre - sprout.w // 2, 0)
    write_single(out_dir, 'UI/Title', img)


def studio(out_dir, letters, emblems):
    bands = [artfile.colour(c) for c in ('#fff0d0', '#f0c890', '#d89a5a', '#b8763e')]
    text = lettering(word(letters, 'OAKHOLLOW'), bands, 2, artfile.colour('#6a3a1a'), artfile.colour('#3a1e0c'))
    acorn = outline(emblems.render('acorn'))
    img = Image(text.w + 4, acorn.h + text.h + 6)
    img.blit(acorn, (img.w - acorn.w) // 2 + 2, 0)
    img.blit(text, 2, acorn.h + 4)
    write_single(out_dir, 'UI/StudioLogo', img)


# Nine-slice borders are [left, top, right, bottom] with top equal to bottom, so a reader that
# takes the other vertical order slices them the same.
BUTTON_COLOURS = ['green', 'blue', 'red', 'orange', 'purple', 'grey']
# (shape, width, face height, corner radius, nine-slice border or None)
BUTTON_SHAPES = [('round', 28, 28, 14, None),
                 ('square', 28, 28, 7, [8, 11, 8, 11]),
                 ('wide', 64, 26, 8, [9, 12, 9, 12])]


def buttons(out_dir):
    sheet = Sheet('UI/Buttons')
    for colour in BUTTON_COLOURS:
        face = artfile.colour('ui.' + colour)
        edge = shade(artfile.colour('ui.%s.sh' % colour), 0.7)
        for shape, w, h, r, border in BUTTON_SHAPES:
            name = '%s_%s' % (colour, shape)
            sheet.add(name, button(w, h, r, face, edge, False), border=border)
            sheet.add(name + '_pressed', button(w, h, r, face, edge, True), border=border)
    sheet.write(out_dir)


def icons(out_dir):
    art = artfile.load('ui', 'icons.txt')
    sheet = Sheet('UI/Icons')
    for name in art.grids:
        sheet.add(name, art.render(name, {'#': WHITE}))
    # The same arrow in every direction, and "no" as the close cross.
    left = art.render('arrow_left', {'#': WHITE})
    sheet.add('arrow_right', left.flipped_x())
    sheet.add('arrow_up', left.flipped_x().rotated_left())
    sheet.add('arrow_down', left.rotated_left())
    sheet.add('no', art.render('close', {'#': WHITE}))
    coin = artfile.load('items', 'coin.txt')
    sheet.add('coin', outline(coin.render('icon')))
    sheet.write(out_dir)


def badges(out_dir):
    emblems = artfile.load('ui', 'emblems.txt')
    flags = artfile.load('ui', 'flags.txt')
    sheet = Sheet('UI/Badges')
    for name in ('lock', 'medal', 'mark', 'arrow', 'disabled'):
        sheet.add(name, outline(emblems.render(name)))
    for name in ('ko', 'en', 'ja', 'ru'):
        flag = flags.render(name)
        img = Image(flag.w + 2, flag.h + 2)
        img.blit(flag, 1, 1)
        sheet.add('flag_' + name, outline(img, colour=artfile.colour('#2a2836')))
    border = artfile.colour('ui.border')
    sheet.add('frame_default', ring(30, 2, border))
    sheet.add('frame_select', ring(32, 3, artfile.colour('#7ae050'), WHITE))
    sheet.write(out_dir)


def backlight(size=72):
    """Soft rays behind a drawn character."""
    img = Image(size, size)
    c = size / 2.0
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            d = math.hypot(dx, dy)
            if d > c:
                continue
            ray = (math.atan2(dy, dx) / (2 * math.pi) * 12) % 1.0 < 0.5
            fade = 1.0 - d / c
            a = (150 if ray else 70) * fade + 40 * fade * fade
            img.set(x, y, (255, 246, 200, min(255, int(a))))
    return img


def panels(out_dir):
    paper = artfile.colour('ui.paper')
    border = artfile.colour('ui.border')
    sheet = Sheet('UI/Panels')
    sheet.add('panel', panel(32, 32, 6, border, paper), border=[8, 10, 8, 10])
    sheet.add('panel_dark', panel(32, 32, 6, artfile.colour('#0e1428'), artfile.colour('#1c2440e0')),
              border=[8, 10, 8, 10])
    inset = Image(16, 16)
    fill_round_rect(inset, 0, 0, 16, 16, 4, artfile.colour('ui.paper.sh'))
    fill_round_rect(inset, 0, 1, 16, 15, 4, shade(paper, 0.97))
    sheet.add('inset', inset, border=[5, 5, 5, 5])
    label = Image(24, 16)
    fill_round_rect(label, 0, 1, 24, 15, 7, (0, 0, 0, 90))
    fill_round_rect(label, 0, 0, 24, 15, 7, artfile.colour('coin.sh'))
    fill_round_rect(label, 2, 2, 20, 11, 5, artfile.colour('#3a2a1ee0'))
    sheet.add('label_bg', label, border=[8, 8, 8, 8])
    sheet.add('speech', speech_balloon(paper, border), border=[12, 13, 7, 13])
    # White, so the image's colour decides: black at about 60 % dims, white flashes (the skill
    # blink recolours the same image).
    sheet.add('dim', Image(8, 8, WHITE))
    sheet.add('backlight', backlight())
    sheet.write(out_dir)


def speech_balloon(paper, border):
    img = Image(34, 30)
    fill_round_rect(img, 0, 2, 34, 22, 7, (0, 0, 0, 80))
    fill_round_rect(img, 0, 0, 34, 22, 7, border)
    fill_round_rect(img, 2, 2, 30, 18, 5, paper)
    # The tail, inside the left slice so stretching never bends it.
    tail = ['bppppb', '.bpppb', '..bppb', '...bpb', '....bb', '.....b']
    for y, row in enumerate(tail):
        for x, ch in enumerate(row):
            if ch != '.':
                img.set(4 + x, 20 + y, border if ch == 'b' else paper)
    return img


def build(out_dir):
    letters = artfile.load('ui', 'letters.txt')
    emblems = artfile.load('ui', 'emblems.txt')
    title(out_dir, letters, emblems)
    studio(out_dir, letters, emblems)
    buttons(out_dir)
    icons(out_dir)
    badges(out_dir)
    panels(out_dir)
