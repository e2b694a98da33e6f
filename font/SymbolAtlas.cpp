/*
 * Builds the atlas bitmap and clears ranges of its cells.
 */
#include "SymbolAtlas.h"

#include <algorithm>

namespace velmo::font {

SymbolAtlas::SymbolAtlas() {
    bitmap_.setSize(AtlasWidth, AtlasHeight);
    bitmap_.clear(BackgroundColor);
}

void SymbolAtlas::clearCells(int first, int end) {
    // Clamped to the atlas's codes; an empty or inverted range clears nothing.
    first = std::max(first, 0);
    end = std::min(end, MaxSymbolCount);
    // A partial cell row on each side, whole rows between.
    while (first < end && first % CellsPerRow != 0) {
        const PixelPosition at = cellOrigin(SymbolCode(first++));
        bitmap_.fillRect({at.x, at.y, at.x + CellSize, at.y + CellSize}, BackgroundColor);
    }
    // End rounded down to a row start: with 16 cells per row, codes 5 to 39 clear 5 to 15 one by
    // one, 16 to 31 as one rectangle, and 32 to 39 one by one.
    const int wholeRowsEnd = end / CellsPerRow * CellsPerRow;
    if (first < wholeRowsEnd) {
        bitmap_.fillRect(
            {0, first / CellsPerRow * CellSize, AtlasWidth, wholeRowsEnd / CellsPerRow * CellSize},
            BackgroundColor);
        first = wholeRowsEnd;
    }
    while (first < end) {
        const PixelPosition at = cellOrigin(SymbolCode(first++));
        bitmap_.fillRect({at.x, at.y, at.x + CellSize, at.y + CellSize}, BackgroundColor);
    }
}

}  // namespace velmo::font
