"""Rounded shapes for the interface: buttons and panels are drawn, not gridded, so that any
size stays crisp."""
from pixel import Image, shade


def inside_round_rect(x, y, w, h, r):
    """Whether the pixel (x, y) lies in a w x h rectangle with corner radius r."""
    if x < 0 or y < 0 or x >= w or y >= h:
        return False
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def fill_round_rect(img, x0, y0, w, h, r, colour):
    for y in range(h):
        for x in range(w):
            if inside_round_rect(x, y, w, h, r):
                img.put(x0 + x, y0 + y, colour)


def bordered(img, x0, y0, w, h, r, border, face, width=2):
    fill_round_rect(img, x0, y0, w, h, r, border)
    fill_round_rect(img, x0 + width, y0 + width, w - 2 * width, h - 2 * width, max(0, r - width), face)


def button(w, face_h, r, face, edge, pressed):
    """A button face with a 2-pixel border, a lip below it and a soft shadow; the pressed
    frame sits one pixel lower and darker."""
    img = Image(w, face_h + 3)
    shadow = (0, 0, 0, 80)
    fill_round_rect(img, 0, 3, w, face_h, r, shadow)
    fill_round_rect(img, 0, 2, w, face_h, r, edge)
    drop = 1 if pressed else 0
    colour = shade(face, 0.86) if pressed else face
    bordered(img, 0, drop, w, face_h, r, edge, colour)
    # A highlight along the top of the face.
    light = shade(colour, 1.22)
    for x in range(max(3, r), w - max(3, r)):
        img.put(x, drop + 3, light)
    return img


def panel(w, h, r, border, paper, shadow_px=2):
    img = Image(w, h + shadow_px)
    fill_round_rect(img, 0, shadow_px, w, h, r, (0, 0, 0, 85))
    bordered(img, 0, 0, w, h, r, border, paper)
    # The text area: a light rim at the top, a faint shade along the bottom.
    for x in range(r, w - r):
        img.put(x, 2, shade(paper, 1.06))
        img.put(x, h - 3, shade(paper, 0.93))
    return img


def ring(size, thickness, colour, inner=None):
    img = Image(size, size)
    c = size / 2.0
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
            if c - thickness <= d <= c:
                img.set(x, y, colour)
            elif inner and c - thickness - 1 <= d < c - thickness:
                img.set(x, y, inner)
    return img
