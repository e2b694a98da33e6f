// What a reading left out, by script, for the last line of a conversion; and every code of a
// report's message, as ranges.

#include <gtest/gtest.h>

#include "glyphs/ScriptLosses.h"

using namespace velmo::glyphs;
using Kind = ReadReport::Kind;

namespace {

GlyphTable inked(std::initializer_list<unsigned> codes) {
    GlyphTable table;
    for (const unsigned code : codes) table.define(code).setPixel(3, 4);
    return table;
}

}  // namespace

// A code counted in a kind that leaves glyphs out is lost where the table lacks it; the
// scripts that lost some come first, most lost first, the others by their size; glyphs left
// out without a code are counted by why.
TEST(ScriptLosses, LostCodesByScriptThoseThatLostFirst) {
    GlyphTable table = inked({'A', 'B', 0x393, 0x430});
    table.define(' ');  // blank as Unicode expects: the font has it
    table.define('C');  // blank, a letter without ink: the font has no C
    table.report.count(Kind::NotFitting, 0x391);
    table.report.count(Kind::NotFitting, 0x392);
    table.report.count(Kind::PastFittingBudget, 0x410);
    table.report.count(Kind::Narrowed, 'A');  // drawn again, kept
    table.report.add(Kind::BeyondLastCode, 3);
    const ScriptLosses losses = LossesOf(table, {{&table.report}});
    EXPECT_EQ(ScriptLossesText(losses),
              "Greek 2 of 3, Cyrillic 1 of 2, Latin 0 of 2, Common 0 of 1 and 3 beyond U+FFFF");
    EXPECT_EQ(CodesWithInk(table), 4u);
}

// A glyph cut to the cell (--clip) is not lost, one too large to cut is; nor is a code another
// glyph gave in the end.
TEST(ScriptLosses, WhatTheTableHoldsInTheEndIsNotLost) {
    GlyphTable table = inked({'A', 'C'});
    table.report.clipped = true;
    table.report.count(Kind::NotFitting, 'C');
    table.report.count(Kind::NotFitting, 0x391);
    table.report.count(Kind::TooLargeToCut, 0x391);
    table.report.count(Kind::PastFittingBudget, 'A');
    EXPECT_EQ(ScriptLossesText(LossesOf(table, {{&table.report}})),
              "Greek 1 of 1 and Latin 0 of 2");
}

// A merge counts what OTHER left out only in the ranges it takes, and BASE's wherever; the same
// reason of two readings is said once.
TEST(ScriptLosses, EachReadingWithinItsRanges) {
    GlyphTable written = inked({'A', 0x410});
    ReadReport base, other;
    base.count(Kind::NotFitting, 0x392);
    base.add(Kind::BeyondLastCode, 1);
    other.count(Kind::NotFitting, 0x391);
    other.count(Kind::NotFitting, 0x411);
    other.add(Kind::BeyondLastCode, 5);
    EXPECT_EQ(ScriptLossesText(LossesOf(written, {{&base}, {&other, {{0x400, 0x4FF}}}})),
              "Cyrillic 1 of 2, Greek 1 of 1, Latin 0 of 1 and 1 beyond U+FFFF");
    ReadReport again;
    again.add(Kind::BeyondLastCode, 2);
    EXPECT_EQ(ScriptLossesText(LossesOf(written, {{&base}, {&again}})),
              "Greek 1 of 1, Cyrillic 0 of 1, Latin 0 of 1 and 3 beyond U+FFFF");
}

// Past the scripts that lost codes, the largest are named up to NamedScripts, the rest said
// together; Unicode's Unknown is said as what it is in a font.
TEST(ScriptLosses, TheLargestNamedTheRestTogether) {
    GlyphTable table = inked({'A',   'B',   'C',    'D',    'E',    'F',    0x391, 0x392,
                              0x393, 0x394, 0x395,  0x410,  0x411,  0x412,  0x413, 0x5D0,
                              0x5D1, 0x5D2, 0x4E00, 0x4E01, 0xE000, 0x10A0, 0x0E01});
    table.report.count(Kind::NotFitting, 0x0E02);
    EXPECT_EQ(ScriptLossesText(LossesOf(table, {{&table.report}})),
              "Thai 1 of 2, Latin 0 of 6, Greek 0 of 5, Cyrillic 0 of 4, Hebrew 0 of 3 and 3 "
              "other scripts 0 of 4");
    GlyphTable few = inked({'A', 0xE000, 0xE001});
    EXPECT_EQ(ScriptLossesText(LossesOf(few, {{&few.report}})),
              "private use or unassigned 0 of 2 and Latin 0 of 1");
    GlyphTable six = inked({'A', 0x391, 0x410, 0x5D0, 0x4E00, 0x10A0});
    const std::string sixText = ScriptLossesText(LossesOf(six, {{&six.report}}));
    // Ties by name.
    EXPECT_EQ(sixText,
              "Cyrillic 0 of 1, Georgian 0 of 1, Greek 0 of 1, Han 0 of 1, Hebrew 0 of 1 and 1 "
              "other script 0 of 1");
    EXPECT_EQ(ScriptLossesText(LossesOf(GlyphTable{}, {})), "");
}

// With every code asked for, a message names each as runs of consecutive codes, in code order;
// a kind counted without codes keeps its first ones.
TEST(ScriptLosses, EveryCodeOfAMessageAsRanges) {
    EXPECT_EQ(EveryCodeText({0x393, 0x391, 0x392, 0x3A3, 0x3A5, 0x3A3}),
              " U+0391-U+0393 U+03A3 U+03A5");
    ReadReport report;
    for (unsigned code = 0x391; code <= 0x3A9; ++code) report.count(Kind::Narrowed, code);
    const std::string every = report.sentences(CodeList::Every).front();
    EXPECT_EQ(every.substr(every.find(": U+")), ": U+0391-U+03A9");
    const std::string first = report.sentences().front();
    EXPECT_EQ(first.substr(first.find(": U+")),
              ": U+0391 U+0392 U+0393 U+0394 U+0395 U+0396 U+0397 U+0398 ...");
}
