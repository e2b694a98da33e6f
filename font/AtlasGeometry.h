#pragma once

#include "SymbolRecord.h"

namespace velmo::font {

constexpr int CellSize = 16;
// The columns a half-width glyph takes, from the left: where the players show a letter.
constexpr int HalfCell = CellSize / 2;
constexpr int CellsPerRow = 16;
constexpr int CellRowCount = MaxSymbolCount / CellsPerRow;
constexpr int AtlasWidth = CellsPerRow * CellSize;    // 256
constexpr int AtlasHeight = CellRowCount * CellSize;  // 65536

struct CellPosition {
    int column = 0;  // 0..15
    int row = 0;     // 0..4095

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

struct PixelPosition {
    int x = 0;
    int y = 0;

    friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
};

constexpr CellPosition cellOf(SymbolCode code) {
    return {code % CellsPerRow, code / CellsPerRow};
}

constexpr SymbolCode codeOfCell(CellPosition cell) {
    return static_cast<SymbolCode>(cell.row * CellsPerRow + cell.column);
}

// The atlas pixel at the top-left corner of a cell.
constexpr PixelPosition cellOrigin(CellPosition cell) {
    return {cell.column * CellSize, cell.row * CellSize};
}

constexpr PixelPosition cellOrigin(SymbolCode code) {
    return cellOrigin(cellOf(code));
}

}  // namespace velmo::font
