/*
 * Gathers what a font must cover for coverage and complete, and finds what a font lacks of it.
 * GatherNeeds checks --tag-charset and every --lang tag before any file is read. It then reads
 * each --music folder and --text file into one NeededCharacters, with ReadingShown relaying the
 * reader's notes and progress to err. Library errors become Failure, and places that could not be
 * read are named afterwards. MissingCharacters then checks the languages' characters and the
 * library's characters against a font.
 */
#include "CoverageNeeds.h"

#include <algorithm>
#include <set>

#include "Messages.h"
#include "ProgressLine.h"
#include "charsets/TextDecoding.h"
#include "font/SymbolRecord.h"
#include "glyphs/Coverage.h"
#include "musiclibrary/MusicLibrary.h"
#include "systemfonts/Orthographies.h"

namespace velmo::cli {

namespace {

// What reading the music and texts tells, on err: each note a message, the files of a library
// a line of progress on a terminal, cleared for a note.
class ReadingShown : public musiclibrary::ReadingObserver {
  public:
    // Only a music library gets a progress line. Texts are read with notes alone.
    ReadingShown(std::ostream& err, bool withProgress) : err_(err) {
        if (withProgress) progress_.emplace("files found", err);
    }
    // The progress line is cleared first so that the message does not land in the middle of it.
    void note(const std::string& text) override {
        if (progress_) progress_->clear();
        PrintMessage(err_, text);
    }
    void progress(std::size_t done, std::size_t total) override {
        if (progress_) (*progress_)(done, total);
    }
    // The reader moves from finding files to scanning them; the same line goes on under a new
    // label.
    void scanning() override {
        if (progress_) progress_->relabel("files scanned");
    }

  private:
    std::ostream& err_;
    std::optional<ProgressLine> progress_;
};

// With nearest {"ru", "uk"}, this gives "...no language 'rx'; the nearest it knows: ru, uk (...)".
// When fontconfig offers none, no list is added.
std::string unknownLanguage(const std::string& tag) {
    std::string text = "--lang: fontconfig knows no language '" + TerminalSafe(tag) + "'";
    const std::vector<std::string> nearest = systemfonts::NearestLanguages(tag);
    for (std::size_t i = 0; i < nearest.size(); ++i)
        text += (i ? ", " : "; the nearest it knows: ") + nearest[i];
    return text + " (velmo-font coverage FONT --lang list prints all it knows)";
}

}  // namespace

std::vector<std::string> LanguagesGiven(const Arguments& args) {
    std::vector<std::string> tags;
    for (const std::string& value : args.valuesOf("--lang")) {
        // Splitting "ru,el": start 0 finds the comma at 2 and takes "ru"; start 3 finds no comma,
        // and substr with length npos - 3 takes the rest, "el", then stops. An empty value, a
        // leading or trailing comma, or ",," yields an empty tag and a UsageError.
        for (std::size_t start = 0;;) {
            const std::size_t comma = value.find(',', start);
            const std::string tag = value.substr(start, comma - start);
            if (tag.empty())
                throw UsageError("--lang takes a language, such as ru, or several, such as ru,el");
            tags.push_back(tag);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return tags;
}

bool LanguageListAsked(const Arguments& args) {
    const std::vector<std::string> tags = LanguagesGiven(args);
    // "list" counts anywhere among the tags, so "ru,list" asks for the list too.
    return std::find(tags.begin(), tags.end(), LanguageList) != tags.end();
}

std::vector<Option> NeedOptions() {
    return {
        {"--music", "DIR",
         "a music library: its file and folder names, the title, artist, album,\n"
         "album artist and genre of its audio files, its .lrc, .txt and .cue files\n"
         "(again for more)"},
        {"--text", "FILE", "the characters of a text file, - for standard input (again for more)"},
        {"--lang", "LANG",
         "the characters fontconfig writes the language with: ru, uk, pl, el, ja,\n"
         "zh-cn, ko, ... (several as ru,el, or again for more)"},
        {"--tag-charset", "SET",
         "the 8-bit set that ID3v1 tags, ID3v2 text marked Latin-1 and texts not in\n"
         "UTF-8 are in, such as CP1251 (default: Latin-1, as TagLib reads them,\n"
         "saying which set such tags look like); auto: each folder's tags in the\n"
         "set they look like, as uchardet judges them"},
    };
}

CoverageNeeds GatherNeeds(const Arguments& args, std::ostream& err) {
    CoverageNeeds needs;
    const std::optional<std::string> set = args.value("--tag-charset");
    // iconv takes "" for the locale's set, which says nothing of the tags.
    if (set && set->empty())
        throw UsageError("--tag-charset takes a character set, such as CP1251");
    // "auto" bypasses the iconv check; any other name must be a set iconv knows.
    if (set && *set != musiclibrary::AutoTagCharset && !charsets::KnownTextSet(*set))
        throw UsageError("--tag-charset: iconv knows no character set '" + *set + "'");
    // All languages are looked up before any music is read, so a wrong tag fails as a usage error
    // without waiting on a library scan.
    for (const std::string& tag : LanguagesGiven(args)) {
        // GatherNeeds itself refuses "list", since the list replaces the report rather than adding
        // needs.
        if (tag == LanguageList)
            throw UsageError(
                "--lang list is coverage's: velmo-font coverage FONT --lang list "
                "prints the languages fontconfig knows");
        auto characters = systemfonts::OrthographyOf(tag);
        if (!characters) throw UsageError(unknownLanguage(tag));
        needs.languages.push_back({tag, std::move(*characters)});
    }
    try {
        // libraryGiven is set even if a folder yields no characters, so any() is true once --music
        // or --text appears. Each folder gets its own ReadingShown and thus its own progress line.
        for (const std::string& dir : args.valuesOf("--music")) {
            needs.libraryGiven = true;
            ReadingShown shown(err, true);
            musiclibrary::ReadMusicLibrary(dir, set, needs.library, shown);
        }
        for (const std::string& file : args.valuesOf("--text")) {
            needs.libraryGiven = true;
            ReadingShown shown(err, false);
            // The path "-" is read as given, but messages call it "standard input".
            musiclibrary::ReadTextFile(file, file == "-" ? "standard input" : file, set,
                                       needs.library, shown);
        }
    } catch (const musiclibrary::LibraryError& error) {
        // The library's error becomes Failure, so the dispatcher prints it once and exits with the
        // command's failure status.
        throw Failure(error.what());
    }
    const musiclibrary::NeededCharacters& library = needs.library;
    // More places may fail than are listed. For example, a count of 30 with 10 listed prints the
    // 10 messages, then "30 places of the music and texts could not be read (the first 10 named):
    // ...".
    if (const std::size_t count = library.unreadableCount()) {
        for (const std::string& message : library.firstUnreadable()) PrintMessage(err, message);
        PrintMessage(
            err,
            UnreadableText(count) +
                (count > library.firstUnreadable().size()
                     ? " (the first " + std::to_string(library.firstUnreadable().size()) + " named)"
                     : "") +
                ": what characters they hold is unknown");
    }
    return needs;
}

std::string UnreadableText(std::size_t count) {
    // For example, 1 gives "1 place ..." and 3 gives "3 places ...".
    return std::to_string(count) + (count == 1 ? " place" : " places") +
           " of the music and texts could not be read";
}

std::vector<char32_t> MissingCharacters(const glyphs::GlyphTable& font,
                                        const CoverageNeeds& needs) {
    // A std::set drops repeated characters and keeps them in code order, which the returned vector
    // inherits.
    std::set<char32_t> missing;
    const auto check = [&](char32_t point) {
        // Codes above font::LastCode are never reported as missing.
        if (point <= font::LastCode && !glyphs::Covers(font, point)) missing.insert(point);
    };
    for (const auto& language : needs.languages)
        for (const char32_t point : language.characters) check(point);
    // How often a character is used does not matter here; only its code is checked.
    for (const auto& [point, uses] : needs.library.characters()) check(point);
    return {missing.begin(), missing.end()};
}

}  // namespace velmo::cli
