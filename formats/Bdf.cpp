#include "Bdf.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "TextCodes.h"

namespace velmo::formats {

namespace {

class Lines {
  public:
    Lines(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    // The next line's words; false at the end of the text.
    bool next(std::vector<std::string>& words) {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string::npos) end = text_.size();
        std::istringstream line{std::string(text_.substr(at_, end - at_))};
        at_ = end + 1;
        ++number_;
        words.clear();
        for (std::string word; line >> word;) words.push_back(word);
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw FormatError(fileName_ + ":" + std::to_string(number_) + ": " + what);
    }

  private:
    std::string_view text_;
    const std::string& fileName_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

int number(const Lines& lines, const std::vector<std::string>& words, std::size_t i) {
    if (i >= words.size()) lines.fail(words[0] + " needs " + std::to_string(i) + " numbers");
    try {
        std::size_t used = 0;
        const int value = std::stoi(words[i], &used);
        if (used != words[i].size()) throw std::invalid_argument(words[i]);
        return value;
    } catch (const std::exception&) {
        lines.fail("'" + words[i] + "' is no number in " + words[0]);
    }
}

}  // namespace

bool LooksLikeBdf(std::string_view text) {
    return text.rfind("STARTFONT", 0) == 0;
}

GlyphTable ReadBdf(std::string_view text, const std::string& fileName,
                   const BdfReadOptions& options) {
    Lines lines(text, fileName);
    std::vector<std::string> words;
    if (!lines.next(words) || words.empty() || words[0] != "STARTFONT")
        lines.fail("expected STARTFONT: not a BDF font");
    std::optional<int> ascent;
    std::optional<int> boxTop;
    GlyphTable table;
    bool ended = false;
    while (lines.next(words)) {
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "FONTBOUNDINGBOX") {
            boxTop = number(lines, words, 2) + number(lines, words, 4);
        } else if (key == "FONT_ASCENT") {
            ascent = number(lines, words, 1);
        } else if (key == "ENDFONT") {
            ended = true;
            break;
        } else if (key == "STARTCHAR") {
            const std::string name = words.size() > 1 ? words[1] : "?";
            long code = -1;
            int width = 0, height = 0, xOffset = 0, yOffset = 0;
            bool box = false;
            while (true) {
                if (!lines.next(words)) lines.fail("glyph " + name + " ends before ENDCHAR");
                if (words.empty()) continue;
                if (words[0] == "ENCODING") {
                    code = number(lines, words, 1);
                } else if (words[0] == "BBX") {
                    width = number(lines, words, 1);
                    height = number(lines, words, 2);
                    xOffset = number(lines, words, 3);
                    yOffset = number(lines, words, 4);
                    box = true;
                } else if (words[0] == "BITMAP") {
                    break;
                } else if (words[0] == "ENDCHAR") {
                    lines.fail("glyph " + name + " has no BITMAP");
                }
            }
            if (!box) lines.fail("glyph " + name + " has no BBX");
            if (width < 0 || height < 0 || width > 256 || height > 256)
                lines.fail("glyph " + name + " has a BBX of " + std::to_string(width) + " x " +
                           std::to_string(height));
            const int baseline = options.baseline ? *options.baseline
                                 : ascent         ? *ascent
                                                  : boxTop.value_or(16);
            const int top = baseline - (yOffset + height);
            font::SymbolRecord record;
            const std::size_t rowDigits = std::size_t((width + 7) / 8) * 2;
            for (int row = 0; row < height; ++row) {
                if (!lines.next(words) || words.size() != 1)
                    lines.fail("glyph " + name + ": expected " + std::to_string(height) +
                               " BITMAP rows of " + std::to_string(rowDigits) + " hex digits");
                const std::string& digits = words[0];
                if (digits.size() < rowDigits)
                    lines.fail("glyph " + name + ": BITMAP row '" + digits + "' is shorter than " +
                               std::to_string(rowDigits) + " hex digits");
                if (digits.size() > rowDigits)
                    lines.fail("glyph " + name + ": BITMAP row '" + digits + "' is longer than " +
                               std::to_string(rowDigits) + " hex digits");
                for (int column = 0; column < width; ++column) {
                    const int digit = HexDigitValue(digits[std::size_t(column / 4)]);
                    if (digit < 0)
                        lines.fail("glyph " + name + ": bad hex digit in '" + digits + "'");
                    if (!((digit >> (3 - column % 4)) & 1)) continue;
                    const int x = xOffset + column;
                    const int y = top + row;
                    if (x < 0 || x >= 16 || y < 0 || y >= 16) {
                        if (options.clip) continue;
                        lines.fail("glyph " + name + " does not fit the 16 x 16 cell (pixel at " +
                                   std::to_string(x) + ", " + std::to_string(y) +
                                   "); use --clip or --baseline");
                    }
                    setPixel(record, x, y);
                }
            }
            if (!lines.next(words) || words.empty() || words[0] != "ENDCHAR")
                lines.fail("glyph " + name + ": expected ENDCHAR after " + std::to_string(height) +
                           " BITMAP rows");
            if (code > 0xFFFF)
                ++table.leftOut;
            else if (code >= 0)  // -1 marks a glyph without a code
                table.define(unsigned(code)) = record;
        }
    }
    if (!ended) lines.fail("the font ends before ENDFONT");
    return table;
}

std::string WriteBdf(const GlyphTable& table, int ascent) {
    std::size_t count = 0;
    for (unsigned code = 0; code < table.size(); ++code) count += table.isDefined(code);
    const int descent = 16 - ascent;
    std::string out;
    char line[128];
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("STARTFONT 2.1\n");
    add("FONT -velmo-fixed-medium-r-normal--16-160-75-75-c-160-iso10646-1\n");
    add("SIZE 16 75 75\n");
    add("FONTBOUNDINGBOX 16 16 0 %d\n", -descent);
    add("STARTPROPERTIES 2\n");
    add("FONT_ASCENT %d\n", ascent);
    add("FONT_DESCENT %d\n", descent);
    add("ENDPROPERTIES\n");
    add("CHARS %zu\n", count);
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        add("STARTCHAR uni%04X\n", code);
        add("ENCODING %u\n", code);
        add("SWIDTH 960 0\nDWIDTH 16 0\n");
        add("BBX 16 16 0 %d\nBITMAP\n", -descent);
        for (int row = 0; row < 16; ++row) {
            unsigned bits = 0;
            for (int column = 0; column < 16; ++column)
                bits = (bits << 1) | unsigned(pixelOf(table.records[code], column, row));
            add("%04X\n", bits);
        }
        add("ENDCHAR\n");
    }
    add("ENDFONT\n");
    return out;
}

}  // namespace velmo::formats
