#include "FontFilling.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "FontArguments.h"
#include "Messages.h"
#include "ReportPrinter.h"
#include "charsets/UnicodeClasses.h"
#include "font/SymbolRecord.h"
#include "glyphs/Compose.h"
#include "glyphs/Coverage.h"
#include "glyphs/FirstItems.h"
#include "glyphs/GlyphRows.h"
#include "glyphs/InkBaseline.h"
#include "glyphs/ScriptLosses.h"
#include "systemfonts/CellFonts.h"

namespace velmo::cli {

namespace {

// The generic family whose installed fonts fill what the given fallbacks and the fonts drawn
// for the cells do not.
constexpr const char* InstalledFallbacks = "monospace";
constexpr std::string_view IdeographScript = "Han";

// A font to fill from, read when first needed and then kept.
struct Fallback {
    std::string file;
    int face = 0;
    std::string family;  // of an installed one; empty for a file given
    bool given = true;   // named on the command line: one that cannot be read is trouble
    std::vector<std::string> languages;        // of an installed one, as systemfonts tells
    std::optional<std::vector<char32_t>> has;  // what its charmap has; nothing: read to know
    bool read = false, unreadable = false, summarised = false;
    glyphs::GlyphTable table;

    static std::unique_ptr<Fallback> installed(const systemfonts::InstalledFont& font,
                                               std::vector<std::string> languages,
                                               std::optional<std::vector<char32_t>> has) {
        auto fallback = std::make_unique<Fallback>();
        fallback->file = font.file;
        fallback->face = font.face;
        fallback->family = font.family;
        fallback->given = false;
        fallback->languages = std::move(languages);
        fallback->has = std::move(has);
        return fallback;
    }
    std::string name() const { return family.empty() ? file : family + " (" + file + ")"; }
};
using Group = std::vector<std::unique_ptr<Fallback>>;

// Missing characters of one script, those of ideographs apart by the language of their names.
struct Bucket {
    std::string_view script;
    const char* language = nullptr;  // of ideographs: systemfonts::Japanese, ...
    std::vector<char32_t> points;

    std::string label() const {
        if (!language) return std::string(script);
        const std::string_view tag = language;
        return std::string(script) + " (" +
               (tag == systemfonts::Japanese ? "Japanese"
                : tag == systemfonts::Korean ? "Korean"
                                             : "Chinese") +
               ")";
    }
};

const char* languageOfNames(musiclibrary::NameLanguage language) {
    switch (language) {
        case musiclibrary::NameLanguage::Japanese:
            return systemfonts::Japanese;
        case musiclibrary::NameLanguage::Korean:
            return systemfonts::Korean;
        case musiclibrary::NameLanguage::Chinese:
            break;
    }
    return systemfonts::Chinese;
}

// The language an ideograph is drawn for: that of most of its places in the music and texts,
// else that of the first --lang whose orthography holds it, else Chinese.
const char* ideographLanguage(char32_t point, const CoverageNeeds& needs) {
    const auto& characters = needs.library.characters();
    if (const auto found = characters.find(point); found != characters.end()) {
        const auto& in = found->second.inNames;
        if (std::any_of(in.begin(), in.end(), [](std::size_t count) { return count != 0; }))
            return languageOfNames(found->second.nameLanguage());
    }
    for (const CoverageNeeds::Language& language : needs.languages)
        if (std::binary_search(language.characters.begin(), language.characters.end(), point)) {
            if (language.tag.starts_with(systemfonts::Japanese)) return systemfonts::Japanese;
            if (language.tag.starts_with(systemfonts::Korean)) return systemfonts::Korean;
            break;
        }
    return systemfonts::Chinese;
}

// The missing characters by script, in the order of the first code of each.
std::vector<Bucket> bucketsOf(const std::vector<char32_t>& missing, const CoverageNeeds& needs) {
    std::vector<Bucket> buckets;
    for (const char32_t point : missing) {
        const std::string_view script = charsets::ScriptOf(point).name;
        const char* language =
            script == IdeographScript ? ideographLanguage(point, needs) : nullptr;
        auto bucket = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& b) {
            return b.script == script && b.language == language;
        });
        if (bucket == buckets.end()) bucket = buckets.insert(buckets.end(), {script, language, {}});
        bucket->points.push_back(point);
    }
    return buckets;
}

// How well a font is for a language's ideographs: 0 for it alone, 1 among others, 2 not.
int rankFor(const Fallback& font, const char* language) {
    const auto& languages = font.languages;
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) return 2;
    return languages.size() == 1 ? 0 : 1;
}

// Whether a font that must be read to know what it has is worth reading for the script: the
// national sets of ideographs write Han, and kana or Hangul for their languages.
bool mayWrite(const Fallback& font, std::string_view script) {
    const auto is = [&](const char* language) {
        return std::find(font.languages.begin(), font.languages.end(), language) !=
               font.languages.end();
    };
    if (script == IdeographScript) return !font.languages.empty();
    if (script == "Hiragana" || script == "Katakana") return is(systemfonts::Japanese);
    if (script == "Hangul") return is(systemfonts::Korean);
    if (script == "Bopomofo") return is(systemfonts::Chinese);
    return false;
}

std::string charactersText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string codesText(const std::vector<char32_t>& points) {
    return glyphs::FirstCodesText(points, points.size());
}

class Filling {
  public:
    Filling(glyphs::GlyphTable& base, std::vector<char32_t>& missing, const CoverageNeeds& needs,
            const FillingAsked& asked, std::ostream& err)
        : base_(base), missing_(missing), needs_(needs), asked_(asked), err_(err) {}

    void fill(Group& group) {
        for (Bucket& bucket : bucketsOf(missing_, needs_)) fillBucket(group, bucket);
        std::vector<char32_t> still;
        std::set_difference(missing_.begin(), missing_.end(), given_.begin(), given_.end(),
                            std::back_inserter(still));
        missing_ = std::move(still);
        given_.clear();
    }

    // The installed fonts that could not be read, named at the end.
    void nameUnread() const {
        for (const std::string& message : unreadFonts_) PrintMessage(err_, message + "; not used");
        if (fontsUnread_ > unreadFonts_.size())
            PrintMessage(err_, "and " + std::to_string(fontsUnread_ - unreadFonts_.size()) +
                                   " more installed fonts could not be read");
    }

  private:
    bool ensureRead(Fallback& font) {
        if (font.read) return !font.unreadable;
        font.read = true;
        formats::ReadOptions options = asked_.reading;
        if (font.face) options.own.set("--face", font.face);
        try {
            // Its conversion is said by its summary line, once it gives something.
            std::ostringstream quiet;
            font.table = ReadFontArgument(font.file, nullptr, quiet, options, asked_.list);
        } catch (const std::exception& error) {
            if (font.given) throw;
            // An installed font our readers refuse (Type 1, colour bitmaps) or a damaged one:
            // the next in the order may have the same characters.
            font.unreadable = true;
            if (fontsUnread_++ < glyphs::ListedItems) unreadFonts_.emplace_back(error.what());
            return false;
        }
        return true;
    }

    // The glyphs of points the font covers, moved to BASE's baseline as merge --align moves
    // them (kept where they were where the move would put ink outside); the rest stay.
    std::vector<char32_t> fillFrom(const glyphs::GlyphTable& fallback,
                                   std::vector<char32_t>& points) {
        const int fallbackRow = fallback.source.baseline
                                    ? *fallback.source.baseline
                                    : glyphs::BaselineFromInk(fallback).value_or(asked_.baseline);
        const int move = asked_.baseline - fallbackRow;
        std::vector<char32_t> given, still;
        for (const char32_t point : points) {
            if (!glyphs::Covers(fallback, point)) {
                still.push_back(point);
                continue;
            }
            const font::SymbolRecord& record = fallback.record(unsigned(point));
            const glyphs::CellGlyph moved = glyphs::MoveRows(record, move);
            base_.define(unsigned(point), moved.fits ? moved.record : record,
                         fallback.widthOf(unsigned(point)));
            given.push_back(point);
        }
        points = std::move(still);
        return given;
    }

    // One font of the group for as much of the bucket as one has, the first in its order that
    // has all; else the first that has most, and the rest from the next so chosen.
    void fillBucket(Group& group, Bucket& bucket) {
        std::vector<Fallback*> order;
        for (const auto& font : group) order.push_back(font.get());
        if (bucket.language)
            std::stable_sort(order.begin(), order.end(), [&](const Fallback* a, const Fallback* b) {
                return rankFor(*a, bucket.language) < rankFor(*b, bucket.language);
            });
        std::vector<char32_t>& remaining = bucket.points;
        while (!remaining.empty()) {
            Fallback* best = nullptr;
            std::size_t most = 0;
            for (Fallback* font : order) {
                if (font->has ? std::none_of(remaining.begin(), remaining.end(),
                                             [&](char32_t point) {
                                                 return std::binary_search(font->has->begin(),
                                                                           font->has->end(), point);
                                             })
                              : !font->given && !mayWrite(*font, bucket.script))
                    continue;
                if (!ensureRead(*font)) continue;
                const auto covered = std::size_t(std::count_if(
                    remaining.begin(), remaining.end(),
                    [&](char32_t point) { return glyphs::Covers(font->table, point); }));
                if (covered > most) {
                    best = font;
                    most = covered;
                }
                if (covered == remaining.size()) break;
            }
            if (!best) break;
            if (!best->summarised) {
                best->summarised = true;
                // --verbose names every code of what happened in its reading, too.
                if (asked_.list == glyphs::CodeList::Every)
                    PrintReport(err_, best->file, best->table.report, asked_.list);
                const std::string losses = glyphs::ScriptLossesText(
                    glyphs::LossesOf(best->table, {{&best->table.report}}));
                const std::size_t inked = glyphs::CodesWithInk(best->table);
                PrintMessage(err_, best->file + ": " + std::to_string(inked) +
                                       (inked == 1 ? " code" : " codes") + " read with ink" +
                                       (losses.empty() ? "" : "; left out: " + losses));
            }
            const std::vector<char32_t> filled = fillFrom(best->table, remaining);
            PrintMessage(err_, bucket.label() + ": " + charactersText(filled.size()) + " from " +
                                   best->name() + ":" + codesText(filled));
            given_.insert(given_.end(), filled.begin(), filled.end());
            std::sort(given_.begin(), given_.end());
        }
    }

    glyphs::GlyphTable& base_;
    std::vector<char32_t>& missing_;
    const CoverageNeeds& needs_;
    const FillingAsked& asked_;
    std::ostream& err_;
    std::vector<char32_t> given_;           // filled in the group being filled, in code order
    std::vector<std::string> unreadFonts_;  // "FILE: REASON"
    std::size_t fontsUnread_ = 0;
};

bool inGroups(const std::vector<const Group*>& groups, const std::string& file, int face) {
    for (const Group* group : groups)
        for (const auto& font : *group)
            if (font->file == file && font->face == face) return true;
    return false;
}

}  // namespace

void FillFromFonts(glyphs::GlyphTable& base, std::vector<char32_t>& missing,
                   const CoverageNeeds& needs, const FillingAsked& asked, std::ostream& err) {
    Filling filling(base, missing, needs, asked, err);
    Group given;
    for (const std::string& file : asked.files) {
        given.push_back(std::make_unique<Fallback>());
        given.back()->file = file;
    }
    for (const std::string& pattern : asked.patterns) {
        const systemfonts::InstalledFont found =
            OnFile(pattern, [&] { return systemfonts::FindInstalledFont(pattern); });
        given.push_back(std::make_unique<Fallback>());
        Fallback& font = *given.back();
        font.file = found.file;
        font.face = found.face;
        font.family = found.family;
    }
    filling.fill(given);
    // The installed fonts, once what was given has been tried; one given already (by
    // --fallback-font) is not read again.
    Group cells, rest;
    if (!missing.empty()) {
        for (systemfonts::CellFont& found : systemfonts::CellFontsFor(missing)) {
            if (inGroups({&given, &cells}, found.font.file, found.font.face)) continue;
            cells.push_back(
                Fallback::installed(found.font, std::move(found.languages), std::move(found.has)));
        }
        filling.fill(cells);
    }
    if (!missing.empty()) {
        for (systemfonts::InstalledFontFor& found :
             systemfonts::InstalledFontsFor(InstalledFallbacks, missing)) {
            if (inGroups({&given, &cells, &rest}, found.font.file, found.font.face)) continue;
            rest.push_back(
                Fallback::installed(found.font, std::move(found.languages), std::move(found.has)));
        }
        filling.fill(rest);
    }
    filling.nameUnread();
}

}  // namespace velmo::cli
