/*
 * Tests that every GlyphTable writer keeps records, defined flags and widths the same length, and
 * that any undefined code, even one past the end, reads as a blank record with Unknown width. One
 * table goes through a sequence of writes, and writes to undefined codes throw std::out_of_range
 * without growing the table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyphs/GlyphTable.h"
#include "support/FormatFixtures.h"

using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;
using Width = GlyphTable::Width;

namespace {

// What every writer keeps: a record and a flag for each code, and every code not defined (past
// the end too) reading blank with no width.
void expectInStep(const GlyphTable& table, const std::string& after) {
    // Both vectors must match size(), so a writer that grows one must grow the other.
    EXPECT_EQ(table.records().size(), table.size()) << after;
    EXPECT_EQ(table.defined().size(), table.size()) << after;
    // Four codes past the end are read too, where record and widthOf must still answer blank and
    // Unknown.
    for (unsigned code = 0; code < table.size() + 4; ++code)
        if (!table.isDefined(code)) {
            EXPECT_EQ(table.record(code), SymbolRecord{}) << after << ": code " << code;
            EXPECT_EQ(table.widthOf(code), Width::Unknown) << after << ": code " << code;
        }
}

}  // namespace

TEST(GlyphTable, EveryWriterKeepsRecordsFlagsAndWidthsInStep) {
    GlyphTable table;
    struct Step {
        std::string name;
        std::function<void()> apply;
        std::function<void()> expect;
    };
    // The steps run in order on the same table, each starting from the state the previous one
    // left.
    const std::vector<Step> steps = {
        {"define past the end", [&] { table.define(5, glyph(Wide), Width::Full); },
         [&] {
             // Defining code 5 grows the table to 6 codes, with codes 0 to 4 left undefined.
             EXPECT_EQ(table.size(), 6u);
             EXPECT_FALSE(table.isDefined(4));
             EXPECT_EQ(table.widthOf(5), Width::Full);
         }},
        {"define again", [&] { table.define(5) = glyph(Narrow); },
         [&] {
             EXPECT_EQ(table.record(5), glyph(Narrow));
             EXPECT_EQ(table.widthOf(5), Width::Full) << "a glyph redrawn keeps its width";
         }},
        {"pad", [&] { table.padTo(9); },
         [&] {
             EXPECT_EQ(table.size(), 9u);
             EXPECT_EQ(table.definedCount(), 1u);
         }},
        {"every width", [&] { table.setEveryWidth(Width::Half); },
         [&] { EXPECT_EQ(table.widthOf(5), Width::Half); }},
        {"define a range past the end", [&] { table.defineRange(7, 12).front().setPixel(1, 1); },
         [&] {
             // The range 7 to 12 leaves out 12, so the table grows to 12 codes with 7 through 11
             // defined.
             EXPECT_EQ(table.size(), 12u);
             EXPECT_FALSE(table.isDefined(6));
             EXPECT_TRUE(table.isDefined(7) && table.isDefined(11));
             EXPECT_TRUE(table.record(7).pixel(1, 1)) << "the range's records are returned";
             EXPECT_EQ(table.widthOf(11), Width::Unknown) << "added after the widths were set";
         }},
        {"change a defined record", [&] { table.recordToChange(11).setPixel(0, 0); },
         [&] { EXPECT_TRUE(table.record(11).pixel(0, 0)); }},
        {"leave out", [&] { table.leaveOut(5); },
         [&] {
             EXPECT_FALSE(table.isDefined(5));
             EXPECT_EQ(table.size(), 12u) << "the table keeps its size";
         }},
        {"define what was left out", [&] { table.define(5); },
         [&] { EXPECT_EQ(table.widthOf(5), Width::Unknown) << "no width stays behind"; }},
        {"leave out the end",
         [&] {
             // Leaving out codes 7 to 11 keeps the size at 12. The trims that follow cut the
             // undefined end to 8, never below the argument, and then to 6, just past code 5.
             for (unsigned code = 7; code < 12; ++code) table.leaveOut(code);
         },
         [&] { EXPECT_EQ(table.size(), 12u); }},
        {"trim the end", [&] { table.trimUndefinedEnd(8); },
         [&] { EXPECT_EQ(table.size(), 8u) << "not below what it keeps"; }},
        {"trim to defined", [&] { table.trimUndefinedEnd(0); },
         [&] { EXPECT_EQ(table.size(), 6u); }},
        {"leave out past the end", [&] { table.leaveOut(100); },
         [&] { EXPECT_EQ(table.size(), 6u); }},
    };
    // Each step applies its write, runs its own checks and then checks the shared rule under the
    // step's name.
    for (const Step& step : steps) {
        step.apply();
        step.expect();
        expectInStep(table, step.name);
    }
}

TEST(GlyphTable, NoWidthOrChangeForACodeNotDefined) {
    GlyphTable table;
    table.define(3, glyph(Wide), Width::Full);
    table.padTo(6);
    // Codes 1 and 4 lie inside the table but are undefined, 6 is the size itself and 0xFFFF is far
    // past it.
    for (const unsigned code : {1u, 4u, 6u, 0xFFFFu}) {
        EXPECT_THROW(table.setWidth(code, Width::Half), std::out_of_range) << code;
        EXPECT_THROW(table.setWidth(code, Width::Unknown), std::out_of_range) << code;
        EXPECT_THROW(table.recordToChange(code), std::out_of_range) << code;
        EXPECT_EQ(table.widthOf(code), Width::Unknown) << code;
    }
    EXPECT_EQ(table.size(), 6u) << "a refused write does not grow the table";
    expectInStep(table, "refused writes");
    // The same write succeeds once the code is defined.
    table.setWidth(3, Width::Half);
    EXPECT_EQ(table.widthOf(3), Width::Half);
}
