#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/sfnt/BigEndian.h"
#include "formats/sfnt/SfntGlyphs.h"

namespace velmo::formats::sfnt {

// Font units a pixel: a 16-pixel em of 1024 units, so that every outline point and advance
// lies on the pixel grid at 16 px and its multiples.
constexpr int UnitsPerPixel = 64;
constexpr int UnitsPerEm = UnitsPerPixel * font::CellSize;

struct SfntTable {
    char tag[5];
    TableBytes bytes;
};

// What the tables of a font with outlines say of its glyf table.
struct OutlineFacts {
    bool longOffsets = false;
    unsigned maxPoints = 0, maxContours = 0;
};

struct TableFacts;

// The tables of the font but glyf and loca, in two steps, so that a font's strike and names are
// made while its outlines are traced: first those that do not tell of the outlines, then head
// and maxp, which do, once they are known. The glyphs must outlive the maker.
class SfntTableMaker {
  public:
    // Throws FormatError for a family that is not UTF-8.
    SfntTableMaker(const SfntGlyphs& glyphs, const std::string& family);
    SfntTableMaker(SfntTableMaker&&) noexcept;
    SfntTableMaker& operator=(SfntTableMaker&&) noexcept;
    ~SfntTableMaker();

    // All the tables, those of the outlines with them.
    std::vector<SfntTable> finish(const std::optional<OutlineFacts>& outlines) &&;

  private:
    std::unique_ptr<TableFacts> facts_;
    std::vector<SfntTable> tables_;
};

// The tables of the font but glyf and loca: head, hhea, hmtx, maxp, OS/2, name, post, cmap and
// the one 16-pixel strike in EBLC and EBDT. With outlines, head and maxp describe them.
// Throws FormatError for a family that is not UTF-8.
std::vector<SfntTable> SfntTables(const SfntGlyphs& glyphs, const std::string& family,
                                  const std::optional<OutlineFacts>& outlines);

// The name a font is written with: the one given, else its source's, else the file's stem.
std::string FamilyOf(const std::optional<std::string>& given, const std::string& source,
                     const std::string& path);

}  // namespace velmo::formats::sfnt
