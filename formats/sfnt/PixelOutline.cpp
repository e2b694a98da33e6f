#include "PixelOutline.h"

#include <array>
#include <cstdint>

#include "glyphs/GlyphRows.h"

namespace velmo::formats::sfnt {

namespace {

using font::CellSize;

// The corners of the pixels: x from the cell's left edge, line from its top edge, both 0..16.
constexpr int GridLines = CellSize + 1;

// The ways an edge runs, in clockwise order as the glyph is seen, so that turning right is the
// next one.
enum Direction : int { East, South, West, North };
constexpr int DirectionCount = 4;
constexpr int StepX[DirectionCount] = {1, 0, -1, 0};
constexpr int StepLine[DirectionCount] = {0, 1, 0, -1};

// For each corner, the edges of the ink's boundary that leave it, one bit per direction, each
// running with the ink on its right. A corner has two only where two pixels meet at it
// diagonally.
class Edges {
  public:
    Edges(const font::RowMask (&rows)[CellSize], font::RowMask columnsMask) {
        auto ink = [&](int row, int column) {
            if (row < 0 || row >= CellSize || column < 0 || column >= CellSize) return false;
            return (rows[row] & columnsMask & font::ColumnBit(column)) != 0;
        };
        for (int row = 0; row < CellSize; ++row) {
            if ((rows[row] & columnsMask) == 0) continue;
            for (int column = 0; column < CellSize; ++column) {
                if (!ink(row, column)) continue;
                if (!ink(row - 1, column)) add(column, row, East);
                if (!ink(row, column + 1)) add(column + 1, row, South);
                if (!ink(row + 1, column)) add(column + 1, row + 1, West);
                if (!ink(row, column - 1)) add(column, row + 1, North);
            }
        }
    }

    std::uint8_t leaving(int x, int line) const { return leaving_[line][x]; }
    void take(int x, int line, Direction direction) {
        leaving_[line][x] &= std::uint8_t(~(1u << direction));
    }

  private:
    void add(int x, int line, Direction direction) {
        leaving_[line][x] |= std::uint8_t(1u << direction);
    }

    std::array<std::array<std::uint8_t, GridLines>, GridLines> leaving_{};
};

}  // namespace

std::vector<Contour> TraceInk(const font::RowMask (&rows)[CellSize], int columns, int baselineRow,
                              int unitsPerPixel) {
    const font::RowMask columnsMask =
        columns >= CellSize ? font::RowMask(0xFFFF) : font::RowMask(~glyphs::RightHalfColumns);
    Edges edges(rows, columnsMask);
    std::vector<Contour> contours;
    auto point = [&](int x, int line) {
        return OutlinePoint{x * unitsPerPixel, (baselineRow - line) * unitsPerPixel};
    };
    // Scanning the corners from the top, each contour is met first at its top-left corner, a
    // turn, so its first point is that corner.
    for (int startLine = 0; startLine < GridLines; ++startLine) {
        for (int startX = 0; startX < GridLines; ++startX) {
            while (const std::uint8_t leaving = edges.leaving(startX, startLine)) {
                // The top-left corner of a contour has one edge leaving it, east or south.
                const Direction start = (leaving & (1u << East)) ? East : South;
                Contour contour;
                contour.push_back(point(startX, startLine));
                int x = startX, line = startLine;
                Direction direction = start;
                for (;;) {
                    edges.take(x, line, direction);
                    x += StepX[direction];
                    line += StepLine[direction];
                    if (x == startX && line == startLine) break;
                    // Right first keeps pixels that meet at a corner apart; then straight on,
                    // then left. A boundary never turns back.
                    const std::uint8_t next = edges.leaving(x, line);
                    Direction turn = direction;
                    for (const int change : {1, 0, 3}) {
                        const auto candidate = Direction((direction + change) % DirectionCount);
                        if (next & (1u << candidate)) {
                            turn = candidate;
                            break;
                        }
                    }
                    if (turn != direction) contour.push_back(point(x, line));
                    direction = turn;
                }
                contours.push_back(std::move(contour));
            }
        }
    }
    return contours;
}

}  // namespace velmo::formats::sfnt
