#!/usr/bin/env python3
"""Writes corpus/freetype/small.fon: a Windows FON of three 8 x 8 glyphs (A, B, C), the smallest
layout FreeType's winfnt driver opens: a DOS stub whose e_lfanew leads to a New Executable
header, its resource table with one RT_FONT entry, and that entry an FNT version 2 raster font.
Run it again after changing it: python3 tests/fuzz/make_fon_seed.py"""

import os
import struct

GLYPHS = {  # the rows of each glyph, MSB the leftmost pixel
    'A': [0x18, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00],
    'B': [0x7C, 0x42, 0x42, 0x7C, 0x42, 0x42, 0x7C, 0x00],
    'C': [0x3C, 0x42, 0x40, 0x40, 0x40, 0x42, 0x3C, 0x00],
}
HEIGHT = 8
NAME = b'Velmo Seed\0'


def fnt():
    first, last = ord('A'), ord('C')
    count = last - first + 1
    header_size = 118  # version 2: the character table follows at 118
    table_size = 4 * (count + 1)  # width and offset of each glyph, and one past the last
    bits_offset = header_size + table_size
    # One column of 8 pixels per glyph, stored column by column: here its rows in order.
    bits = b''.join(bytes(GLYPHS[chr(code)]) for code in range(first, last + 1))
    name_offset = bits_offset + len(bits)
    size = name_offset + len(NAME)
    table = b''
    for i in range(count):
        table += struct.pack('<HH', 8, bits_offset + i * HEIGHT)
    table += struct.pack('<HH', 8, bits_offset + count * HEIGHT)  # the sentinel
    header = struct.pack(
        '<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB',
        0x200, size, b'seed for the velmo-font fuzz corpus',
        0,        # file_type: raster
        6,        # nominal point size
        96, 96,   # vertical and horizontal resolution
        7,        # ascent
        0, 0,     # internal and external leading
        0, 0, 0,  # italic, underline, strike-out
        400,      # weight
        0,        # charset: ANSI
        8,        # pixel width: fixed
        HEIGHT,   # pixel height
        0x30,     # pitch and family: fixed pitch, modern
        8, 8,     # average and largest width
        first, last,
        0,        # default character, from first: A
        0,        # break character, from first
        1,        # bytes per row
        0,        # device name offset: none
        name_offset,
        0,        # bits pointer
        bits_offset,
        0)        # reserved
    assert len(header) == header_size
    return header + table + bits + NAME


def fon():
    shift = 4  # resource offsets and lengths count in 16-byte units
    stub = bytearray(64)
    stub[0:2] = b'MZ'
    ne_offset = 64
    struct.pack_into('<I', stub, 0x3C, ne_offset)
    resource_table_at = 64  # from the NE header
    font = fnt()
    font_at = 256
    # Alignment shift, RT_FONT with one entry (offset, length, flags, id, handle, usage), end.
    resources = struct.pack('<HHHI', shift, 0x8008, 1, 0)
    resources += struct.pack('<HHHHHH', font_at >> shift, (len(font) + 15) >> shift, 0x30,
                             0x8001, 0, 0)
    resources += struct.pack('<H', 0)
    names_at = resource_table_at + len(resources)
    ne = bytearray(64)
    ne[0:2] = b'NE'
    struct.pack_into('<HH', ne, 0x24, resource_table_at, names_at)
    image = bytes(stub) + bytes(ne) + resources + b'\0'  # an empty resource name table
    image += bytes(font_at - len(image)) + font
    return image + bytes(-len(image) % 16)


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'corpus', 'freetype', 'small.fon'), 'wb') as out:
        out.write(fon())
