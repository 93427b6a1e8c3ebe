#!/usr/bin/python3
"""Cuts each of the game's fonts down to the characters it can be asked to draw: every character of the
resource folder's texts (string tables, data tables, settings) and of the game's own source, with printable
ASCII for numbers and names. Debian's fontTools does the cutting; hinting and layout tables stay, so glyphs
rasterise as they do from the whole font.

usage: subset_fonts.py SOURCE_ROOT RESOURCES_IN FONTS_OUT
"""
import pathlib
import sys

from fontTools import subset

TEXT_SUFFIXES = {".txt", ".json", ".csv", ".md"}
SOURCE_SUFFIXES = {".cpp", ".h"}


def read_text(path):
    data = path.read_bytes()
    for bom, codec in ((b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if data.startswith(bom):
            return data[len(bom):].decode(codec, errors="ignore")
    return data.decode("utf-8-sig", errors="ignore")


def characters(source_root, resources):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    files = [p for p in resources.rglob("*") if p.is_file() and p.suffix in TEXT_SUFFIXES]
    files += [p for p in (source_root / "src").rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES]
    for path in files:
        chars.update(c for c in read_text(path) if c.isprintable() and c not in "\r\n\t")
    return "".join(sorted(chars))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source_root, resources, out = (pathlib.Path(a) for a in sys.argv[1:])
    text = characters(source_root, resources)
    out.mkdir(parents=True, exist_ok=True)
    fonts = sorted((resources / "Fonts").glob("*.ttf"))
    if not fonts:
        sys.exit(f"subset_fonts: no fonts in {resources / 'Fonts'} (run scripts/place-fonts.sh)")
    for font in fonts:
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.recalc_bounds = True
        loaded = subset.load_font(str(font), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(loaded)
        subset.save_font(loaded, str(out / font.name), options)
        print(f"subset_fonts: {font.name}: {font.stat().st_size} -> {(out / font.name).stat().st_size} bytes")


if __name__ == "__main__":
    main()
