#include "render/ThumbnailPicture.h"

#include <algorithm>

#include "font/AtlasGeometry.h"
#include "glyphs/GlyphRows.h"
#include "glyphs/GlyphTable.h"

namespace velmo::render {

namespace {

using font::HalfCell;
constexpr int Cell = font::CellSize;
constexpr std::uint8_t Ink = 0;
constexpr std::uint8_t Ground = 255;

bool hasInk(const font::SymbolRecord& record) {
    return std::any_of(record.bytes.begin(), record.bytes.end(), [](auto b) { return b != 0; });
}

// The advance of a glyph: 8 when its ink stays in the left half, so that "Aa" of a font of
// half-width Latin letters reads as text, not as letters spaced apart.
int widthOf(const font::SymbolRecord& record) {
    return glyphs::InkInLeftHalf(record) ? HalfCell : Cell;
}

using Line = std::vector<const font::SymbolRecord*>;

int lineWidth(const Line& line) {
    int width = 0;
    for (const auto* record : line) width += widthOf(*record);
    return width;
}

// The sample glyphs the font has with ink, else its first inked glyphs two to a line.
std::vector<Line> chooseLines(const std::vector<font::SymbolRecord>& records) {
    std::vector<Line> lines;
    for (const auto& codes : ThumbnailSample) {
        Line line;
        for (const font::SymbolCode code : codes)
            if (code < records.size() && hasInk(records[code])) line.push_back(&records[code]);
        if (!line.empty()) lines.push_back(line);
    }
    if (!lines.empty()) return lines;
    Line found;
    for (const auto& record : records) {
        if (!hasInk(record)) continue;
        found.push_back(&record);
        if (found.size() == 4) break;
    }
    for (std::size_t at = 0; at < found.size(); at += 2)
        lines.emplace_back(found.begin() + long(at),
                           found.begin() + long(std::min(at + 2, found.size())));
    return lines;
}

}  // namespace

GrayPicture DrawThumbnail(const std::vector<font::SymbolRecord>& records, int size) {
    size = std::clamp(size, ThumbnailMinSize, ThumbnailMaxSize);
    std::vector<Line> lines = chooseLines(records);
    // A small size keeps what fits: whole lines, then whole glyphs of each line.
    while (int(lines.size()) * Cell > size) lines.pop_back();
    for (auto& line : lines)
        while (lineWidth(line) > size) line.pop_back();
    int width = 0;
    for (const auto& line : lines) width = std::max(width, lineWidth(line));
    GrayPicture picture;
    if (lines.empty() || width == 0) return picture;
    const int height = int(lines.size()) * Cell;
    const int scale = std::min(size / width, size / height);
    picture.width = width * scale;
    picture.height = height * scale;
    picture.pixels.assign(std::size_t(picture.width) * std::size_t(picture.height), Ground);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        // Each line centred, so that lines of different widths sit under one another.
        int left = (width - lineWidth(line)) / 2;
        const int top = int(index) * Cell;
        for (const auto* record : line) {
            for (int row = 0; row < Cell; ++row)
                for (int column = 0; column < Cell; ++column) {
                    if (!record->pixel(column, row)) continue;
                    for (int dy = 0; dy < scale; ++dy) {
                        auto* out = &picture.pixels[std::size_t((top + row) * scale + dy) *
                                                        std::size_t(picture.width) +
                                                    std::size_t((left + column) * scale)];
                        std::fill(out, out + scale, Ink);
                    }
                }
            left += widthOf(*record);
        }
    }
    return picture;
}

}  // namespace velmo::render
