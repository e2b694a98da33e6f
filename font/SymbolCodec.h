#pragma once

#include <cstdint>

#include "Bitmap32.h"
#include "SymbolRecord.h"

namespace velmo::font {

// Decodes a record into the 16 x 16 cell whose top-left pixel is (16 x cellColumn,
// 16 x cellRow): every one of its pixels becomes BitColors[bit]. Pixels of a cell that reaches
// past the bitmap are dropped.
void DrawSymbolBitmap(const SymbolRecord& record, Bitmap32& bitmap, int cellColumn, int cellRow);

// Decodes count (at most 16) records into cells 0 to count - 1 of a cell row, as that many
// DrawSymbolBitmap calls would, but writing the pixels in memory order.
void DrawSymbolRow(const SymbolRecord* records, int count, Bitmap32& bitmap, int cellRow);

// Encodes that cell into the record: a bit is 1 only for a pixel that is exactly opaque white;
// black, grey, any other colour and pixels outside the bitmap give 0.
void UpdateSymbolBitmap(SymbolRecord& record, const Bitmap32& bitmap, int cellColumn, int cellRow);

// Encodes cells 0 to count - 1 (at most 16) of a cell row into that many records, as that many
// UpdateSymbolBitmap calls would, but reading the pixels in memory order.
void UpdateSymbolRow(SymbolRecord* records, int count, const Bitmap32& bitmap, int cellRow);

}  // namespace velmo::font
