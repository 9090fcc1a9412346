#!/usr/bin/env python3
"""Builds one TrueType font from the web font files of one weight (for example the latin and latin-ext
subsets), under one family name, so every weight registers as the same family.

usage: build-font.py OUTPUT FAMILY WEIGHT INPUT...
"""
import sys

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

STYLES = {400: "Regular", 700: "Bold", 800: "ExtraBold"}


def as_truetype(path, index):
    font = TTFont(path)
    font.flavor = None
    plain = f"{sys.argv[1]}.part{index}.ttf"
    font.save(plain)
    return plain


def main():
    output, family, weight, inputs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    parts = [as_truetype(path, index) for index, path in enumerate(inputs)]
    font = Merger().merge(parts) if len(parts) > 1 else TTFont(parts[0])
    style = STYLES[weight]
    names = font["name"]
    # Windows and Mac names alike; 1/2 are the family and style, 16/17 the typographic ones, 4 the full name.
    for record in list(names.names):
        if record.nameID in (1, 2, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    names.setName(family, 1, 3, 1, 0x409)
    names.setName(style if weight in (400, 700) else "Regular", 2, 3, 1, 0x409)
    names.setName(f"{family} {style}", 4, 3, 1, 0x409)
    names.setName(f"{family.replace(' ', '')}-{style}", 6, 3, 1, 0x409)
    names.setName(family, 16, 3, 1, 0x409)
    names.setName(style, 17, 3, 1, 0x409)
    font["OS/2"].usWeightClass = weight
    font.save(output)


if __name__ == "__main__":
    main()
