#include "PixelOutline.h"

namespace velmo::formats::sfnt {

std::vector<Contour> TraceInk(const font::RowMask (&)[font::CellSize], int, int, int) {
    return {};
}

}  // namespace velmo::formats::sfnt
