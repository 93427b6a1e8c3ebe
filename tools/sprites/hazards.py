"""Poison river, gas vents and gas, the side-attacker warning sign, the toxic monster."""
import artfile
from pixel import outline, repeat
from sheet import Sheet

RIVER_WIDTH = 180
RIVER_FRAMES = 9  # four pixels a frame: a slow, even drift


def build(out_dir):
    art = artfile.load('hazards', 'poison.txt')
    purple = art.colours['P']

    river = Sheet('Hazards/PoisonRiver')
    surface = art.render('surface')
    step = surface.w // RIVER_FRAMES
    names = [river.add('surface%d' % i, repeat(surface, RIVER_WIDTH, offset=i * step), (0.5, 1.0))
             for i in range(RIVER_FRAMES)]
    body = art.render('body')
    river.add('body', repeat(body, RIVER_WIDTH, body.h * 2), (0.5, 1.0))
    river.animate('flow', names, 8)
    river.write(out_dir)

    gas = Sheet('Hazards/PoisonGas')
    # Pivot at the wall end of the pipe, where the vent's origin sits.
    for name in ('vent_short', 'vent_long'):
        img = outline(art.render(name))
        gas.add(name, img, (2.0 / img.w, 0.5))
    puffs = [gas.add('gas%d' % i, outline(art.render('gas%d' % i), colour=purple)) for i in range(4)]
    gas.animate('puff', puffs, 8, loop=False)
    gas.write(out_dir)

    mon = Sheet('Hazards/ToxicMon')
    for name in ('mon0', 'mon1', 'mon_drop'):
        mon.add(name, outline(art.render(name), colour=purple), (0.5, 0.0))
    mon.animate('idle', ['mon0', 'mon1'], 4)
    mon.animate('drop', ['mon_drop'], 1, loop=False)
    mon.write(out_dir)

    signs = artfile.load('hazards', 'signal.txt')
    sign = Sheet('Hazards/SideAttackerSignal')
    frames = [sign.add('sign%d' % i, outline(signs.render('sign%d' % i))) for i in range(2)]
    sign.animate('signal', frames, 8)
    sign.write(out_dir)
