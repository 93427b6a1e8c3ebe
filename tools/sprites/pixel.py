"""Images as plain RGBA pixel lists, and a PNG writer that gives the same bytes on every run."""
import colorsys
import struct
import zlib

# One fixed level: the committed sheets are compared byte for byte with a fresh run.
COMPRESSION_LEVEL = 9

CLEAR = (0, 0, 0, 0)


class Image:
    def __init__(self, w, h, fill=CLEAR):
        self.w = w
        self.h = h
        self.px = [fill] * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return CLEAR

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def put(self, x, y, c):
        """Alpha-composites c over the pixel."""
        if c[3] == 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        if c[3] == 255:
            self.px[y * self.w + x] = c
            return
        self.px[y * self.w + x] = blend(self.px[y * self.w + x], c)

    def copy(self):
        out = Image(self.w, self.h)
        out.px = list(self.px)
        return out

    def blit(self, src, dx, dy):
        for y in range(src.h):
            for x in range(src.w):
                self.put(dx + x, dy + y, src.px[y * src.w + x])

    def crop(self, x0, y0, w, h):
        out = Image(w, h)
        for y in range(h):
            for x in range(w):
                out.px[y * w + x] = self.get(x0 + x, y0 + y)
        return out

    def scaled(self, k):
        out = Image(self.w * k, self.h * k)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y * out.w + x] = self.px[(y // k) * self.w + x // k]
        return out

    def flipped_x(self):
        out = Image(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                out.px[y * self.w + x] = self.px[y * self.w + self.w - 1 - x]
        return out

    def rotated_left(self):
        """A quarter turn anticlockwise."""
        out = Image(self.h, self.w)
        for y in range(self.h):
            for x in range(self.w):
                out.set(y, self.w - 1 - x, self.get(x, y))
        return out

    def mapped(self, fn):
        out = Image(self.w, self.h)
        out.px = [fn(c) if c[3] else c for c in self.px]
        return out

    def bbox(self):
        xs = [i % self.w for i, c in enumerate(self.px) if c[3]]
        ys = [i // self.w for i, c in enumerate(self.px) if c[3]]
        if not xs:
            return (0, 0, 0, 0)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

    def rect(self, x0, y0, w, h, c):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.put(x, y, c)


def repeat(tile, width, height=None, offset=0):
    """The tile repeated to fill width x height (its own height by default), shifted left by
    offset pixels so strips can scroll."""
    img = Image(width, tile.h if height is None else height)
    for y in range(0, img.h, tile.h):
        for x in range(-(offset % tile.w), width, tile.w):
            img.blit(tile, x, y)
    return img


def blend(dst, src):
    a = src[3] / 255.0
    da = dst[3] / 255.0
    oa = a + da * (1 - a)
    if oa <= 0:
        return CLEAR
    ch = [round((src[i] * a + dst[i] * da * (1 - a)) / oa) for i in range(3)]
    return (ch[0], ch[1], ch[2], round(oa * 255))


def hex_colour(text):
    t = text.lstrip('#')
    if len(t) == 6:
        t += 'ff'
    if len(t) != 8:
        raise ValueError('bad colour ' + text)
    return tuple(int(t[i:i + 2], 16) for i in range(0, 8, 2))


def darkest_shade(c):
    """The outline colour of a fill: the same hue pushed deep and a little more saturated."""
    r, g, b = (v / 255.0 for v in c[:3])
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    if s < 0.08:
        # Greys and whites get a cool slate so they do not read as black holes.
        h, s = 0.62, 0.35
    else:
        s = min(1.0, s * 0.8 + 0.3)
    v = v * 0.3 + 0.06
    rr, gg, bb = colorsys.hsv_to_rgb(h, s, v)
    return (round(rr * 255), round(gg * 255), round(bb * 255), 255)


def shade(c, factor):
    return (min(255, round(c[0] * factor)), min(255, round(c[1] * factor)),
            min(255, round(c[2] * factor)), c[3])


def grey(c, darken=0.62):
    """Desaturated and darkened: how locked things look."""
    y = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]
    v = min(255, round(y * darken + 18))
    return (v, v, v, c[3])


def outline(img, diagonal=False, colour=None):
    """Adds a one-pixel outline around every opaque area, each outline pixel in the darkest
    shade of the fill it touches (or in one given colour)."""
    out = img.copy()
    order = ((0, 1), (1, 0), (-1, 0), (0, -1))
    if diagonal:
        order += ((1, 1), (-1, 1), (1, -1), (-1, -1))
    for y in range(img.h):
        for x in range(img.w):
            if img.get(x, y)[3]:
                continue
            for dx, dy in order:
                n = img.get(x + dx, y + dy)
                if n[3] >= 128:
                    out.set(x, y, colour or darkest_shade(n))
                    break
    return out


def _png_chunk(kind, data):
    return (struct.pack('>I', len(data)) + kind + data
            + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def encode_png(img):
    stride = img.w * 4
    flat = bytearray()
    for c in img.px:
        flat.extend(c if c[3] else CLEAR)
    raw = bytearray()
    prev = bytes(stride)
    for y in range(img.h):
        row = bytes(flat[y * stride:(y + 1) * stride])
        # Per row, the filter with the smallest absolute sum: a fixed rule, so a fixed result.
        candidates = [row]
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 255 for i in range(stride))
        up = bytes((row[i] - prev[i]) & 255 for i in range(stride))
        pae = bytes((row[i] - _paeth(row[i - 4] if i >= 4 else 0, prev[i],
                                     prev[i - 4] if i >= 4 else 0)) & 255 for i in range(stride))
        candidates += [sub, up, None, pae]
        best, best_cost = 0, None
        for kind, data in enumerate(candidates):
            if data is None:
                continue
            cost = sum(v if v < 128 else 256 - v for v in data)
            if best_cost is None or cost < best_cost:
                best, best_cost = kind, cost
        raw.append(best)
        raw.extend(candidates[best])
        prev = row
    ihdr = struct.pack('>IIBBBBB', img.w, img.h, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _png_chunk(b'IHDR', ihdr)
            + _png_chunk(b'IDAT', zlib.compress(bytes(raw), COMPRESSION_LEVEL))
            + _png_chunk(b'IEND', b''))


def write_png(path, img):
    with open(path, 'wb') as f:
        f.write(encode_png(img))


def read_png(path):
    """Reads back the 8-bit RGBA PNGs this module writes (for the contact sheet)."""
    with open(path, 'rb') as f:
        data = f.read()
    pos = 8
    w = h = 0
    idat = bytearray()
    while pos < len(data):
        n = struct.unpack('>I', data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            if depth != 8 or ctype != 6:
                raise ValueError(path + ': only 8-bit RGBA is read')
        elif kind == b'IDAT':
            idat.extend(body)
        pos += 12 + n
    raw = zlib.decompress(bytes(idat))
    stride = w * 4
    img = Image(w, h)
    prev = bytearray(stride)
    i = 0
    for y in range(h):
        ft = raw[i]
        row = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if ft == 1:
                row[x] = (row[x] + a) & 255
            elif ft == 2:
                row[x] = (row[x] + b) & 255
            elif ft == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif ft == 4:
                row[x] = (row[x] + _paeth(a, b, c)) & 255
        for x in range(w):
            img.px[y * w + x] = tuple(row[x * 4:x * 4 + 4])
        prev = row
    return img
