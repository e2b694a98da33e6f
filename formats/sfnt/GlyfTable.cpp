#include "GlyfTable.h"

namespace velmo::formats::sfnt {

GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs) {
    GlyfTables tables;
    tables.boxes.resize(glyphs.size());
    tables.loca.assign((glyphs.size() + 1) * 2, 0);
    return tables;
}

}  // namespace velmo::formats::sfnt
