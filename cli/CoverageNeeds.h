#pragma once

// What a font must cover, from the options coverage and complete share: the user's music
// (--music), texts (--text) and languages (--lang), and what the font lacks of it.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "glyphs/GlyphTable.h"
#include "musiclibrary/NeededCharacters.h"

namespace velmo::cli {

// --music, --text, --lang, --tag-charset.
std::vector<Option> NeedOptions();

// The languages --lang names, in the order given: each value may name several, "ru,el".
// UsageError for an empty one ("ru,,el").
std::vector<std::string> LanguagesGiven(const Arguments& args);

// "--lang list": coverage then prints the languages fontconfig knows instead of a report.
constexpr const char* LanguageList = "list";
bool LanguageListAsked(const Arguments& args);

struct CoverageNeeds {
    struct Language {
        std::string tag;
        std::vector<char32_t> characters;
    };
    std::vector<Language> languages;
    musiclibrary::NeededCharacters library;  // music and texts
    bool libraryGiven = false;
    bool any() const { return libraryGiven || !languages.empty(); }
    // Some folder, file or tag of the music could not be read: what the font must cover is not
    // known in full, which coverage and complete take for trouble.
    bool troubled() const { return library.unreadableCount() != 0; }
};

// Reads what the options name. UsageError for a set iconv does not know, or a language
// fontconfig does not (naming the nearest it knows) or "list"; Failure for a --music folder or
// --text file that cannot be read. Each place of the music that could not be read (the first
// glyphs::ListedItems) is named on err, then how many there were.
CoverageNeeds GatherNeeds(const Arguments& args, std::ostream& err);

// "3 places of the music and texts could not be read".
std::string UnreadableText(std::size_t count);

// What the font lacks of the needs, in code order, U+FFFF at most (no player font holds more).
std::vector<char32_t> MissingCharacters(const glyphs::GlyphTable& font, const CoverageNeeds& needs);

}  // namespace velmo::cli
