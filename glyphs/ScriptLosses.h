#pragma once

// What the readings of a font written left out of it, by the script of each code, for the one
// line that ends a conversion.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphs/Compose.h"
#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// Of one script (as charsets::ScriptOf names it, but for Unknown: "private use or
// unassigned"), the codes a font had (those written that it draws, and those left out) and how
// many of them were left out.
struct ScriptLoss {
    std::string_view script;
    std::size_t had = 0, leftOut = 0;
};

struct ScriptLosses {
    // The scripts that lost codes, most lost first, then the others, the largest first.
    std::vector<ScriptLoss> scripts;
    // Glyphs left out with no code to tell a script by: how many, and why ("beyond U+FFFF").
    std::vector<std::pair<std::size_t, std::string>> uncoded;
};

// The report of a reading of a font written, and the codes of it that count: every one where
// no range is given, else those in the ranges (the codes a merge takes).
struct Reading {
    const ReadReport* report;
    std::vector<CodeRange> within = {};
};

// What the readings left out of the font written: the codes their reports count in a kind that
// leaves glyphs out which the written table does not define (one cut to the cell, or given by
// another glyph, is not lost), and the glyphs of such kinds counted with no code; beside them,
// by script, the codes the table draws (Covers).
ScriptLosses LossesOf(const GlyphTable& written, const std::vector<Reading>& readings);

// How many scripts a summary names where none of them lost codes to come before them.
constexpr std::size_t NamedScripts = 5;

// "Greek 48 of 74, Cyrillic 64 of 94, Latin 0 of 650, 3 other scripts 0 of 412 and 1801
// beyond U+FFFF": every script that lost codes, then the largest that lost none up to
// NamedScripts names, the rest together, and the glyphs left out with no code; "" for a font
// that had nothing.
std::string ScriptLossesText(const ScriptLosses& losses);

// How many codes of the table have ink.
std::size_t CodesWithInk(const GlyphTable& table);

}  // namespace velmo::glyphs
