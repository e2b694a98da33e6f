#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::charsets {

// The character set a font's codes are in, and the Unicode code of each, through the C
// library's iconv. Unicode maps every code to itself; a set that cannot be mapped keeps the
// name the font gave it, so that the reader can refuse the font naming it. Copies share one
// converter, which serves one caller at a time.
class Charset {
  public:
    enum class Kind { Unicode, Mapped, Unknown };
    // How a code of the set becomes the bytes iconv takes.
    enum class Form {
        Byte,        // one byte, codes 0 to 0xFF
        Euc,         // a 94 x 94 set: both bytes of the code (GL or GR) with 0x80 set
        EucG3,       // the same after SS3 (0x8F): JIS X 0212 and JIS X 0213 plane 2
        EucTwPlane,  // CNS 11643: SS2 (0x8E), 0xA0 + the plane, then as Euc
        DoubleByte,  // a code above 0xFF as its two bytes, one below as one byte (Big5, GBK)
    };

    static Charset Unicode();
    static Charset Unknown(std::string name);
    // A set iconv converts from; Unknown(name) when the C library has no such converter.
    static Charset Mapped(std::string name, const std::string& iconvName, Form form, int plane = 0);
    // JIS C 6226-1978: EUC-JP, which has the 1983 edition's order, with the codes that edition
    // exchanged or moved given back their 1978 characters.
    static Charset Jis1978();

    Kind kind() const { return kind_; }
    bool isUnicode() const { return kind_ == Kind::Unicode; }
    bool mappable() const { return kind_ != Kind::Unknown; }
    // "KOI8-R", "JIS X 0208 (EUC-JP)", "Unicode"; the font's own name of an unknown set.
    const std::string& name() const { return name_; }
    // The Unicode code of a code of the set; nothing for one that does not fit the set's form,
    // that iconv cannot convert, or that becomes more than one code point.
    std::optional<char32_t> toUnicode(unsigned code) const;

    // Where two codes of the set map to one Unicode code, whether the glyph of `code` is the one
    // text needs rather than that of `other`: in Big5, an ideograph of the ordinary area
    // (0xA440 and up) over its double in the symbol area (0xA2CC and 0xA451 are both 十).
    bool prefers(unsigned code, unsigned other) const {
        return code >= preferred_.first && code <= preferred_.last && other < preferred_.first;
    }

  private:
    struct Converter;
    Charset(Kind kind, std::string name, std::shared_ptr<Converter> converter);

    Kind kind_;
    std::string name_;
    std::shared_ptr<Converter> converter_;
    // The code the converter knows for a code of the set, where the two orders differ.
    unsigned (*recode_)(unsigned) = nullptr;
    struct Range {
        unsigned first = 1, last = 0;
    } preferred_;
};

// From a font's X11 CHARSET_REGISTRY and CHARSET_ENCODING ("KOI8", "R"), in any case; a
// registry "KOI8-R" with no encoding is taken apart. Nothing when the registry is empty: the
// font tells no set.
std::optional<Charset> CharsetOfRegistry(std::string_view registry, std::string_view encoding);
// From the last two fields of an XLFD font name ("-...-Big5.ETen-0"); nothing for a name that
// is no XLFD or leaves them empty.
std::optional<Charset> CharsetOfXlfd(std::string_view fontName);
// From the dfCharSet of a Windows FNT header (0 ANSI is CP1252, 204 CP1251, 255 OEM CP437);
// an unknown one is named "Windows 2".
Charset CharsetOfWindows(int dfCharSet);

// A set the user names as iconv does ("CP866", "KOI8-R", "SJIS", "BIG5"; "Unicode" for codes
// that are Unicode's): nothing for one iconv does not know. Shift JIS, Big5, GBK, UHC and the
// double-byte code pages take a code above 0xFF as its two bytes. (glyphs/CharsetMapping.h
// refuses a set a reader cannot use.)
std::optional<Charset> CharsetNamed(const std::string& name);

// Takes a font's codes in a legacy set to Unicode ones, the font's codes given in rising order:
// where two map to one Unicode code, the lower one's glyph is kept. Counts what it leaves out.
// Puts what a CodeMapper mapped (each with a `code` member, its Unicode code) in the order of
// those codes, and keeps one of each code: the later, as the mapper gives a code again only to
// one the set prefers (Big5's ideograph over its symbol-area double).
template <class Mapped>
void KeepOneOfEachCode(std::vector<Mapped>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Mapped& a, const Mapped& b) { return a.code < b.code; });
    std::size_t kept = 0;
    for (const Mapped& item : items) {
        if (kept && items[kept - 1].code == item.code)
            items[kept - 1] = item;
        else
            items[kept++] = item;
    }
    items.resize(kept);
}

class CodeMapper {
  public:
    explicit CodeMapper(Charset charset) : charset_(std::move(charset)) {}

    // The Unicode code a glyph of the font's code goes to; nothing when it is left out (no
    // Unicode code, one past U+FFFF, or one a lower code took, unless the set prefers this
    // code's glyph: then it goes there too, and replaces the other).
    std::optional<unsigned> map(unsigned code);

    // The set it maps from.
    const Charset& charset() const { return charset_; }

    std::size_t unmapped = 0;    // no Unicode code in the set
    std::size_t beyond = 0;      // a Unicode code past U+FFFF
    std::size_t duplicates = 0;  // a Unicode code another code of the set took too
    std::size_t mapped = 0;

  private:
    Charset charset_;
    std::vector<unsigned> takenBy_;  // by Unicode code: the font's code that took it, plus 1
};

}  // namespace velmo::charsets
