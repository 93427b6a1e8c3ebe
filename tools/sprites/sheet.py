"""Sprite sheets: frames packed into one PNG plus the JSON sidecar the renderer reads."""
import json
import os

from pixel import Image, write_png

PIXELS_PER_UNIT = 25
GAP = 1  # transparent pixels between frames, so filtering never bleeds neighbours


class Sheet:
    def __init__(self, path):
        self.path = path  # "<Group>/<Name>" under the output folder
        self.frames = []  # (name, image, pivot, border)
        self.animations = {}
        self.extra = {}

    def add(self, name, img, pivot=(0.5, 0.5), border=None):
        if any(f[0] == name for f in self.frames):
            raise ValueError('%s: frame %s added twice' % (self.path, name))
        self.frames.append((name, img, pivot, border))
        return name

    def animate(self, name, frames, fps, loop=True, events=None):
        known = {f[0] for f in self.frames}
        for f in frames:
            if f not in known:
                raise ValueError('%s: animation %s names unknown frame %s' % (self.path, name, f))
        anim = {'frames': list(frames), 'fps': fps, 'loop': loop}
        if events:
            anim['events'] = {str(k): v for k, v in events.items()}
        self.animations[name] = anim

    def _pack(self):
        widest = max(f[1].w for f in self.frames)
        limit = max(256, widest)
        x = y = row_h = 0
        places = []
        for _, img, _, _ in self.frames:
            if x and x + img.w > limit:
                x, y, row_h = 0, y + row_h + GAP, 0
            places.append((x, y))
            x += img.w + GAP
            row_h = max(row_h, img.h)
        w = max(px + f[1].w for (px, _), f in zip(places, self.frames))
        h = max(py + f[1].h for (_, py), f in zip(places, self.frames))
        return places, w, h

    def write(self, out_dir):
        places, w, h = self._pack()
        atlas = Image(w, h)
        frames = {}
        for (x, y), (name, img, pivot, border) in zip(places, self.frames):
            atlas.blit(img, x, y)
            entry = {'x': x, 'y': y, 'w': img.w, 'h': img.h,
                     'pivot': [round(pivot[0], 4), round(pivot[1], 4)]}
            if border:
                entry['border'] = list(border)
            frames[name] = entry
        doc = {'pixelsPerUnit': PIXELS_PER_UNIT, 'frames': frames}
        if self.animations:
            doc['animations'] = self.animations
        doc.update(self.extra)
        base = os.path.join(out_dir, *self.path.split('/'))
        os.makedirs(os.path.dirname(base), exist_ok=True)
        write_png(base + '.png', atlas)
        with open(base + '.json', 'w', encoding='utf-8', newline='\n') as f:
            f.write(json.dumps(doc, indent=1) + '\n')


def write_single(out_dir, path, img):
    """A sheet of one sprite without a sidecar: named "", pivot at its centre."""
    base = os.path.join(out_dir, *path.split('/'))
    os.makedirs(os.path.dirname(base), exist_ok=True)
    write_png(base + '.png', img)
