/*
 * Checks a font against what a player must show and reports what it lacks. runCoverage reads the
 * font first and then takes one of three paths. With --lang list it prints every known language,
 * and with no needs it lists the languages the font covers in full or nearly. Otherwise it gathers
 * the needs, derives the exit status from MissingCharacters, and reports each asked language, then
 * the music library's characters. tallyScripts sorts each library character into covered, missing
 * or shown but not as written, and the report functions print those tallies, with notAsWrittenText
 * giving the reasons.
 */
#include <algorithm>
#include <map>
#include <set>

#include "charsets/TextCodes.h"
#include "charsets/UnicodeClasses.h"
#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/CoverageNeeds.h"
#include "cli/FontArguments.h"
#include "cli/Messages.h"
#include "font/SymbolRecord.h"
#include "glyphs/Coverage.h"
#include "glyphs/Transforms.h"
#include "systemfonts/Orthographies.h"

namespace velmo::cli {

namespace {

// Exit status when every need was readable but at least one character is missing.
constexpr int ExitMissing = 1;
// As diff has it: what could not be read leaves the answer unknown.
constexpr int ExitTrouble = 2;
// A language missing this many characters or fewer is listed with them when none is asked.
constexpr std::size_t FewMissing = 10;

// "U+30D5 フ": the code, and the character where it shows as something.
std::string characterText(char32_t point) {
    // An expected-blank character gets only its code, since the character itself would show as
    // nothing.
    std::string text = FormatCode(unsigned(point));
    if (charsets::IsExpectedBlank(point)) return text;
    text += ' ';
    charsets::AppendUtf8(text, point);
    return text;
}

std::string placesText(const musiclibrary::NeededCharacters::Uses& uses) {
    // Example: a count of 3 with two first uses gives "3 places, e.g. WHERE (WHAT); WHERE (WHAT)",
    // and with no first uses only "3 places".
    std::string text = std::to_string(uses.count) + (uses.count == 1 ? " place" : " places");
    for (std::size_t i = 0; i < uses.first.size(); ++i)
        text += (i ? "; " : ", e.g. ") + TerminalSafe(uses.first[i].where) + " (" +
                uses.first[i].what + ")";
    return text;
}

std::vector<char32_t> missingOf(const glyphs::GlyphTable& font,
                                const std::vector<char32_t>& characters) {
    std::vector<char32_t> missing;
    // Keeps the input order, so the missing characters are listed in the order the caller gave
    // them.
    for (const char32_t point : characters)
        if (!glyphs::Covers(font, point)) missing.push_back(point);
    return missing;
}

std::string listed(const std::vector<char32_t>& points, std::size_t most) {
    std::string text;
    // Shows at most `most` entries, each led by two spaces; with 12 points and most 10, ten are
    // shown and then "  ...".
    for (std::size_t i = 0; i < points.size() && i < most; ++i)
        text += "  " + characterText(points[i]);
    if (points.size() > most) text += "  ...";
    return text;
}

// Why the player shows characters of these charsets::NotAsWritten bits other than written:
// "drawn unjoined and left to right".
std::string notAsWrittenText(unsigned bits) {
    using namespace charsets::NotAsWritten;
    std::string text;
    // Example: Joining and RightToLeft give "drawn unjoined and left to right", and RightToLeft
    // alone gives "drawn left to right". CombiningMark alone gives only the marks phrase, with no
    // leading comma. Bits other than these three add nothing, so the text may be empty.
    if (bits & (Joining | RightToLeft)) {
        text = "drawn";
        if (bits & Joining) text += " unjoined";
        if ((bits & Joining) && (bits & RightToLeft)) text += " and";
        if (bits & RightToLeft) text += " left to right";
    }
    if (bits & CombiningMark)
        text += std::string(text.empty() ? "" : ", ") + "marks each in a cell of their own";
    return text;
}

bool sharedScript(std::string_view script) {
    // Common and Inherited hold characters that many scripts use, so they give no reason to a
    // language.
    return script == "Common" || script == "Inherited";
}

// How the player shows a language other than written: its own scripts' letters and marks,
// not what scripts share (the combining accents Vietnamese may be written with, precomposed).
unsigned languageNotAsWritten(const std::vector<char32_t>& characters) {
    unsigned bits = 0;
    // The bits of every character that is not in a shared script are ORed together, so one
    // right-to-left letter marks the whole language.
    for (const char32_t point : characters)
        if (!sharedScript(charsets::ScriptOf(point).name)) bits |= charsets::NotAsWrittenOf(point);
    return bits;
}

// With no needs given: the languages the font covers in full, and those it nearly does; a
// language the player shows other than written marked with a star, and why said below.
void reportLanguages(const glyphs::GlyphTable& font, std::ostream& out) {
    std::vector<std::string> full;
    std::vector<std::pair<std::string, std::vector<char32_t>>> nearly;
    std::map<std::string, std::vector<std::string>> notAsWritten;  // tags by why
    // A language with no orthography is skipped here, though --lang list still prints it.
    for (const std::string& tag : systemfonts::KnownLanguages()) {
        const auto characters = systemfonts::OrthographyOf(tag);
        if (!characters) continue;
        const std::vector<char32_t> missing = missingOf(font, *characters);
        // The first test adds nothing to the second: any language missing more than FewMissing
        // characters is dropped.
        if (!missing.empty() && missing.size() > FewMissing) continue;
        std::string shown = tag;
        // The star depends on the whole orthography, not on what is missing, so a nearly covered
        // language can carry it too.
        if (const unsigned bits = languageNotAsWritten(*characters)) {
            // Keyed by the reason text, so languages with the same reasons print on one line, with
            // the lines in the map's sorted order.
            notAsWritten[notAsWrittenText(bits)].push_back(tag);
            shown += '*';
        }
        if (missing.empty())
            full.push_back(shown);
        else
            nearly.emplace_back(shown, missing);
    }
    // Fully covered languages print on one line; nearly covered ones each get a line with up to
    // FewMissing missing characters.
    out << "languages covered in full (" << full.size() << "):";
    for (const std::string& tag : full) out << ' ' << tag;
    out << "\nlanguages missing " << FewMissing << " characters or fewer (" << nearly.size()
        << "):\n";
    for (const auto& [tag, missing] : nearly)
        out << "  " << tag << ": " << missing.size() << " missing:" << listed(missing, FewMissing)
            << "\n";
    // The footer explaining the star appears only when some listed language was starred.
    if (notAsWritten.empty()) return;
    out << "* shown but not as written, the player drawing one glyph a code, left to right:\n";
    for (const auto& [why, tags] : notAsWritten) {
        out << "  " << why << ":";
        for (const std::string& tag : tags) out << ' ' << tag;
        out << "\n";
    }
}

// What the music and texts need of one script, in the player's codes.
struct ScriptTally {
    std::string_view name;
    // Characters the font has and that the player shows as written.
    std::size_t covered = 0;
    std::vector<char32_t> notAsWritten;  // those the font has
    std::vector<char32_t> missing;
    // The NotAsWritten bits ORed over the characters of each group, giving the reasons printed
    // beside them.
    unsigned notAsWrittenBits = 0, missingBits = 0;
    // Entries from uses.texts of every not-as-written character the font has; the set counts each
    // text once.
    std::set<std::size_t> notAsWrittenTexts;
};

std::vector<ScriptTally> tallyScripts(const glyphs::GlyphTable& font,
                                      const musiclibrary::NeededCharacters& library) {
    // One slot per script, indexed by Script::number, which must be below ScriptCount.
    std::vector<ScriptTally> tallies(charsets::ScriptCount());
    for (const auto& [point, uses] : library.characters()) {
        // Codes past LastCode belong to no script tally; runCoverage lists them apart.
        if (point > font::LastCode) continue;
        const charsets::Script script = charsets::ScriptOf(point);
        ScriptTally& tally = tallies[script.number];
        // Only scripts that occur get a name; the rest keep an empty one and are erased below.
        tally.name = script.name;
        const unsigned bits = charsets::NotAsWrittenOf(point);
        // Missing takes precedence over not as written: a lacking right-to-left letter counts as
        // missing, and its bits go to missingBits.
        if (!glyphs::Covers(font, point)) {
            tally.missing.push_back(point);
            tally.missingBits |= bits;
        } else if (bits) {
            tally.notAsWritten.push_back(point);
            tally.notAsWrittenBits |= bits;
            tally.notAsWrittenTexts.insert(uses.texts.begin(), uses.texts.end());
        } else {
            ++tally.covered;
        }
    }
    std::erase_if(tallies, [](const ScriptTally& tally) { return tally.name.empty(); });
    // Sorted by script name, so the report reads alphabetically rather than in script-number
    // order.
    std::sort(tallies.begin(), tallies.end(),
              [](const ScriptTally& a, const ScriptTally& b) { return a.name < b.name; });
    return tallies;
}

std::string countText(std::size_t count, const char* one, const char* many) {
    // Example: countText(1, "place", "places") gives "1 place", and a count of 4 gives "4 places".
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// "Arabic: 2 covered, 1 missing, 14 shown but not as written (drawn unjoined ...)".
void reportByScript(const std::vector<ScriptTally>& tallies, std::ostream& out) {
    out << "by script:\n";
    for (const ScriptTally& tally : tallies) {
        std::string counts;
        // Zero counts are skipped; the first printed count is led by a space and later ones by a
        // comma. Example: covered 2, missing 0 and not as written 14 give " 2 covered, 14 shown
        // but not as written".
        const auto add = [&](std::size_t count, const std::string& what) {
            if (count) counts += (counts.empty() ? " " : ", ") + std::to_string(count) + what;
        };
        add(tally.covered, " covered");
        add(tally.missing.size(), " missing");
        add(tally.notAsWritten.size(), " shown but not as written");
        out << "  " << tally.name << ":" << counts;
        // Reasons from missing and not-as-written characters are combined into one parenthesis.
        if (const unsigned bits = tally.notAsWrittenBits | tally.missingBits)
            out << " (" << notAsWrittenText(bits) << ")";
        out << "\n";
    }
}

int runCoverage(const Arguments& given, std::ostream& out, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    const formats::ReadOptions reading = ReadingFrom(given);
    const Arguments args = FindNamedFonts(given, err);
    // The font first, so that one that cannot be read is said before a library is read.
    const glyphs::GlyphTable font = ReadFontArgument(args, 0, from, err, reading);
    if (LanguageListAsked(args)) {
        // More than one language given means that list came with another language.
        if (LanguagesGiven(args).size() > 1 || args.value("--music") || args.value("--text") ||
            args.value("--tag-charset") || args.flag("--missing"))
            throw UsageError(
                "--lang list prints the languages fontconfig knows; give it without "
                "other languages, --music, --text, --tag-charset or --missing");
        // Prints KnownLanguages as they are, including those that reportLanguages skips for lack
        // of an orthography.
        for (const std::string& tag : systemfonts::KnownLanguages()) out << tag << "\n";
        return ExitOk;
    }
    const CoverageNeeds needs = GatherNeeds(args, err);
    // What is covered is the font as the transforms made it: the report says they were applied.
    const auto sayTransforms = [&] {
        if (!font.report.transforms.empty())
            out << "transforms: " << glyphs::TransformsText(font.report) << "\n";
    };
    // Without needs, --missing has nothing to compare against and is refused; otherwise the
    // language overview is printed and the exit status is 0.
    if (!needs.any()) {
        if (args.flag("--missing"))
            throw UsageError("--missing lists what --music, --text or --lang need; give one");
        sayTransforms();
        reportLanguages(font, out);
        return ExitOk;
    }
    const std::vector<char32_t> missing = MissingCharacters(font, needs);
    // Trouble outranks missing: when something could not be read the status is 2 even if nothing
    // is missing. It is computed before the --missing branch, so both output modes exit alike.
    const int status = needs.troubled() ? ExitTrouble : missing.empty() ? ExitOk : ExitMissing;
    if (args.flag("--missing")) {
        for (const char32_t point : missing) out << FormatCode(unsigned(point)) << "\n";
        return status;
    }
    sayTransforms();
    // Each asked language counts as covered everything that Covers accepts, so not-as-written
    // characters the font has count as covered here. Example: 40 characters with 3 lacking give
    // "37 of 40 characters covered; missing: ...".
    for (const auto& language : needs.languages) {
        const std::vector<char32_t> lacking = missingOf(font, language.characters);
        out << language.tag << ": " << language.characters.size() - lacking.size() << " of "
            << language.characters.size() << " characters covered";
        if (!lacking.empty()) out << "; missing:" << listed(lacking, FewMissing);
        if (const unsigned bits = languageNotAsWritten(language.characters))
            out << "; shown but not as written: " << notAsWrittenText(bits);
        out << "\n";
    }
    if (needs.libraryGiven) {
        const auto& characters = needs.library.characters();
        const std::vector<ScriptTally> tallies = tallyScripts(font, needs.library);
        // These are totals over the tallies, so characters past LastCode are not in inPlayerRange.
        std::size_t inPlayerRange = 0, lacking = 0, notAsWritten = 0;
        for (const ScriptTally& tally : tallies) {
            inPlayerRange += tally.covered + tally.missing.size() + tally.notAsWritten.size();
            lacking += tally.missing.size();
            notAsWritten += tally.notAsWritten.size();
        }
        out << "music and texts: " << inPlayerRange << " different characters, " << lacking
            << " missing";
        if (notAsWritten) out << ", " << notAsWritten << " shown but not as written";
        out << "\n";
        if (needs.troubled())
            out << UnreadableText(needs.library.unreadableCount())
                << " (named on stderr): their characters are unknown\n";
        reportByScript(tallies, out);
        // This section appears only when some script has not-as-written characters that the font
        // holds.
        if (notAsWritten) {
            out << "shown but not as written, the player drawing one glyph a code, left to "
                   "right:\n";
            for (const ScriptTally& tally : tallies) {
                if (tally.notAsWritten.empty()) continue;
                // The places count is the number of distinct texts, not the number of uses.
                out << "  " << tally.name << ": "
                    << countText(tally.notAsWritten.size(), "character", "characters") << " in "
                    << countText(tally.notAsWrittenTexts.size(), "place", "places") << ", "
                    << notAsWrittenText(tally.notAsWrittenBits) << "\n  "
                    << listed(tally.notAsWritten, FewMissing) << "\n";
            }
        }
        // Each missing character is listed with where it is used; at() cannot fail, since every
        // tallied code came from this map.
        for (const ScriptTally& tally : tallies) {
            if (tally.missing.empty()) continue;
            out << tally.name << ": " << tally.missing.size() << " missing";
            if (tally.missingBits) out << " (" << notAsWrittenText(tally.missingBits) << ")";
            out << "\n";
            for (const char32_t point : tally.missing)
                out << "  " << characterText(point) << "  " << placesText(characters.at(point))
                    << "\n";
        }
        // Pointers into the library's map, valid while needs lives; they are collected first so
        // the count can lead the list.
        std::vector<std::pair<char32_t, const musiclibrary::NeededCharacters::Uses*>> beyond;
        for (const auto& [point, uses] : characters)
            if (point > font::LastCode) beyond.emplace_back(point, &uses);
        if (!beyond.empty()) {
            out << "beyond U+FFFF, which no player font holds: " << beyond.size()
                << (beyond.size() == 1 ? " character\n" : " characters\n");
            for (const auto& [point, uses] : beyond)
                out << "  " << characterText(point) << "  " << placesText(*uses) << "\n";
        }
    }
    return status;
}

// Starts from the shared need options and only extends the --lang help, so that option keeps its
// place in the list.
std::vector<Option> coverageOptions() {
    std::vector<Option> options = NeedOptions();
    for (Option& option : options)
        if (std::string(option.name) == "--lang")
            option.help +=
                "; list prints every\n"
                "language fontconfig knows, one a line, and nothing else (FONT is still\n"
                "given, and read)";
    // The coverage options follow the need options, and the reading options are appended last.
    options.push_back(
        {"--missing", nullptr, "print only the missing codes, one U+XXXX a line in code order"});
    options.push_back({"--from", "FORMAT", "the format of FONT, when its name does not tell"});
    options.push_back(FontByNameOption(0, "FONT"));
    for (Option& option : ReadingOptions()) options.push_back(std::move(option));
    return options;
}

}  // namespace

// Like diff(1): 0 when nothing is missing, 1 when something is, 2 on trouble.
extern const Command CoverageCommand = {
    "coverage",
    "FONT",
    "which characters of your music, texts and languages a font lacks",
    "Check FONT against what a player will show in it: the names and tags of a music library\n"
    "(read through TagLib), texts, and languages (fontconfig's orthographies). A character is\n"
    "covered when the font defines it with ink, or at all where Unicode expects it blank\n"
    "(white space, format and other default-ignorable characters, U+2800).\n"
    "Characters beyond U+FFFF are listed apart: no player font holds them. The report\n"
    "counts the characters by script, then lists the missing by script. The player draws one\n"
    "glyph a code, left to right: the right-to-left and joining letters and combining marks\n"
    "the font has are shown but not as written, neither covered nor missing, and listed apart\n"
    "by script with why. With none of --music, --text and --lang, list the languages the\n"
    "font covers in full and those it misses by 10 characters or fewer, starring those shown\n"
    "but not as written; with --lang list, every language fontconfig knows. A folder, file or\n"
    "tag of the music that cannot be read is named on stderr, its characters unknown. Exit\n"
    "status 0 when nothing is missing, 1 when something is, 2 on trouble (something could not\n"
    "be read). The transforms given (--bold, ...) are named first: what is covered is the\n"
    "font as they made it.\n",
    coverageOptions(),
    runCoverage,
    ExitUsage,
};

}  // namespace velmo::cli
