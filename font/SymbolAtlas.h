#pragma once

#include <cstdint>

#include "AtlasGeometry.h"
#include "Bitmap32.h"

namespace velmo::font {

// The editor's one in-memory form of a font: 256 x 65536 pixels, one 16 x 16 cell per code,
// every pixel black, white or BackgroundColor; and the number of records loaded into it.
class SymbolAtlas {
  public:
    // Takes the 64 MiB and clears them to BackgroundColor, a clear that writes a row only when
    // it is first given out (see Bitmap32); throws std::bad_alloc.
    SymbolAtlas();

    Bitmap32& bitmap() { return bitmap_; }
    const Bitmap32& bitmap() const { return bitmap_; }

    // Whether code belongs to the loaded font; with SymbolCount -1 or 0 none does.
    bool isLoaded(int code) const { return code >= 0 && code < SymbolCount; }

    // Clears the cells of codes first to end - 1 to BackgroundColor.
    void clearCells(int first, int end);

    // -1 when no font is loaded (at start, while a load reads, after a load failed reading),
    // else the number of records of the loaded font. Written only by LoadFontFile.
    std::int32_t SymbolCount = -1;

  private:
    Bitmap32 bitmap_;
};

}  // namespace velmo::font
