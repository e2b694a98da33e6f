#include "glyphs/ReadReport.h"

namespace velmo::glyphs {

void ReadReport::count(Kind kind, unsigned code) {
    Tally& counted = tally(kind);
    if (counted.firstCodes.size() < ReportedCodes) counted.firstCodes.push_back(code);
    ++counted.count;
}

std::size_t ReadReport::leftOut() const {
    return countOf(Kind::BeyondLastCode) + countOf(Kind::Unmapped) +
           countOf(Kind::PastFittingBudget) +
           (clipped ? countOf(Kind::TooLargeToCut) : countOf(Kind::NotFitting));
}

}  // namespace velmo::glyphs
