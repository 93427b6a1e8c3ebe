"""The twenty playable characters: stand (0), crouch (1) and air (2) poses, portraits.

A character file (art/characters/<Type>.txt) either draws its poses whole (grids "stand",
"crouch", "air", 16 x 18) or dresses a shared body from _bodies.txt ("body" human or girl):
  head              16 wide; rows below the chin are worn over the body (collars, beards)
  under             drawn behind the body (capes, long hair)
  over, over_<pose> drawn last (a reaching arm); "over" also sinks with the crouch
  body_<pose>, arms_air   replace the shared body for this character
  bat               the hitter's separate bat
Values: "badge" (portrait disc colour), "blink" (the colour key that closes the eyes).
Outlines are added here, never drawn: one pixel in the darkest shade of the fill they touch.
"""
import artfile
from pixel import Image, grey, outline, shade
from sheet import Sheet

# eCharacterType order, with the portrait names the character selection atlas asks for.
CHARACTERS = [
    ('Pelko', 'Pelko', None),
    ('BlackGirl', 'BlackGirl', 'BlackGirl_GRAY'),
    ('Black', 'Black', 'Black_Gray'),
    ('WhiteGirl', 'WhiteGirl', 'WhiteGirl_GRAY'),
    ('White', 'White', 'White_GRAY'),
    ('Hitter', 'Hitter', 'Hitter_GRAY'),
    ('Pierrot', 'Pierrot', 'Pierrot_GRAY'),
    ('Cowboy', 'Cow', 'Cow_GRAY'),
    ('Dracula', 'Qura', 'Qura_GRAY'),
    ('Indian', 'Indiworm', 'Indiworm_GRAY'),
    ('Knight', 'Armor', 'Armor_GRAY'),
    ('Mummy', 'Mummy', 'Mummy_GRAY'),
    ('Nacho', 'Sancho', 'Sancho_GRAY'),
    ('Ninja', 'Shinobi', 'Shinobi_GRAY'),
    ('Pig', 'Pig', 'Pig_GRAY'),
    ('Thai', 'Thai', 'Thai_GRAY'),
    ('Viking', 'Viking', 'Viking_GRAY'),
    ('Zombie', 'Zombie', 'Zombie_GRAY'),
    ('Eskimo', 'Eskimo', 'Eskimo_GRAY'),
    ('Skull', 'Skullky', 'Skullky_GRAY'),
]

POSES = ('stand', 'crouch', 'air')
FEET = (0.5, 0.0)
BADGE = 28


def _fill(art, bodies, pose, extra):
    """The pose before its outline; extra recolours keys (the blink closes the eyes)."""
    if pose in art.grids:
        return art.render(pose, extra=extra)
    # Crouching squashes the figure: the head sinks two pixels into a shorter body.
    drop = 2 if pose == 'crouch' else 0
    kind = art.values.get('body', 'human')
    img = Image(16, 18)
    # Capes, tails and long hair hang behind the body.
    if 'under' in art.grids:
        img.blit(art.render('under', extra=extra), 0, drop)
    rows = art.grids.get('body_' + pose) or bodies.grid('%s_%s' % (kind, pose))
    img.blit(artfile.render(rows, art.colours, extra, art.path + '#body_' + pose), 0, 0)
    # Rows of the head grid below the chin are details worn over the body.
    img.blit(art.render('head', extra=extra), 0, drop)
    if pose == 'air':
        arms = art.grids.get('arms_air') or bodies.grid('arms_air')
        img.blit(artfile.render(arms, art.colours, extra, art.path + '#arms_air'), 0, 0)
    if 'over_' + pose in art.grids:
        img.blit(art.render('over_' + pose, extra=extra), 0, 0)
    elif 'over' in art.grids:
        img.blit(art.render('over', extra=extra), 0, drop)
    return img


def _check(art):
    for name, rows in art.grids.items():
        if name == 'bat':
            continue
        h, w = len(rows), len(rows[0])
        if w != 16 or h > 18 or (name in POSES and h != 18):
            raise ValueError('%s#%s is %dx%d; poses are 16x18, heads 16 wide' % (art.path, name, w, h))


def poses(art, bodies):
    """Outlined pose images, plus the stand pose with closed eyes."""
    _check(art)
    out = {pose: outline(_fill(art, bodies, pose, None)) for pose in POSES}
    lid = art.colours[art.values.get('blink', 'K')]
    out['blink'] = outline(_fill(art, bodies, 'stand', {'e': lid}))
    out['breath'] = outline(breathe(_fill(art, bodies, 'stand', None)))
    return out


def breathe(img, waist=12):
    """The pose sunk one pixel above the waist: the idle's slow breath."""
    out = img.copy()
    for y in range(waist, 0, -1):
        for x in range(img.w):
            out.set(x, y, img.get(x, y - 1))
    for x in range(img.w):
        out.set(x, 0, (0, 0, 0, 0))
    return out


def portrait(stand, badge_colour):
    """Head and shoulders at 2x on a round badge."""
    x0, y0, x1, _ = stand.crop(0, 0, stand.w, 11).bbox()
    cx = (x0 + x1) // 2
    head = stand.crop(cx - 6, y0, 12, 12).scaled(2)
    img = Image(BADGE, BADGE)
    r = BADGE / 2.0
    ring = shade(badge_colour, 0.55)
    inner = badge_colour
    light = shade(badge_colour, 1.18)
    for y in range(BADGE):
        for x in range(BADGE):
            d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
            if d <= r - 2:
                img.set(x, y, light if y < BADGE * 0.45 else inner)
            elif d <= r:
                img.set(x, y, ring)
    # The figure is clipped by the inner disc and rises from its bottom edge.
    for y in range(head.h):
        for x in range(head.w):
            c = head.get(x, y)
            tx, ty = x + 2, y + 4
            d = ((tx + 0.5 - r) ** 2 + (ty + 0.5 - r) ** 2) ** 0.5
            if c[3] and d <= r - 2:
                img.set(tx, ty, c)
    return img


def build(out_dir):
    bodies = artfile.load('characters', '_bodies.txt')
    atlas = Sheet('UI/Portraits')
    for name, portrait_name, grey_name in CHARACTERS:
        art = artfile.load('characters', name + '.txt')
        images = poses(art, bodies)
        sheet = Sheet('Characters/' + name)
        for pose in POSES + ('blink', 'breath'):
            sheet.add(pose, images[pose], FEET)
        if 'bat' in art.grids:
            bat = outline(art.render('bat', colours=art.colours))
            # Held at the handle, which is the bottom row of the drawing.
            sheet.add('bat', bat, (0.5, 0.0))
        # Breathing in and out, with a blink now and then.
        sheet.animate('stand', ['stand'] * 3 + ['breath'] * 3 + ['stand', 'blink', 'stand'] + ['breath'] * 3, 5)
        sheet.animate('crouch', ['crouch'], 1, loop=False)
        sheet.animate('air', ['air'], 1, loop=False)
        sheet.write(out_dir)
        badge = artfile.colour(art.values.get('badge', '#8fb8de'))
        face = portrait(images['stand'], badge)
        atlas.add(portrait_name, face)
        if grey_name:
            atlas.add(grey_name, face.mapped(grey))
    atlas.write(out_dir)
