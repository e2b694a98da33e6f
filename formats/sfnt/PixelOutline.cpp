/*
 * Turns a cell's rows of ink into closed outline contours in font units. It hands WalkInk a sink
 * that converts each grid corner to x and y and records where each contour ends in flat buffers.
 * The vector overload then splits those buffers into one vector per contour.
 */
#include "PixelOutline.h"

#include "formats/sfnt/PixelWalk.h"

namespace velmo::formats::sfnt {

void TraceInk(const font::RowMask (&rows)[font::CellSize], int columns, int baselineRow,
              int unitsPerPixel, TracedInk& traced) {
    struct Points {
        TracedInk& traced;
        OutlinePoint* next;
        int baselineRow, unitsPerPixel;
        void start(int x, int line) {
            *next++ = {x * unitsPerPixel, (baselineRow - line) * unitsPerPixel};
        }
        void alongLine(int x) {
            *next = {x * unitsPerPixel, next[-1].y};
            ++next;
        }
        void alongColumn(int line) {
            *next = {next[-1].x, (baselineRow - line) * unitsPerPixel};
            ++next;
        }
        void endContour() {
            // Records the end as one past the contour's last point. At most 578 points fit, so the
            // index fits in 16 bits.
            traced.ends[std::size_t(traced.contourCount++)] =
                std::uint16_t(next - traced.points.data());
        }
    };
    // endContour counts up from here, so a reused buffer starts over.
    traced.contourCount = 0;
    const Points points = walk::WalkInk(
        rows, columns, Points{traced, traced.points.data(), baselineRow, unitsPerPixel});
    // WalkInk takes the sink by value, so the count comes from the copy it returns.
    traced.pointCount = int(points.next - traced.points.data());
}

std::vector<Contour> TraceInk(const font::RowMask (&rows)[font::CellSize], int columns,
                              int baselineRow, int unitsPerPixel) {
    TracedInk traced;
    TraceInk(rows, columns, baselineRow, unitsPerPixel, traced);
    std::vector<Contour> contours;
    contours.reserve(std::size_t(traced.contourCount));
    int from = 0;
    for (int i = 0; i < traced.contourCount; ++i) {
        // Each contour runs from the previous contour's end up to its own end.
        const int end = traced.ends[std::size_t(i)];
        contours.emplace_back(traced.points.begin() + from, traced.points.begin() + end);
        from = end;
    }
    return contours;
}

}  // namespace velmo::formats::sfnt
