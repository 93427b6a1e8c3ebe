"""The two scrolling backgrounds: three equal tiles each, 180 x 256 (7.2 x 10.24 units).

The tiles leapfrog in any order, so every tile repeats its pattern with a period that divides
its height: any tile's bottom edge meets any tile's top edge.
"""
import artfile
from pixel import Image, repeat
from sheet import Sheet

WIDTH, HEIGHT = 180, 256


def default_tiles(art):
    specks, wall = art.render('specks'), art.render('wall')
    right_wall = wall.flipped_x()
    motifs = [[('moon', 120, 40), ('birds', 30, 170)],
              [('cloud', 20, 60), ('cloud', 110, 190)],
              [('birds', 110, 90), ('cloud', 60, 150)]]
    tiles = []
    tower = art.render('tower')
    for placed in motifs:
        img = Image(WIDTH, HEIGHT)
        img.blit(repeat(tower, tower.w, HEIGHT), 26, 0)
        img.blit(repeat(tower.flipped_x(), tower.w, HEIGHT), 122, 0)
        img.blit(repeat(specks, WIDTH, HEIGHT), 0, 0)
        for name, x, y in placed:
            img.blit(art.render(name), x, y)
        img.blit(repeat(wall, wall.w, HEIGHT), 0, 0)
        img.blit(repeat(right_wall, right_wall.w, HEIGHT), WIDTH - right_wall.w, 0)
        tiles.append(img)
    return tiles


def stone_tiles(art):
    bricks = art.render('bricks')
    motifs = [[('crack', 40, 60), ('moss', 130, 200)],
              [('moss', 20, 100), ('crack', 140, 30)],
              [('crack', 90, 180), ('moss', 60, 20)]]
    tiles = []
    for placed in motifs:
        img = repeat(bricks, WIDTH, HEIGHT)
        for name, x, y in placed:
            img.blit(art.render(name), x, y)
        tiles.append(img)
    return tiles


def build(out_dir):
    art = artfile.load('backgrounds.txt')
    for name, tiles in (('Background_default', default_tiles(art)),
                        ('Background_stone', stone_tiles(art))):
        sheet = Sheet('Backgrounds/' + name)
        for i, img in enumerate(tiles):
            sheet.add('tile%d' % i, img)
        sheet.write(out_dir)
