#!/usr/bin/env python3
"""Writes the hostile TrueType fonts kept in costly/freetype/: tiny files whose cmap (format 13,
many codes to one glyph) gives every code from U+0020 (or U+0800) up to U+FFFF the same glyph,
which once cost a rendering per code and a bitmap kept whole per code:
  huge-glyph-every-code.ttf     a square 32,000 units wide at 1,000 units per em (about 512 px)
  huge-glyph-16-units.ttf       the same square at 16 units per em (about 32,000 px)
  many-points-every-code.ttf    a glyph of 8,000 points inside one cell
Run it again after changing it, with Debian's Python (python3-fonttools):
  /usr/bin/python3 tests/fuzz/make_hostile_fonts.py"""

import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable


def build(path, units_per_em, draw, first):
    builder = FontBuilder(units_per_em, isTTF=True)
    builder.setupGlyphOrder(['.notdef', 'shared'])
    builder.setupCharacterMap({})
    pen = TTGlyphPen(None)
    draw(pen)
    builder.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'shared': pen.glyph()})
    half = units_per_em // 2
    builder.setupHorizontalMetrics({'.notdef': (half, 0), 'shared': (half, 0)})
    ascent, descent = units_per_em * 4 // 5, units_per_em // 5
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent)
    builder.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, usWinAscent=ascent,
                     usWinDescent=descent)
    builder.setupNameTable({'familyName': 'Hostile', 'styleName': 'Regular'})
    builder.setupPost()
    table = CmapSubtable.newSubtable(13)
    table.platformID, table.platEncID, table.language = 3, 10, 0
    table.cmap = {code: 'shared' for code in range(first, 0x10000)}
    builder.font['cmap'].tables = [table]
    builder.save(path)


def square(pen, size=32000):
    pen.moveTo((0, 0))
    pen.lineTo((0, size))
    pen.lineTo((size, size))
    pen.lineTo((size, 0))
    pen.closePath()


def star(pen, points=8000):
    """A zigzag of many points within a few units, at 16 units per em inside one cell."""
    for i in range(points):
        angle = 2 * math.pi * i / points
        radius = 6 if i % 2 else 3
        point = (int(8 + radius * math.cos(angle)), int(6 + radius * math.sin(angle)))
        (pen.moveTo if i == 0 else pen.lineTo)(point)
    pen.closePath()


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'costly', 'freetype')
os.makedirs(here, exist_ok=True)
build(os.path.join(here, 'huge-glyph-every-code.ttf'), 1000, square, 0x20)
build(os.path.join(here, 'huge-glyph-16-units.ttf'), 16, square, 0x20)
build(os.path.join(here, 'many-points-every-code.ttf'), 16, star, 0x800)
