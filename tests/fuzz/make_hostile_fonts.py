#!/usr/bin/env python3
"""Writes the hostile TrueType fonts kept in costly/freetype/: tiny files whose cmap (format 13,
many codes to one glyph) gives every code from U+0020 (or U+0800) up to U+FFFF the same glyph,
which once cost a rendering per code and a bitmap kept whole per code:
  huge-glyph-every-code.ttf     a square 32,000 units wide at 1,000 units per em (about 512 px)
  huge-glyph-16-units.ttf       the same square at 16 units per em (about 32,000 px)
  many-points-every-code.ttf    a glyph of 8,000 points inside one cell
and fonts whose glyphs all need fitting, each drawn again many times (narrower, smaller), which
once cost every code its own fitting:
  wide-glyph-2000-codes.ttf     a zigzag of 400 points, twice as wide as high and reaching
                                above and below the rows, given to 2,000 codes (U+2500 on, some
                                of them full-width), the letters A to Z a plain box
  wide-glyphs-500.ttf           500 such zigzags, each a glyph of its own, for U+2500 on
  squares-past-the-budget.ttf   four squares of 0.9 em, which at --size 64 cost more to fit
                                than the budget fitting has for them
(only the last two are written each time; the others, rewritten, would differ in their dates)
Run it again after changing it, with Debian's Python (python3-fonttools):
  /usr/bin/python3 tests/fuzz/make_hostile_fonts.py"""

import math
import os
import sys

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


def zigzag(pen, teeth=100):
    """400 points: a band 1,800 units wide from 300 below the baseline to 1,100 above it, its
    top and bottom edges toothed."""
    top = [(9 * i, 1100 if i % 2 else 1060) for i in range(2 * teeth)]
    bottom = [(9 * i, -300 if i % 2 else -260) for i in range(2 * teeth)]
    points = top + bottom[::-1]
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def box(pen, bottom, top):
    pen.moveTo((0, bottom))
    pen.lineTo((0, top))
    pen.lineTo((300, top))
    pen.lineTo((300, bottom))
    pen.closePath()


def build_costly(path, glyphs, codes_per_glyph, draw=zigzag):
    """Letters A to Z a box on the baseline, a to z one reaching below it (they tell the size and
    the baseline), then zigzags (or what draw draws) from U+2500 on, each a glyph of its own
    (the zigzag, or composites of it moved by a unit or two, which keep the file small and cost
    the same to draw) given to codes_per_glyph codes in a row."""
    # One glyph is the zigzag itself; more are composites of it.
    shared = ['zigzag'] if glyphs == 1 else ['zigzag%d' % i for i in range(glyphs)]
    names = ['.notdef', 'capital', 'small', 'zigzag'] + (shared if glyphs > 1 else [])
    builder = FontBuilder(1000, isTTF=True)
    builder.font.recalcTimestamp = False  # the same bytes each time it is run
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({})
    drawn = {'.notdef': TTGlyphPen(None).glyph()}
    for name, bottom, top in ('capital', 0, 700), ('small', -200, 500):
        pen = TTGlyphPen(None)
        box(pen, bottom, top)
        drawn[name] = pen.glyph()
    pen = TTGlyphPen(None)
    draw(pen)
    drawn['zigzag'] = pen.glyph()
    for i in range(glyphs if glyphs > 1 else 0):
        pen = TTGlyphPen(drawn)
        pen.addComponent('zigzag', (1, 0, 0, 1, i % 3, 0))
        drawn['zigzag%d' % i] = pen.glyph()
    builder.setupGlyf(drawn)
    # No advance of half an em, which would say the font is drawn on the players' grid.
    metrics = {name: (1900, 0) for name in names}
    metrics['capital'] = metrics['small'] = (400, 0)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupNameTable({'familyName': 'Costly', 'styleName': 'Regular'})
    builder.setupPost()
    builder.font['head'].created = builder.font['head'].modified = 0
    table = CmapSubtable.newSubtable(13)
    table.platformID, table.platEncID, table.language = 3, 10, 0
    table.cmap = {code: 'capital' for code in range(0x41, 0x5B)}
    table.cmap.update({code: 'small' for code in range(0x61, 0x7B)})
    for i in range(glyphs):
        for code in range(0x2500 + i * codes_per_glyph, 0x2500 + (i + 1) * codes_per_glyph):
            table.cmap[code] = shared[i]
    builder.font['cmap'].tables = [table]
    builder.save(path)


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'costly', 'freetype')
os.makedirs(here, exist_ok=True)
if '--all' in sys.argv:
    build(os.path.join(here, 'huge-glyph-every-code.ttf'), 1000, square, 0x20)
    build(os.path.join(here, 'huge-glyph-16-units.ttf'), 16, square, 0x20)
    build(os.path.join(here, 'many-points-every-code.ttf'), 16, star, 0x800)
build_costly(os.path.join(here, 'wide-glyph-2000-codes.ttf'), 1, 2000)
build_costly(os.path.join(here, 'wide-glyphs-500.ttf'), 500, 1)
build_costly(os.path.join(here, 'squares-past-the-budget.ttf'), 4, 1,
             lambda pen: square(pen, 900))
