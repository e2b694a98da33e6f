#include "Bdf.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "charsets/Charsets.h"
#include "charsets/TextCodes.h"
#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats {

namespace {

using font::LastCode;
// No real bitmap font has a box, offset or ascent beyond this, either way: refusing larger
// magnitudes before any arithmetic keeps every sum far from overflow.
constexpr int MaxMagnitude = 1024;
// A line is split into this many words at most: no line the reader uses has more.
constexpr std::size_t MaxWords = 5;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first words of a line, as views into the text; count goes one past MaxWords when the line
// has more words than that.
struct Words {
    std::string_view word[MaxWords];
    std::size_t count = 0;
    std::string_view rest;  // the line after its first word, blanks around it left out

    bool empty() const { return count == 0; }
    std::string_view key() const { return count ? word[0] : std::string_view(); }
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A property's value as written, its quotes taken off.
std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}

    // The next line; false at the end of the text.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        return true;
    }

    // The next line's first words; false at the end of the text. A line's words past the
    // first few are never looked at, so a long line costs no memory.
    bool next(Words& words) {
        std::string_view line;
        if (!next(line)) return false;
        words.count = 0;
        words.rest = {};
        std::size_t i = 0;
        while (words.count <= MaxWords) {
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i == line.size()) break;
            const std::size_t first = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            if (words.count < MaxWords) words.word[words.count] = line.substr(first, i - first);
            if (words.count == 1) words.rest = trimmed(line.substr(first));
            ++words.count;
        }
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw glyphs::FormatError::AtLine(number_, what);
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

std::string text(std::string_view view) {
    return std::string(view);
}

// Word i of the line as a decimal number; with limit, of at most MaxMagnitude either way.
int number(const Lines& lines, const Words& words, std::size_t i, bool limit = true) {
    if (i >= words.count || i >= MaxWords)
        lines.fail(text(words.key()) + " needs " + std::to_string(i) + " numbers");
    const std::string_view word = words.word[i];
    // As strtol reads it: an optional sign, then digits.
    const bool plus = word.size() > 1 && word[0] == '+' && word[1] >= '0' && word[1] <= '9';
    const std::string_view digits = word.substr(plus ? 1 : 0);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool tooLarge = error == std::errc::result_out_of_range;
    if (end != digits.data() + digits.size() || (error != std::errc() && !(tooLarge && limit)))
        lines.fail("'" + text(word) + "' is no number in " + text(words.key()));
    if (limit && (tooLarge || value > MaxMagnitude || value < -MaxMagnitude))
        lines.fail(text(words.key()) + " value " + text(word) + " is outside -" +
                   std::to_string(MaxMagnitude) + " to " + std::to_string(MaxMagnitude));
    return value;
}

// The character set the font names: its CHARSET_REGISTRY and CHARSET_ENCODING, else the last
// fields of its XLFD name. Its codes become Unicode ones, and those without are counted.
void mapToUnicode(std::vector<glyphs::GlyphImage>& images, const std::string& fontName,
                  const std::string& registry, const std::string& encoding,
                  const std::optional<std::string>& given, glyphs::GlyphTable& table) {
    std::optional<charsets::Charset> charset;
    if (given) charset = glyphs::RequireCharsetNamed(*given);
    if (!charset) charset = charsets::CharsetOfRegistry(registry, encoding);
    if (!charset) charset = charsets::CharsetOfXlfd(fontName);
    if (!charset || charset->isUnicode()) return;
    glyphs::RequireMappable(*charset);
    // The lower code keeps a Unicode code two share, whatever the order of the file.
    std::stable_sort(
        images.begin(), images.end(),
        [](const glyphs::GlyphImage& a, const glyphs::GlyphImage& b) { return a.code < b.code; });
    charsets::CodeMapper mapper(*charset);
    std::size_t kept = 0;
    for (glyphs::GlyphImage& image : images)
        if (const auto unicode = mapper.map(image.code)) {
            image.code = *unicode;
            images[kept++] = image;
        }
    images.resize(kept);
    charsets::KeepOneOfEachCode(images);
    glyphs::ReportMapping(mapper, table);
}

}  // namespace

bool LooksLikeBdf(std::string_view text) {
    return text.rfind("STARTFONT", 0) == 0;
}

glyphs::GlyphTable ReadBdf(std::string_view text, const BdfReadOptions& options,
                           const std::optional<std::string>& charset) {
    Lines lines(text);
    Words words;
    if (!lines.next(words) || words.key() != "STARTFONT")
        lines.fail("expected STARTFONT: not a BDF font");
    std::optional<int> ascent;
    std::optional<int> boxTop;
    std::optional<int> fontAdvance;  // a DWIDTH before the first glyph serves every glyph
    std::string fontName, registry, encoding;
    glyphs::GlyphTable table;
    // Every glyph's rows, MSB first, in one buffer: placement needs the whole font's boxes.
    std::vector<std::uint8_t> bits;
    struct Stored {
        glyphs::GlyphImage image;
        std::size_t offset;
    };
    std::vector<Stored> stored;
    bool ended = false;
    while (lines.next(words)) {
        const std::string_view key = words.key();
        if (key == "FONTBOUNDINGBOX") {
            table.source.glyphWidth = number(lines, words, 1);
            table.source.glyphHeight = number(lines, words, 2);
            boxTop = table.source.glyphHeight + number(lines, words, 4);
        } else if (key == "FONT_ASCENT") {
            ascent = number(lines, words, 1);
        } else if (key == "DWIDTH") {
            fontAdvance = number(lines, words, 1);
        } else if (key == "FONT") {
            fontName = std::string(words.rest);
        } else if (key == "CHARSET_REGISTRY") {
            registry = std::string(unquoted(words.rest));
        } else if (key == "CHARSET_ENCODING") {
            encoding = std::string(unquoted(words.rest));
        } else if (key == "ENDFONT") {
            ended = true;
            break;
        } else if (key == "STARTCHAR") {
            const std::string name = words.count > 1 ? std::string(words.word[1]) : "?";
            long code = -1;
            int width = 0, height = 0, xOffset = 0, yOffset = 0;
            std::optional<int> advance = fontAdvance;
            bool box = false;
            while (true) {
                if (!lines.next(words)) lines.fail("glyph " + name + " ends before ENDCHAR");
                if (words.key() == "ENCODING") {
                    code = number(lines, words, 1, false);
                } else if (words.key() == "DWIDTH") {
                    advance = number(lines, words, 1);
                } else if (words.key() == "BBX") {
                    width = number(lines, words, 1);
                    height = number(lines, words, 2);
                    xOffset = number(lines, words, 3);
                    yOffset = number(lines, words, 4);
                    box = true;
                } else if (words.key() == "BITMAP") {
                    break;
                } else if (words.key() == "ENDCHAR") {
                    lines.fail("glyph " + name + " has no BITMAP");
                }
            }
            if (!box) lines.fail("glyph " + name + " has no BBX");
            if (width < 0 || height < 0 || width > 256 || height > 256)
                lines.fail("glyph " + name + " has a BBX of " + std::to_string(width) + " x " +
                           std::to_string(height));
            // -1 marks a glyph without a code; one past U+FFFF is only counted.
            const bool kept = code >= 0 && code <= long(LastCode);
            if (code > long(LastCode))
                table.report.add(glyphs::ReadReport::Kind::BeyondLastCode, 1);
            const std::size_t pitch = std::size_t(width + 7) / 8;
            const std::size_t offset = bits.size();
            if (kept) bits.resize(offset + pitch * std::size_t(height), 0);
            const std::size_t rowDigits = 2 * pitch;
            for (int row = 0; row < height; ++row) {
                if (!lines.next(words) || words.count != 1)
                    lines.fail("glyph " + name + ": expected " + std::to_string(height) +
                               " BITMAP rows of " + std::to_string(rowDigits) + " hex digits");
                const std::string_view digits = words.word[0];
                if (digits.size() < rowDigits)
                    lines.fail("glyph " + name + ": BITMAP row '" + std::string(digits) +
                               "' is shorter than " + std::to_string(rowDigits) + " hex digits");
                if (digits.size() > rowDigits)
                    lines.fail("glyph " + name + ": BITMAP row '" + std::string(digits) +
                               "' is longer than " + std::to_string(rowDigits) + " hex digits");
                for (std::size_t i = 0; i < pitch; ++i) {
                    const int high = charsets::HexDigitValue(digits[2 * i]);
                    const int low = charsets::HexDigitValue(digits[2 * i + 1]);
                    if (high < 0 || low < 0)
                        lines.fail("glyph " + name + ": bad hex digit in '" + std::string(digits) +
                                   "'");
                    // Bits past the box's width are padding, which placement never takes.
                    if (kept)
                        bits[offset + std::size_t(row) * pitch + i] = std::uint8_t(high << 4 | low);
                }
            }
            if (!lines.next(words) || words.key() != "ENDCHAR")
                lines.fail("glyph " + name + ": expected ENDCHAR after " + std::to_string(height) +
                           " BITMAP rows");
            if (!kept) continue;
            glyphs::GlyphImage image;
            image.code = unsigned(code);
            image.bitmap.width = width;
            image.bitmap.height = height;
            image.bitmap.pitch = pitch;
            image.left = xOffset;
            image.top = yOffset + height;
            // Without a DWIDTH the box's right edge is as far as the pen can be known to go.
            image.advance = advance.value_or(std::max(0, xOffset + width));
            stored.push_back({image, offset});
        }
    }
    if (!ended) lines.fail("the font ends before ENDFONT");
    std::vector<glyphs::GlyphImage> images;
    images.reserve(stored.size());
    for (Stored& glyph : stored) {
        glyph.image.bitmap.rows = bits.data() + glyph.offset;
        images.push_back(glyph.image);
    }
    mapToUnicode(images, fontName, registry, encoding, charset, table);
    glyphs::PlaceGlyphs(images, ascent ? *ascent : boxTop.value_or(font::CellSize), options, table);
    return table;
}

namespace {

int advanceOf(const glyphs::GlyphTable& table, unsigned code, const glyphs::Ink& ink) {
    return WrittenWidthOf(table, code, ink);
}

// The ascent a font is written with: the one given, else its own baseline row, else 14.
int ascentOf(const glyphs::GlyphTable& table, std::optional<int> given) {
    if (given) return *given;
    const std::optional<int>& baseline = table.source.baseline;
    return baseline && *baseline >= 0 && *baseline <= font::CellSize ? *baseline : UnifontBaseline;
}

}  // namespace

int WrittenWidthOf(const glyphs::GlyphTable& table, unsigned code, const glyphs::Ink& ink) {
    const bool leftHalf = ink.lastColumn < font::HalfCell;  // a blank glyph's too
    return leftHalf && table.widthOf(code) != glyphs::GlyphTable::Width::Full ? font::HalfCell
                                                                              : font::CellSize;
}

std::string WriteBdf(const glyphs::GlyphTable& table, std::optional<int> ascentGiven) {
    const int ascent = ascentOf(table, ascentGiven);
    const int descent = font::CellSize - ascent;
    std::size_t count = 0;
    long advances = 0;
    int boxLeft = INT_MAX, boxTop = INT_MAX, boxRight = INT_MIN, boxBottom = INT_MIN;
    bool sameAdvance = true;
    int firstAdvance = 0;
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        const glyphs::Ink ink = glyphs::InkOf(table.record(code));
        const int advance = advanceOf(table, code, ink);
        if (count == 0) firstAdvance = advance;
        sameAdvance = sameAdvance && advance == firstAdvance;
        advances += advance;
        ++count;
        if (ink.empty()) continue;
        boxLeft = std::min(boxLeft, ink.firstColumn);
        boxTop = std::min(boxTop, ink.firstRow);
        boxRight = std::max(boxRight, ink.lastColumn + 1);
        boxBottom = std::max(boxBottom, ink.lastRow + 1);
    }
    if (boxLeft == INT_MAX) boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    const int averageTenths = count ? int((advances * 10 + long(count) / 2) / long(count)) : 80;
    std::string out;
    char line[160];
    auto add = [&](const char* format, auto... values) {
        if constexpr (sizeof...(values) == 0) {
            out += format;  // no format to apply (and none left for a stray '%')
        } else {
            std::snprintf(line, sizeof line, format, values...);
            out += line;
        }
    };
    add("STARTFONT 2.1\n");
    // Character cell where every glyph advances alike, proportional where half and whole mix.
    add("FONT -velmo-fixed-medium-r-normal--16-160-75-75-%c-%d-iso10646-1\n",
        sameAdvance ? 'c' : 'p', averageTenths);
    add("SIZE 16 75 75\n");
    add("FONTBOUNDINGBOX %d %d %d %d\n", boxRight - boxLeft, boxBottom - boxTop, boxLeft,
        ascent - boxBottom);
    add("STARTPROPERTIES 2\n");
    add("FONT_ASCENT %d\n", ascent);
    add("FONT_DESCENT %d\n", descent);
    add("ENDPROPERTIES\n");
    add("CHARS %zu\n", count);
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        // The tight box of the ink; a blank glyph's is empty.
        const glyphs::Ink ink = glyphs::InkOf(table.record(code));
        const int advance = advanceOf(table, code, ink);
        const int width = ink.columns(), left = ink.empty() ? 0 : ink.firstColumn;
        const int top = ink.empty() ? 0 : ink.firstRow;
        const int height = ink.empty() ? 0 : ink.lastRow - ink.firstRow + 1;
        add("STARTCHAR uni%04X\n", code);
        add("ENCODING %u\n", code);
        // The scalable width in thousandths of 16 pixels at 75 dpi, as BDF defines it.
        add("SWIDTH %d 0\nDWIDTH %d 0\n", advance * 60, advance);
        add("BBX %d %d %d %d\nBITMAP\n", width, height, left,
            ink.empty() ? 0 : ascent - (top + height));
        font::RowMask rows[font::CellSize];
        font::RowsOfRecord(table.record(code), rows);
        const int digits = 2 * ((width + 7) / 8);
        for (int row = top; row < top + height; ++row) {
            // The box's columns from its left edge, padded on the right to whole bytes.
            const unsigned bits = unsigned(rows[row]) << left & 0xFFFFu;
            if (digits == 2)
                add("%02X\n", bits >> 8);
            else
                add("%04X\n", bits);
        }
        add("ENDCHAR\n");
    }
    add("ENDFONT\n");
    return out;
}

namespace {

glyphs::GlyphTable readBdf(FontInput& input, const ReadOptions& options) {
    return ReadBdf(input.whole(), {options.baseline, options.shift, options.clip, options.fit},
                   options.charset);
}

void writeBdf(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    output.write(WriteBdf(table, options.own.integer("--ascent")));
}

constexpr std::string_view Names[] = {"bdf"};
constexpr FormatOption WriteOwn[] = {
    {"--ascent", "ROWS",
     "BDF out: rows above the baseline (default: the font's baseline, 14 for a\n"
     "font without one; descent 16 - ROWS)",
     0, 16},
};

}  // namespace

extern constinit const FormatRow BdfFormat = {
    .names = Names,
    .extensions = Names,
    .description = "X11 BDF 2.1",
    .title = "BDF",
    .looksLike = LooksLikeBdf,
    .read = readBdf,
    .write = writeBdf,
    .writeOptions = WriteOwn,
    .text = true,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
