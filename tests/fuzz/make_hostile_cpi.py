#!/usr/bin/env python3
"""Writes the hostile CPI files kept in costly/cpi/: small files whose chain of code-page entries
once cost a reading per pointer followed and a list of every font in one line:
  self-pointing-entry.cpi    one entry whose next entry is itself, the header saying 64 pages
  most-pages-and-fonts.cpi   256 entries (the most a file may hold) all pointing at one font
                             info of 64 fonts (the most a page may hold) without glyphs
Run it again after changing it:
  python3 tests/fuzz/make_hostile_cpi.py"""

import os
import struct

HEADER = b'\xffFONT   ' + bytes(8) + struct.pack('<HBI', 1, 1, 23)  # 23 bytes, info at 23


def entry(next_at, page, info_at):
    """A 28-byte code-page entry header of a screen device."""
    return struct.pack('<HIH8sH6sI', 28, next_at, 1, b'EGA     ', page, bytes(6), info_at)


def fonts(count, rows=16):
    """A font info header and `count` 8 x rows fonts of no glyphs."""
    return struct.pack('<HHH', 1, count, count * 6) + struct.pack('<BBBBH', rows, 8, 0, 0, 0) * count


def self_pointing():
    first = len(HEADER) + 2
    return HEADER + struct.pack('<H', 64) + entry(first, 437, first + 28) + fonts(1)


def most_pages_and_fonts(pages=256, per_page=64):
    first = len(HEADER) + 2
    info = first + 28 * pages
    chain = b''.join(entry(first + 28 * (i + 1), 437, info) for i in range(pages))
    return HEADER + struct.pack('<H', pages) + chain + fonts(per_page)


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'costly', 'cpi')
os.makedirs(here, exist_ok=True)
for name, data in [('self-pointing-entry.cpi', self_pointing()),
                   ('most-pages-and-fonts.cpi', most_pages_and_fonts())]:
    with open(os.path.join(here, name), 'wb') as out:
        out.write(data)
