#include "CoverageNeeds.h"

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
    ReadingShown(std::ostream& err, bool withProgress) : err_(err) {
        if (withProgress) progress_.emplace("files found", err);
    }
    void note(const std::string& text) override {
        if (progress_) progress_->clear();
        PrintMessage(err_, text);
    }
    void progress(std::size_t done, std::size_t total) override {
        if (progress_) (*progress_)(done, total);
    }
    void scanning() override {
        if (progress_) progress_->relabel("files scanned");
    }

  private:
    std::ostream& err_;
    std::optional<ProgressLine> progress_;
};

}  // namespace

std::vector<Option> NeedOptions() {
    return {
        {"--music", "DIR",
         "a music library: its file and folder names, the title, artist, album,\n"
         "album artist and genre of its audio files, its .lrc, .txt and .cue files\n"
         "(again for more)"},
        {"--text", "FILE", "the characters of a text file, - for standard input (again for more)"},
        {"--lang", "LANG",
         "the characters fontconfig writes the language with: ru, uk, pl, el, ja,\n"
         "zh-cn, ko, ... (again for more)"},
        {"--tag-charset", "SET",
         "the 8-bit set that ID3v1 tags, ID3v2 text marked Latin-1 and texts not in\n"
         "UTF-8 are in, such as CP1251 (default: Latin-1, as TagLib reads them)"},
    };
}

CoverageNeeds GatherNeeds(const Arguments& args, std::ostream& err) {
    CoverageNeeds needs;
    const std::optional<std::string> set = args.value("--tag-charset");
    // iconv takes "" for the locale's set, which says nothing of the tags.
    if (set && set->empty())
        throw UsageError("--tag-charset takes a character set, such as CP1251");
    if (set && !charsets::KnownTextSet(*set))
        throw UsageError("--tag-charset: iconv knows no character set '" + *set + "'");
    for (const std::string& tag : args.valuesOf("--lang")) {
        auto characters = systemfonts::OrthographyOf(tag);
        if (!characters)
            throw UsageError("--lang: fontconfig knows no language '" + tag +
                             "' (velmo-font coverage FONT lists those it knows)");
        needs.languages.push_back({tag, std::move(*characters)});
    }
    try {
        for (const std::string& dir : args.valuesOf("--music")) {
            needs.libraryGiven = true;
            ReadingShown shown(err, true);
            musiclibrary::ReadMusicLibrary(dir, set, needs.library, shown);
        }
        for (const std::string& file : args.valuesOf("--text")) {
            needs.libraryGiven = true;
            ReadingShown shown(err, false);
            musiclibrary::ReadTextFile(file, file == "-" ? "standard input" : file, set,
                                       needs.library, shown);
        }
    } catch (const musiclibrary::LibraryError& error) {
        throw Failure(error.what());
    }
    const musiclibrary::NeededCharacters& library = needs.library;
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
    return std::to_string(count) + (count == 1 ? " place" : " places") +
           " of the music and texts could not be read";
}

std::vector<char32_t> MissingCharacters(const glyphs::GlyphTable& font,
                                        const CoverageNeeds& needs) {
    std::set<char32_t> missing;
    const auto check = [&](char32_t point) {
        if (point <= font::LastCode && !glyphs::Covers(font, point)) missing.insert(point);
    };
    for (const auto& language : needs.languages)
        for (const char32_t point : language.characters) check(point);
    for (const auto& [point, uses] : needs.library.characters()) check(point);
    return {missing.begin(), missing.end()};
}

}  // namespace velmo::cli
