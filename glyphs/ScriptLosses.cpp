/*
 * Works out, for the line that ends a conversion, what each script lost. LossesOf marks the codes
 * the reports counted in a kind that leaves glyphs out and that the written table lacks, and it
 * sums the codeless glyphs of such kinds by their reason. It then tallies, by script, every code
 * marked or drawn. ScriptLossesText makes the sorted result one line.
 */
#include "glyphs/ScriptLosses.h"

#include <algorithm>

#include "charsets/UnicodeClasses.h"
#include "glyphs/Coverage.h"

namespace velmo::glyphs {

ScriptLosses LossesOf(const GlyphTable& written, const std::vector<Reading>& readings) {
    std::vector<ScriptLoss> byNumber(charsets::ScriptCount());
    // One flag for each code a font may hold; a counted code past the end is never marked.
    std::vector<bool> lost(font::MaxSymbolCount, false);
    ScriptLosses losses;
    for (const auto& [report, within] : readings)
        for (const ReportKind& row : ReportKinds) {
            if (row.leftOut == LeftOut::Never) continue;
            const ReadReport::Tally& tally = (*report)[row.kind];
            for (const unsigned code : tally.codes)
                if (code < lost.size() && !written.isDefined(code) &&
                    (within.empty() || InRanges(code, within)))
                    lost[code] = true;
            // What add counted without codes. count is never below codes.size(), as count raises
            // both, so 10 counted with 8 codes gives 2.
            const std::size_t uncoded = tally.count - tally.codes.size();
            // Of glyphs with no code, none lies in a range.
            if (uncoded == 0 || LeftOutOf(*report, row) == 0 || !within.empty()) continue;
            // Entries are merged by their reason text, so the kinds sharing OutsideTheCell add
            // into one.
            const auto same =
                std::find_if(losses.uncoded.begin(), losses.uncoded.end(),
                             [&](const auto& u) { return u.second == row.whyLeftOut; });
            if (same != losses.uncoded.end())
                same->first += uncoded;
            else
                losses.uncoded.emplace_back(uncoded, row.whyLeftOut);
        }
    // A code belongs to its script's had where the table draws it or a reading lost it; leftOut
    // counts only the lost.
    for (unsigned code = 0; code < lost.size(); ++code) {
        const bool drawn = Covers(written, code);
        if (!drawn && !lost[code]) continue;
        const charsets::Script script = charsets::ScriptOf(char32_t(code));
        ScriptLoss& loss = byNumber[script.number];
        // Unicode's Unknown, as a user would tell it.
        loss.script = script.number == 0 ? "private use or unassigned" : script.name;
        ++loss.had;
        if (lost[code]) ++loss.leftOut;
    }
    for (const ScriptLoss& loss : byNumber)
        if (loss.had > 0) losses.scripts.push_back(loss);
    // Most lost first, then most had, then by name, so equal counts still come out in a fixed
    // order.
    std::sort(losses.scripts.begin(), losses.scripts.end(),
              [](const ScriptLoss& a, const ScriptLoss& b) {
                  if (a.leftOut != b.leftOut) return a.leftOut > b.leftOut;
                  if (a.had != b.had) return a.had > b.had;
                  return a.script < b.script;
              });
    return losses;
}

std::string ScriptLossesText(const ScriptLosses& losses) {
    std::vector<std::string> items;
    std::size_t restScripts = 0, restHad = 0;
    for (const ScriptLoss& loss : losses.scripts) {
        // Once NamedScripts items are out, each further script that lost nothing is folded into
        // one tally. Those that lost codes sort first and are always named.
        if (loss.leftOut == 0 && items.size() >= NamedScripts) {
            ++restScripts;
            restHad += loss.had;
            continue;
        }
        items.push_back(std::string(loss.script) + " " + std::to_string(loss.leftOut) + " of " +
                        std::to_string(loss.had));
    }
    if (restScripts > 0)
        items.push_back(std::to_string(restScripts) +
                        (restScripts == 1 ? " other script 0 of " : " other scripts 0 of ") +
                        std::to_string(restHad));
    for (const auto& [count, why] : losses.uncoded)
        items.push_back(std::to_string(count) + " " + why);
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::size_t CodesWithInk(const GlyphTable& table) {
    std::size_t inked = 0;
    for (unsigned code = 0; code < table.size(); ++code)
        if (HasInk(table, code)) ++inked;
    return inked;
}

}  // namespace velmo::glyphs
