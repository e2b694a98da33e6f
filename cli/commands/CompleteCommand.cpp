#include <algorithm>
#include <sstream>

#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/CoverageNeeds.h"
#include "cli/FontArguments.h"
#include "cli/Messages.h"
#include "cli/ReportPrinter.h"
#include "font/SymbolRecord.h"
#include "glyphs/Compose.h"
#include "glyphs/Coverage.h"
#include "glyphs/FirstItems.h"
#include "glyphs/GlyphRows.h"
#include "glyphs/InkBaseline.h"
#include "systemfonts/FontByName.h"

namespace velmo::cli {

namespace {

constexpr int ExitUnfilled = 1;
// Some of the music could not be read: what it needs is not known in full.
constexpr int ExitTrouble = 2;

// The generic family whose installed fonts fill what the given fallbacks do not.
constexpr const char* InstalledFallbacks = "monospace";

std::string codesText(const std::vector<char32_t>& points) {
    return glyphs::FirstCodesText(points, points.size());
}

std::string charactersText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// A font to fill from: a file given, or one that fontconfig found, at its face.
struct Fallback {
    std::string file;
    int face = 0;
    bool given = true;          // named on the command line: one that cannot be read is trouble
    std::vector<char32_t> has;  // of an installed one, the characters its charmap has
};

// BASE's baseline: its own, else --base-baseline, else the row under its capitals or digits.
int baseBaseline(const Arguments& args, const glyphs::GlyphTable& base, std::ostream& err) {
    if (base.source.baseline) return *base.source.baseline;
    if (const auto given = BaseBaselineFrom(args)) return *given;
    if (const auto measured = glyphs::BaselineFromInk(base)) {
        PrintMessage(err, args[0] + ": baseline on row " + std::to_string(*measured) +
                              ", under its capital letters or digits (--base-baseline sets it)");
        return *measured;
    }
    throw Failure(args[0] + ": a " + base.source.format +
                  " font without capital letters or digits tells no baseline; give "
                  "--base-baseline ROW");
}

// The fallback's glyphs of the missing characters it covers, moved to BASE's baseline as
// merge --align moves them (kept where they were where the move would put ink outside).
std::vector<char32_t> fillFrom(glyphs::GlyphTable& base, const glyphs::GlyphTable& fallback,
                               int baseline, std::vector<char32_t>& missing) {
    const int fallbackRow = fallback.source.baseline
                                ? *fallback.source.baseline
                                : glyphs::BaselineFromInk(fallback).value_or(baseline);
    const int move = baseline - fallbackRow;
    std::vector<char32_t> given, still;
    for (const char32_t point : missing) {
        if (!glyphs::Covers(fallback, point)) {
            still.push_back(point);
            continue;
        }
        const font::SymbolRecord& record = fallback.record(unsigned(point));
        const glyphs::CellGlyph moved = glyphs::MoveRows(record, move);
        base.define(unsigned(point), moved.fits ? moved.record : record,
                    fallback.widthOf(unsigned(point)));
        given.push_back(point);
    }
    missing = std::move(still);
    return given;
}

int runComplete(const Arguments& given, std::ostream&, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    const auto records = IntegerOption(given, "--records", 0, font::MaxSymbolCount);
    const FontWriting to = WritingFrom(given, "--to", given[1]);
    // The fallbacks are read so; a wrong value is refused whether or not one is needed.
    const formats::ReadOptions reading = ReadingFrom(given);
    if (!given.value("--music") && !given.value("--text") && !given.value("--lang"))
        throw UsageError("give what to complete for: --music, --text or --lang");
    const Arguments args = FindNamedFonts(given, err);
    const glyphs::CodeList list = CodeListFrom(args);
    glyphs::GlyphTable base = ReadFontArgument(args, 0, from, err, {}, list);
    const CoverageNeeds needs = GatherNeeds(args, err);
    // A font that seems complete and is not would be trouble found on the player.
    if (needs.troubled() && !args.flag("--partial"))
        throw Failure(args[1] + ": not written, as " +
                      UnreadableText(needs.library.unreadableCount()) +
                      " (--partial writes what could be)");
    std::vector<char32_t> missing = MissingCharacters(base, needs);
    if (!missing.empty()) {
        const int baseline = baseBaseline(args, base, err);
        std::vector<Fallback> fallbacks;
        for (const std::string& file : args.valuesOf("--fallback"))
            fallbacks.push_back({file, 0, true, {}});
        for (const std::string& pattern : args.valuesOf("--fallback-font")) {
            const systemfonts::InstalledFont found =
                OnFile(pattern, [&] { return systemfonts::FindInstalledFont(pattern); });
            fallbacks.push_back({found.file, found.face, true, {}});
        }
        // The installed fonts that could not be read, "FILE: REASON", named at the end.
        std::vector<std::string> unreadFonts;
        std::size_t fontsUnread = 0;
        std::size_t next = 0;
        bool installedAsked = false;
        while (!missing.empty()) {
            if (next == fallbacks.size()) {
                if (installedAsked) break;
                installedAsked = true;
                // The installed fonts, once what was given has been tried; one given already
                // (by --fallback-font) is not read again.
                for (systemfonts::InstalledFontFor& found :
                     systemfonts::InstalledFontsFor(InstalledFallbacks, missing))
                    if (std::none_of(fallbacks.begin(), fallbacks.end(), [&](const Fallback& f) {
                            return f.file == found.font.file && f.face == found.font.face;
                        }))
                        fallbacks.push_back(
                            {found.font.file, found.font.face, false, std::move(found.has)});
                if (next == fallbacks.size()) break;
            }
            const Fallback& fallback = fallbacks[next++];
            // An installed font is read only while its charmap has something still missing.
            if (!fallback.given &&
                // missing stays in code order
                std::none_of(fallback.has.begin(), fallback.has.end(), [&](char32_t point) {
                    return std::binary_search(missing.begin(), missing.end(), point);
                }))
                continue;
            formats::ReadOptions options = reading;
            if (fallback.face) options.own.set("--face", fallback.face);
            glyphs::GlyphTable font;
            try {
                std::ostringstream quiet;
                font = ReadFontArgument(fallback.file, nullptr, fallback.given ? err : quiet,
                                        options, list);
            } catch (const std::exception& error) {
                if (fallback.given) throw;
                // An installed font our readers refuse (Type 1, colour bitmaps) or a damaged
                // one: the next in the sort may have the same characters.
                if (fontsUnread++ < glyphs::ListedItems) unreadFonts.emplace_back(error.what());
                continue;
            }
            const std::vector<char32_t> filled = fillFrom(base, font, baseline, missing);
            if (!filled.empty())
                PrintMessage(err, fallback.file + ": gave " + charactersText(filled.size()) + ":" +
                                      codesText(filled));
        }
        for (const std::string& message : unreadFonts) PrintMessage(err, message + "; not used");
        if (fontsUnread > unreadFonts.size())
            PrintMessage(err, "and " + std::to_string(fontsUnread - unreadFonts.size()) +
                                  " more installed fonts could not be read");
        if (!missing.empty())
            PrintMessage(
                err, "no font has " + charactersText(missing.size()) + ":" + codesText(missing));
    }
    PadToRecords(args[1], base, records);
    WriteFontArgument(args[1], base, to, err);
    // What BASE's reading left out and no fallback filled.
    PrintSummary(err, args[1], base, {{&base.report}});
    if (needs.troubled()) return ExitTrouble;
    return missing.empty() ? ExitOk : ExitUnfilled;
}

std::vector<Option> completeOptions() {
    std::vector<Option> options = NeedOptions();
    options.push_back(
        {"--fallback", "FONT", "a font to fill from, before the installed ones (again for more)"});
    options.push_back({"--fallback-font", "PATTERN",
                       "the installed font fontconfig matches to PATTERN, to fill from after the\n"
                       "--fallback files (again for more)"});
    options.push_back({"--base-baseline", "ROW",
                       "the cell row of BASE's baseline, for a font that has none of its own\n"
                       "(default: the row under its capital letters, or its digits)"});
    options.push_back({"--records", "N", "pad the result with blank records to N"});
    options.push_back({"--partial", nullptr,
                       "write OUT though some of the music could not be read (exit status 2)"});
    options.push_back({"--from", "FORMAT", "the format of BASE, when its name does not tell"});
    options.push_back({"--to", "FORMAT", "the format of OUT, when its name does not tell"});
    options.push_back(FontByNameOption(0, "BASE"));
    options.push_back(VerboseOption());
    for (Option& option : ReadingOptions()) options.push_back(std::move(option));
    for (Option& option : WritingOptions()) options.push_back(std::move(option));
    return options;
}

}  // namespace

// 0 when every missing character was filled, 1 when some were not (the result written all the
// same), 2 on trouble, with nothing written but for --partial.
extern const Command CompleteCommand = {
    "complete",
    "BASE OUT",
    "fill what coverage finds missing from other fonts",
    "Write BASE to OUT with every character that coverage finds missing for the same\n"
    "options (blank glyphs included) filled from other fonts: the --fallback files, then the\n"
    "--fallback-font patterns, then the installed fonts that fontconfig sorts for monospace\n"
    "and the missing characters. Each is read as convert reads it (outline fonts fitted to\n"
    "the cells) and its glyphs moved to BASE's baseline; BASE's own inked glyphs never\n"
    "change. Exit status 0 when everything was filled, 1 when something could not be (OUT\n"
    "is written all the same), 2 on trouble, with nothing written. Music that cannot be\n"
    "read is trouble too; --partial then writes what could be filled all the same. The last\n"
    "line says what OUT holds, as convert's does, counting what BASE's reading left out and\n"
    "no fallback filled.\n",
    completeOptions(),
    runComplete,
    ExitUsage,
};

}  // namespace velmo::cli
