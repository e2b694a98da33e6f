#include "charsets/TextCodes.h"
#include "charsets/UnicodeClasses.h"
#include "cli/CodeArgument.h"
#include "cli/Commands.h"
#include "cli/CoverageNeeds.h"
#include "cli/FontArguments.h"
#include "cli/Messages.h"
#include "font/SymbolRecord.h"
#include "glyphs/Coverage.h"
#include "systemfonts/Orthographies.h"

namespace velmo::cli {

namespace {

constexpr int ExitMissing = 1;
// As diff has it: what could not be read leaves the answer unknown.
constexpr int ExitTrouble = 2;
// A language missing this many characters or fewer is listed with them when none is asked.
constexpr std::size_t FewMissing = 10;

// "U+30D5 フ": the code, and the character where it shows as something.
std::string characterText(char32_t point) {
    std::string text = FormatCode(unsigned(point));
    if (charsets::IsExpectedBlank(point)) return text;
    text += ' ';
    charsets::AppendUtf8(text, point);
    return text;
}

std::string placesText(const musiclibrary::NeededCharacters::Uses& uses) {
    std::string text = std::to_string(uses.count) + (uses.count == 1 ? " place" : " places");
    for (std::size_t i = 0; i < uses.first.size(); ++i)
        text += (i ? "; " : ", e.g. ") + TerminalSafe(uses.first[i].where) + " (" +
                uses.first[i].what + ")";
    return text;
}

std::vector<char32_t> missingOf(const glyphs::GlyphTable& font,
                                const std::vector<char32_t>& characters) {
    std::vector<char32_t> missing;
    for (const char32_t point : characters)
        if (!glyphs::Covers(font, point)) missing.push_back(point);
    return missing;
}

std::string listed(const std::vector<char32_t>& points, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < points.size() && i < most; ++i)
        text += "  " + characterText(points[i]);
    if (points.size() > most) text += "  ...";
    return text;
}

// With no needs given: the languages the font covers in full, and those it nearly does.
void reportLanguages(const glyphs::GlyphTable& font, std::ostream& out) {
    std::vector<std::string> full;
    std::vector<std::pair<std::string, std::vector<char32_t>>> nearly;
    for (const std::string& tag : systemfonts::KnownLanguages()) {
        const auto characters = systemfonts::OrthographyOf(tag);
        if (!characters) continue;
        const std::vector<char32_t> missing = missingOf(font, *characters);
        if (missing.empty())
            full.push_back(tag);
        else if (missing.size() <= FewMissing)
            nearly.emplace_back(tag, missing);
    }
    out << "languages covered in full (" << full.size() << "):";
    for (const std::string& tag : full) out << ' ' << tag;
    out << "\nlanguages missing " << FewMissing << " characters or fewer (" << nearly.size()
        << "):\n";
    for (const auto& [tag, missing] : nearly)
        out << "  " << tag << ": " << missing.size() << " missing:" << listed(missing, FewMissing)
            << "\n";
}

int runCoverage(const Arguments& given, std::ostream& out, std::ostream& err) {
    const auto from = FormatGiven(given, "--from");
    const formats::ReadOptions reading = ReadingFrom(given);
    const Arguments args = FindNamedFonts(given, err);
    // The font first, so that one that cannot be read is said before a library is read.
    const glyphs::GlyphTable font = ReadFontArgument(args, 0, from, err, reading);
    if (LanguageListAsked(args)) {
        if (LanguagesGiven(args).size() > 1 || args.value("--music") || args.value("--text") ||
            args.value("--tag-charset") || args.flag("--missing"))
            throw UsageError(
                "--lang list prints the languages fontconfig knows; give it without "
                "other languages, --music, --text, --tag-charset or --missing");
        for (const std::string& tag : systemfonts::KnownLanguages()) out << tag << "\n";
        return ExitOk;
    }
    const CoverageNeeds needs = GatherNeeds(args, err);
    if (!needs.any()) {
        if (args.flag("--missing"))
            throw UsageError("--missing lists what --music, --text or --lang need; give one");
        reportLanguages(font, out);
        return ExitOk;
    }
    const std::vector<char32_t> missing = MissingCharacters(font, needs);
    const int status = needs.troubled() ? ExitTrouble : missing.empty() ? ExitOk : ExitMissing;
    if (args.flag("--missing")) {
        for (const char32_t point : missing) out << FormatCode(unsigned(point)) << "\n";
        return status;
    }
    for (const auto& language : needs.languages) {
        const std::vector<char32_t> lacking = missingOf(font, language.characters);
        out << language.tag << ": " << language.characters.size() - lacking.size() << " of "
            << language.characters.size() << " characters covered";
        if (!lacking.empty()) out << "; missing:" << listed(lacking, FewMissing);
        out << "\n";
    }
    if (needs.libraryGiven) {
        std::size_t inPlayerRange = 0, lacking = 0;
        std::vector<std::pair<char32_t, const musiclibrary::NeededCharacters::Uses*>> beyond;
        for (const auto& [point, uses] : needs.library.characters()) {
            if (point > font::LastCode) {
                beyond.emplace_back(point, &uses);
                continue;
            }
            ++inPlayerRange;
            if (!glyphs::Covers(font, point)) ++lacking;
        }
        out << "music and texts: " << inPlayerRange << " different characters, " << lacking
            << " missing\n";
        if (needs.troubled())
            out << UnreadableText(needs.library.unreadableCount())
                << " (named on stderr): their characters are unknown\n";
        for (const auto& [point, uses] : needs.library.characters())
            if (point <= font::LastCode && !glyphs::Covers(font, point))
                out << "  " << characterText(point) << "  " << placesText(uses) << "\n";
        if (!beyond.empty()) {
            out << "beyond U+FFFF, which no player font holds: " << beyond.size()
                << (beyond.size() == 1 ? " character\n" : " characters\n");
            for (const auto& [point, uses] : beyond)
                out << "  " << characterText(point) << "  " << placesText(*uses) << "\n";
        }
    }
    return status;
}

std::vector<Option> coverageOptions() {
    std::vector<Option> options = NeedOptions();
    for (Option& option : options)
        if (std::string(option.name) == "--lang")
            option.help +=
                "; list prints every\n"
                "language fontconfig knows, one a line, and nothing else (FONT is still\n"
                "given, and read)";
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
    "Characters beyond U+FFFF are listed apart: no player font holds them. With none of\n"
    "--music, --text and --lang, list the languages the font covers in full and those it\n"
    "misses by 10 characters or fewer; with --lang list, every language fontconfig knows.\n"
    "A folder, file or tag of the music that cannot be read is named on stderr, its\n"
    "characters unknown. Exit status 0 when nothing is missing, 1 when something is, 2 on\n"
    "trouble (something could not be read).\n",
    coverageOptions(),
    runCoverage,
    ExitUsage,
};

}  // namespace velmo::cli
