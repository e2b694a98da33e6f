#include "charsets/Charsets.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "font/SymbolRecord.h"

namespace velmo::charsets {

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr unsigned char SingleShift2 = 0x8E;
constexpr unsigned char SingleShift3 = 0x8F;
constexpr unsigned char HighBit = 0x80;
// A byte of a 94 x 94 set, either half of the code table.
constexpr unsigned FirstOf94 = 0x21, LastOf94 = 0x7E;

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The bytes of a code in the set's form; how many, 0 when the code does not fit it.
std::size_t bytesOf(unsigned code, Charset::Form form, int plane, std::array<char, 4>& bytes) {
    const auto of94 = [](unsigned byte) {
        const unsigned low = byte & 0x7F;
        return low >= FirstOf94 && low <= LastOf94;
    };
    const unsigned high = code >> 8, low = code & 0xFF;
    std::size_t n = 0;
    switch (form) {
        case Charset::Form::Byte:
            if (code > 0xFF) return 0;
            bytes[n++] = char(code);
            return n;
        case Charset::Form::DoubleByte:
            if (code > 0xFFFF) return 0;
            // A lone byte of 0x80 or more is a lead byte, or one of its own (CP932's kana):
            // iconv tells which.
            if (code > 0xFF) bytes[n++] = char(high);
            bytes[n++] = char(low);
            return n;
        case Charset::Form::Euc:
        case Charset::Form::EucG3:
        case Charset::Form::EucTwPlane:
            if (code > 0xFFFF || !of94(high) || !of94(low)) return 0;
            if (form == Charset::Form::EucG3) bytes[n++] = char(SingleShift3);
            if (form == Charset::Form::EucTwPlane && plane != 1) {
                bytes[n++] = char(SingleShift2);
                bytes[n++] = char(0xA0 + plane);
            }
            bytes[n++] = char(high | HighBit);
            bytes[n++] = char(low | HighBit);
            return n;
    }
    return 0;
}

// JIS X 0208-1983 exchanged 22 pairs of kanji between its two levels and moved four to its new
// row 84, leaving simpler forms at their old codes (each pair: the 1983 character at the first
// code, then at the second). EUC-JP has the 1983 order; a font of the 1978 set draws the older.
// Row and cell, as JIS numbers them.
struct KutenPair {
    unsigned row, cell, otherRow, otherCell;
};

constexpr KutenPair Exchanged1983[] = {
    {16, 19, 82, 45},  // 鯵 鰺
    {18, 9, 82, 84},   // 鴬 鶯
    {19, 34, 73, 58},  // 蛎 蠣
    {19, 41, 57, 88},  // 撹 攪
    {19, 86, 67, 62},  // 竃 竈
    {20, 35, 62, 85},  // 潅 灌
    {20, 50, 75, 61},  // 諌 諫
    {23, 59, 80, 84},  // 頚 頸
    {25, 60, 66, 72},  // 砿 礦
    {28, 41, 73, 2},   // 蕊 蘂
    {31, 57, 80, 55},  // 靭 靱
    {33, 8, 76, 45},   // 賎 賤
    {36, 59, 52, 68},  // 壷 壺
    {37, 55, 66, 74},  // 砺 礪
    {37, 78, 59, 77},  // 梼 檮
    {37, 83, 62, 25},  // 涛 濤
    {38, 86, 77, 78},  // 迩 邇
    {39, 72, 74, 4},   // 蝿 蠅
    {41, 16, 59, 56},  // 桧 檜
    {43, 89, 48, 54},  // 侭 儘
    {44, 89, 73, 14},  // 薮 藪
    {47, 22, 68, 38},  // 篭 籠
};

constexpr KutenPair Moved1983[] = {
    {22, 38, 84, 1},  // 尭 堯
    {43, 74, 84, 2},  // 槙 槇
    {45, 58, 84, 3},  // 遥 遙
    {64, 86, 84, 4},  // 瑶 瑤
};

constexpr unsigned codeOf(unsigned row, unsigned cell) {
    return (row + 0x20) << 8 | (cell + 0x20);
}

// The code of EUC-JP's order holding the character a code of the 1978 set has.
unsigned CodeOf1983(unsigned code) {
    if (code > 0xFFFF) return code;
    const unsigned gl = code & 0x7F7F;
    for (const KutenPair& pair : Exchanged1983) {
        const unsigned first = codeOf(pair.row, pair.cell);
        const unsigned second = codeOf(pair.otherRow, pair.otherCell);
        if (gl == first) return second;
        if (gl == second) return first;
    }
    for (const KutenPair& move : Moved1983)
        if (gl == codeOf(move.row, move.cell)) return codeOf(move.otherRow, move.otherCell);
    return code;
}

}  // namespace

struct Charset::Converter {
    iconv_t descriptor;
    Form form;
    int plane;
    std::mutex busy;  // an iconv descriptor keeps state between calls

    Converter(iconv_t descriptor, Form form, int plane)
        : descriptor(descriptor), form(form), plane(plane) {}
    ~Converter() { iconv_close(descriptor); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

Charset::Charset(Kind kind, std::string name, std::shared_ptr<Converter> converter)
    : kind_(kind), name_(std::move(name)), converter_(std::move(converter)) {}

Charset Charset::Unicode() {
    return Charset(Kind::Unicode, "Unicode", nullptr);
}

Charset Charset::Unknown(std::string name) {
    return Charset(Kind::Unknown, std::move(name), nullptr);
}

Charset Charset::Mapped(std::string name, const std::string& iconvName, Form form, int plane) {
    // UTF-32LE: a byte order of our own choosing and no byte-order mark.
    const iconv_t descriptor = iconv_open("UTF-32LE", iconvName.c_str());
    if (descriptor == iconv_t(-1)) return Unknown(std::move(name));
    Charset set(Kind::Mapped, std::move(name),
                std::make_shared<Converter>(descriptor, form, plane));
    // Big5's ordinary ideographs, of both levels, whatever names the set (an X11 registry, a
    // Windows header, --charset): the symbol area below doubles a few of them.
    const std::string iconv = lowered(iconvName);
    if (iconv.starts_with("big5") || iconv == "cp950") set.preferred_ = {0xA440, 0xF9D5};
    return set;
}

Charset Charset::Jis1978() {
    Charset set = Mapped("JIS C 6226-1978 (EUC-JP, 1978 order)", "EUC-JP", Form::Euc);
    set.recode_ = &CodeOf1983;
    return set;
}

std::optional<char32_t> Charset::toUnicode(unsigned code) const {
    if (kind_ == Kind::Unicode) {
        if (code > LastCodePoint) return std::nullopt;
        return char32_t(code);
    }
    if (kind_ == Kind::Unknown) return std::nullopt;
    if (recode_) code = recode_(code);
    std::array<char, 4> bytes{};
    const std::size_t count = bytesOf(code, converter_->form, converter_->plane, bytes);
    if (count == 0) return std::nullopt;

    // Room for two code points: a second one (a base letter and a mark) is refused, not cut.
    std::array<unsigned char, 8> out{};
    const std::lock_guard<std::mutex> lock(converter_->busy);
    const iconv_t descriptor = converter_->descriptor;
    char* in = bytes.data();
    std::size_t inLeft = count;
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    const bool converted = iconv(descriptor, &in, &inLeft, &to, &outLeft) != std::size_t(-1) &&
                           inLeft == 0 &&
                           // Sets that compose (CP1255, CP1258) hold a letter back until now.
                           iconv(descriptor, nullptr, nullptr, &to, &outLeft) != std::size_t(-1);
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    if (!converted || out.size() - outLeft != 4) return std::nullopt;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24);
}

namespace {

using Form = Charset::Form;

// A set X11 names by the registry's part before its first dot ("jisx0208" of
// "jisx0208.1983") and, where it says more than the year, its encoding ("" for any).
struct RegistryRow {
    std::string_view base;
    std::string_view encoding;
    std::string_view name;
    std::string_view iconvName;
    Form form;
};

constexpr RegistryRow RegistryRows[] = {
    {"koi8", "r", "KOI8-R", "KOI8-R", Form::Byte},
    {"koi8", "u", "KOI8-U", "KOI8-U", Form::Byte},
    {"koi8", "ru", "KOI8-RU", "KOI8-RU", Form::Byte},
    {"paratype", "pt154", "PT154", "PT154", Form::Byte},
    {"pt154", "", "PT154", "PT154", Form::Byte},
    // glibc has no JIS X 0201 converter, but the single bytes of its Shift JIS are that set
    // (0x5C the yen sign, 0x7E the overline, 0xA1 to 0xDF the half-width katakana).
    {"jisx0201", "0", "JIS X 0201 (Shift JIS)", "SJIS", Form::Byte},
    {"jisx0208", "", "JIS X 0208 (EUC-JP)", "EUC-JP", Form::Euc},
    // The 1983 edition, or one that names no year; JISC6226.1978 is Charset::Jis1978.
    {"jisc6226", "", "JIS C 6226 (EUC-JP)", "EUC-JP", Form::Euc},
    {"jisx0212", "", "JIS X 0212 (EUC-JP)", "EUC-JP", Form::EucG3},
    {"jisx0213", "1", "JIS X 0213 plane 1 (EUC-JISX0213)", "EUC-JISX0213", Form::Euc},
    {"jisx0213", "2", "JIS X 0213 plane 2 (EUC-JISX0213)", "EUC-JISX0213", Form::EucG3},
    {"gb2312", "", "GB 2312 (EUC-CN)", "EUC-CN", Form::Euc},
    {"gbk", "", "GBK", "GBK", Form::DoubleByte},
    // Encoding 3 of KS C 5601 is its Johab arrangement; 0 and 1 are the 94 x 94 table.
    {"ksc5601", "3", "KS C 5601 Johab", "JOHAB", Form::DoubleByte},
    {"ksc5601", "", "KS C 5601 (EUC-KR)", "EUC-KR", Form::Euc},
    {"ksx1001", "", "KS X 1001 (EUC-KR)", "EUC-KR", Form::Euc},
    {"big5", "", "Big5", "BIG5", Form::DoubleByte},
    {"big5hkscs", "", "Big5-HKSCS", "BIG5-HKSCS", Form::DoubleByte},
    {"tis620", "", "TIS-620", "TIS-620", Form::Byte},
    {"viscii1", "", "VISCII", "VISCII", Form::Byte},
    {"armscii", "8", "ARMSCII-8", "ARMSCII-8", Form::Byte},
    {"georgian", "academy", "Georgian Academy", "GEORGIAN-ACADEMY", Form::Byte},
    {"georgian", "ps", "Georgian PS", "GEORGIAN-PS", Form::Byte},
    {"ascii", "", "ASCII", "ANSI_X3.4-1968", Form::Byte},
    {"iso646", "irv", "ASCII", "ANSI_X3.4-1968", Form::Byte},
    {"hp", "roman8", "HP Roman-8", "HP-ROMAN8", Form::Byte},
    {"tcvn", "5712", "TCVN 5712", "TCVN5712-1", Form::Byte},
};

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The sets whose codes take one byte or two, the first byte telling which, by iconv's names in
// lower case (Microsoft's double-byte code pages among them); any other named set takes one.
constexpr std::string_view DoubleByteSets[] = {
    "sjis", "shift_jis", "shift-jis", "cp932", "big5",  "big5-hkscs", "cp950",
    "gbk",  "cp936",     "gb18030",   "uhc",   "cp949", "johab"};

Form formOf(std::string_view iconvName) {
    const std::string lower = lowered(iconvName);
    return std::find(std::begin(DoubleByteSets), std::end(DoubleByteSets), lower) !=
                   std::end(DoubleByteSets)
               ? Form::DoubleByte
               : Form::Byte;
}

// Microsoft's and IBM's code pages: "cp1251", "cp437", and the double-byte 932 to 950.
std::optional<Charset> codePage(std::string_view encoding) {
    constexpr std::size_t LongestNumber = 5;
    const std::string_view digits = encoding.substr(std::min<std::size_t>(2, encoding.size()));
    if (encoding.substr(0, 2) != "cp" || !allDigits(digits) || digits.size() > LongestNumber)
        return std::nullopt;
    const std::string name = "CP" + std::string(digits);
    // "cp0932" is page 932 as much as "cp932" is.
    return Charset::Mapped(name, name, formOf("cp" + std::to_string(std::stoi(name.substr(2)))));
}

}  // namespace

std::optional<Charset> CharsetOfRegistry(std::string_view registry, std::string_view encoding) {
    if (encoding.empty() && registry.find('-') != std::string_view::npos) {
        const std::size_t dash = registry.rfind('-');
        encoding = registry.substr(dash + 1);
        registry = registry.substr(0, dash);
    }
    if (registry.empty()) return std::nullopt;
    const std::string given =
        std::string(registry) + (encoding.empty() ? "" : "-" + std::string(encoding));
    const std::string full = lowered(registry), code = lowered(encoding);
    const std::string base = full.substr(0, full.find('.'));

    if (base == "iso10646") return Charset::Unicode();
    // Two digits at most: a part of any length would not fit an int.
    if (full == "iso8859" && allDigits(code) && code.size() <= 2) {
        const std::string part = std::to_string(std::stoi(code));  // "05" is part 5
        if (part != "0" && part != "12" && std::stoi(part) <= 16)
            return Charset::Mapped("ISO 8859-" + part, "ISO-8859-" + part, Form::Byte);
    }
    if (base == "cns11643" && code.size() == 1 && code[0] >= '1' && code[0] <= '7')
        return Charset::Mapped("CNS 11643 plane " + code + " (EUC-TW)", "EUC-TW", Form::EucTwPlane,
                               code[0] - '0');
    if (full == "microsoft" || full == "ibm")
        if (auto page = codePage(code)) return page;
    if (full == "jisc6226.1978") return Charset::Jis1978();
    for (const RegistryRow& row : RegistryRows)
        if (row.base == base && (row.encoding.empty() || row.encoding == code)) {
            return Charset::Mapped(std::string(row.name), std::string(row.iconvName), row.form);
        }
    return Charset::Unknown(given);
}

std::optional<Charset> CharsetOfXlfd(std::string_view fontName) {
    // An XLFD has fourteen fields, each after a dash; the last two name the set.
    constexpr std::size_t XlfdDashes = 14;
    if (fontName.empty() || fontName[0] != '-' ||
        std::size_t(std::count(fontName.begin(), fontName.end(), '-')) < XlfdDashes)
        return std::nullopt;
    const std::size_t last = fontName.rfind('-');
    const std::size_t before = fontName.rfind('-', last - 1);
    const std::string_view registry = fontName.substr(before + 1, last - before - 1);
    const std::string_view encoding = fontName.substr(last + 1);
    if (registry.empty() || encoding.empty()) return std::nullopt;
    return CharsetOfRegistry(registry, encoding);
}

Charset CharsetOfWindows(int dfCharSet) {
    struct Row {
        int charset;
        std::string_view name;
    };
    static constexpr Row Rows[] = {
        {0, "CP1252"},   {77, "MACINTOSH"}, {128, "CP932"},  {129, "CP949"},  {130, "JOHAB"},
        {134, "CP936"},  {136, "CP950"},    {161, "CP1253"}, {162, "CP1254"}, {163, "CP1258"},
        {177, "CP1255"}, {178, "CP1256"},   {186, "CP1257"}, {204, "CP1251"}, {222, "CP874"},
        {238, "CP1250"}, {255, "CP437"},
    };
    for (const Row& row : Rows)
        if (row.charset == dfCharSet)
            return Charset::Mapped(std::string(row.name), std::string(row.name), formOf(row.name));
    return Charset::Unknown("Windows " + std::to_string(dfCharSet));
}

std::optional<Charset> CharsetNamed(const std::string& name) {
    const std::string lower = lowered(name);
    if (lower == "unicode" || lower == "iso10646" || lower == "ucs-2" || lower == "utf-16")
        return Charset::Unicode();
    Charset set = Charset::Mapped(name, name, formOf(lower));
    if (!set.mappable()) return std::nullopt;
    return set;
}

std::optional<unsigned> CodeMapper::map(unsigned code) {
    using font::LastCode;
    const auto unicode = code > LastCode ? std::nullopt : charset_.toUnicode(code);
    if (!unicode) {
        ++unmapped;
        return std::nullopt;
    }
    ++mapped;
    if (*unicode > LastCode) {
        ++beyond;
        return std::nullopt;
    }
    if (takenBy_.empty()) takenBy_.resize(LastCode + 1, 0);
    unsigned& taker = takenBy_[*unicode];
    if (taker) {
        ++duplicates;
        if (!charset_.prefers(code, taker - 1)) return std::nullopt;
    }
    taker = code + 1;
    return unsigned(*unicode);
}

}  // namespace velmo::charsets
