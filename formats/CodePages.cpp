#include "formats/CodePages.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "formats/RawDump.h"
#include "formats/io/FontInput.h"
#include "formats/io/LittleEndian.h"
#include "glyphs/CharsetMapping.h"
#include "glyphs/FirstItems.h"

namespace velmo::formats {

namespace {

// A code-page entry's header: its size (28), the offset of the next entry, the device type,
// the device's name, the code page, and the offset of its font info header.
constexpr std::size_t EntrySize = 28;
constexpr std::size_t NextAt = 2, DeviceAt = 8, PageAt = 16, InfoAt = 24;
// The font info header: version 1, the number of fonts, their size; each font's header: rows,
// width, two aspects, the number of glyphs.
constexpr std::size_t InfoSize = 6, FontHeaderSize = 6;
constexpr std::size_t FileHeaderSize = 23;  // "\xFFFONT   ", reserved, pointers, info offset
constexpr int DefaultRows = 16;
// DOS pages hold three fonts and files a handful of pages: past these a count is no font's.
constexpr unsigned MostFonts = 64, MostEntries = 256;

[[noreturn]] void fail(const std::string& what) {
    throw glyphs::FormatError(what);
}

unsigned wordAt(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) fail("cut short at byte " + std::to_string(at));
    return Uint16At(bytes, at);
}

std::uint32_t longAt(std::string_view bytes, std::size_t at) {
    return wordAt(bytes, at) | std::uint32_t(wordAt(bytes, at + 2)) << 16;
}

bool isCpiFile(std::string_view start) {
    return start.substr(0, 8) ==
               "\xFF"
               "FONT   " ||
           start.substr(0, 8) ==
               "\xFF"
               "FONT.NT";
}

// One font of an entry: its rows, width, glyph count and where its bitmaps start.
struct Font {
    int rows = 0, width = 0;
    std::size_t glyphs = 0, at = 0;
};

struct Entry {
    unsigned page = 0;
    std::string device;
    std::vector<Font> fonts;
};

// The entry whose header is at `at`, its fonts' info at `info`.
Entry entryAt(std::string_view bytes, std::size_t at, std::size_t info) {
    Entry entry;
    if (at + EntrySize > bytes.size()) fail("cut short in a code page's header");
    entry.page = wordAt(bytes, at + PageAt);
    entry.device = std::string(bytes.substr(at + DeviceAt, 8));
    while (!entry.device.empty() && entry.device.back() == ' ') entry.device.pop_back();
    const unsigned version = wordAt(bytes, info), count = wordAt(bytes, info + 2);
    // Version 1 as DOS writes it; console-data's Greek pages say 0.
    if (version > 1)
        fail("code page " + std::to_string(entry.page) + " holds no screen fonts (version " +
             std::to_string(version) + ")");
    if (count > MostFonts)
        fail("code page " + std::to_string(entry.page) + " says it holds " + std::to_string(count) +
             " fonts, more than the " + std::to_string(MostFonts) + " a page may");
    std::size_t next = info + InfoSize;
    for (unsigned i = 0; i < count; ++i) {
        if (next + FontHeaderSize > bytes.size()) fail("cut short in a font's header");
        Font font;
        font.rows = static_cast<unsigned char>(bytes[next]);
        font.width = static_cast<unsigned char>(bytes[next + 1]);
        font.glyphs = wordAt(bytes, next + 4);
        font.at = next + FontHeaderSize;
        if (font.rows == 0 || font.width == 0 || font.width > 8)
            fail("a font of " + std::to_string(font.width) + " x " + std::to_string(font.rows));
        const std::size_t size = font.glyphs * std::size_t(font.rows);
        if (font.at + size > bytes.size())
            fail("cut short in the " + std::to_string(font.rows) + "-row font of code page " +
                 std::to_string(entry.page));
        entry.fonts.push_back(font);
        next = font.at + size;
    }
    return entry;
}

struct Entries {
    std::vector<Entry> read;
    unsigned said = 0;  // as many as the file's header says, when its chain ends before them
};

Entries entriesOf(std::string_view bytes) {
    Entries entries;
    if (!isCpiFile(bytes)) {  // a .cp file: one entry, its info right after it
        entries.read.push_back(entryAt(bytes, 0, EntrySize));
        return entries;
    }
    if (bytes.size() < FileHeaderSize + 2) fail("cut short in its header");
    std::size_t at = longAt(bytes, 19);
    const unsigned count = wordAt(bytes, at);
    if (count > MostEntries)
        fail("says it holds " + std::to_string(count) + " code pages, more than the " +
             std::to_string(MostEntries) + " a file may");
    at += 2;
    // An entry pointing back to one already read would read the same pages again and again.
    std::set<std::size_t> visited;
    for (unsigned i = 0; i < count && visited.insert(at).second; ++i) {
        entries.read.push_back(entryAt(bytes, at, longAt(bytes, at + InfoAt)));
        at = longAt(bytes, at + NextAt);
    }
    if (entries.read.empty()) fail("holds no code page");
    if (entries.read.size() < count) entries.said = count;
    return entries;
}

std::string sizeOf(const Font& font) {
    return std::to_string(font.width) + " x " + std::to_string(font.rows);
}

std::string sizesOf(const Entry& entry) {
    return glyphs::FirstItemsText(entry.fonts, entry.fonts.size(), sizeOf);
}

// A code page's set: iconv's CPnnn for the IBM pages, ISO 8859-5 for 880 (console-data's
// Cyrillic page, which glibc's IBM880, an EBCDIC page, would map wrong).
std::optional<charsets::Charset> setOf(unsigned page) {
    if (page == 880)
        return charsets::Charset::Mapped("ISO 8859-5 (code page 880)", "ISO-8859-5",
                                         charsets::Charset::Form::Byte);
    static constexpr unsigned Ibm[] = {437, 737, 775, 850, 852, 855, 857, 858, 860,
                                       861, 862, 863, 864, 865, 866, 869, 874};
    for (const unsigned known : Ibm)
        if (known == page) {
            const std::string name = "CP" + std::to_string(page);
            return charsets::Charset::Mapped(name, name, charsets::Charset::Form::Byte);
        }
    return std::nullopt;
}

glyphs::GlyphTable readCodePages(FontInput& input, const ReadOptions& options) {
    return ReadCodePages(input.whole(),
                         {options.own.integer("--face"), options.own.integer("--size"),
                          options.charset, options.clip});
}

// The pages of a file are its faces, the fonts of a page its sizes.
constexpr FormatOption ReadOwn[] = {
    {"--face", "N", "CPI: the code page, from 0 (default: the first)", 0, 65535},
    {"--size", "PX", "CPI: the font of that many rows (default: 8 x 16)", 1, 256},
};

constexpr std::string_view Names[] = {"cpi"};
constexpr std::string_view Extensions[] = {"cpi", "cp"};

}  // namespace

bool LooksLikeCodePages(std::string_view start) {
    // A .cp file starts with its entry's size (28; console-data's Greek pages say 32) and
    // names a screen device (type 1).
    const bool entry = start.size() >= EntrySize &&
                       (start.substr(0, 2) == std::string_view("\x1C\0", 2) ||
                        start.substr(0, 2) == std::string_view("\x20\0", 2)) &&
                       start.substr(6, 2) == std::string_view("\x01\0", 2);
    return isCpiFile(start) || entry;
}

glyphs::GlyphTable ReadCodePages(std::string_view bytes, const CodePageChoice& choice) {
    const Entries chain = entriesOf(bytes);
    const std::vector<Entry>& entries = chain.read;
    const std::size_t index = std::size_t(choice.entry.value_or(0));
    if (index >= entries.size())
        fail("no code page " + std::to_string(index) + "; the file holds " +
             std::to_string(entries.size()) + " (0 to " + std::to_string(entries.size() - 1) + ")");
    const Entry& entry = entries[index];
    const int rows = choice.rows.value_or(DefaultRows);
    if (entry.fonts.empty()) fail("code page " + std::to_string(entry.page) + " holds no font");
    const Font* font = nullptr;
    for (const Font& f : entry.fonts)
        if (f.rows == rows) font = &f;
    if (!font)
        fail("code page " + std::to_string(entry.page) + " has no font of " + std::to_string(rows) +
             " rows; it has " + sizesOf(entry) + " (--size picks one)");
    std::optional<charsets::Charset> set =
        choice.charset ? std::optional(glyphs::RequireCharsetNamed(*choice.charset))
                       : setOf(entry.page);
    if (!set)
        fail("code page " + std::to_string(entry.page) +
             " has no character set here; give --charset");

    glyphs::GlyphTable table;
    std::string pages = glyphs::FirstItemsText(entries, entries.size(), [](const Entry& e) {
        return std::to_string(e.page) + " (" + e.device + ")";
    });
    if (chain.said)
        pages += "; the header says " + std::to_string(chain.said) +
                 ", the chain of entries ends after " + std::to_string(entries.size());
    table.source.details.emplace_back("code pages",
                                      pages + (entries.size() > 1 ? "; --face picks" : ""));
    table.source.details.emplace_back(
        "fonts", sizesOf(entry) + "; reading " + sizeOf(*font) + " (--size picks)");
    table.source.glyphWidth = font->width;
    table.source.glyphHeight = font->rows;
    table.source.glyphCount = font->glyphs;
    PlaceCellsOfSet(table, reinterpret_cast<const std::uint8_t*>(bytes.data()) + font->at,
                    font->glyphs, font->glyphs, font->width, font->rows, *set, choice.clip);
    return table;
}

extern constinit const FormatRow CodePagesFormat = {
    .names = Names,
    .extensions = Extensions,
    .description =
        "DOS code-page fonts: CPI files and kbd's .cp (--face the page, --size the rows)",
    .title = "CPI",
    .looksLike = LooksLikeCodePages,
    .read = readCodePages,
    .readOptions = ReadOwn,
    .placement = Placement::FromTop,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
