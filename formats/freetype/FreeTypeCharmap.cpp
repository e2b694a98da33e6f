/*
 * Chooses which charmap of a FreeType face gives its glyphs' codes, and lists those codes with
 * their glyph indices. ChooseCharmap makes one charmap the face's active one and returns either a
 * legacy character set whose codes need mapping to Unicode or a description of the codes read;
 * notes for the user go into the ReadReport. EntriesOf then walks whatever charmap is active, so
 * it follows ChooseCharmap. Given a mapper, it maps each code to Unicode and keeps one entry per
 * resulting code.
 */
#include "formats/freetype/FreeTypeCharmap.h"

#include FT_BDF_H
#include FT_WINFONTS_H

#include <algorithm>

#include "font/SymbolRecord.h"
#include "glyphs/CharsetMapping.h"

namespace velmo::formats::freetype {

namespace {

using font::LastCode;
// Unicode's last code point; the first charmap code past it ends the walk in EntriesOf.
constexpr FT_ULong LastCodePoint = 0x10FFFF;

std::string tagOf(FT_Encoding encoding) {
    std::string tag;
    // FT_Encoding values are four characters packed high byte first; only printable ones are kept,
    // so a tag with spaces or zero bytes comes out shorter.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((unsigned(encoding) >> shift) & 0xFF);
        if (c > ' ' && c < 127) tag += c;
    }
    return tag;
}

// The character set the face names: a PCF's CHARSET_REGISTRY and CHARSET_ENCODING, else the
// last fields of its FONT name; a Windows font's header.
std::optional<charsets::Charset> charsetOf(FT_Face face) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    // A registry naming no known set falls through to the XLFD FONT name, then to the Windows
    // header.
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry)
        if (auto charset = charsets::CharsetOfRegistry(registry, encoding ? encoding : ""))
            return charset;
    BDF_PropertyRec fontName{};
    if (FT_Get_BDF_Property(face, "FONT", &fontName) == 0 &&
        fontName.type == BDF_PROPERTY_TYPE_ATOM && fontName.u.atom)
        if (auto charset = charsets::CharsetOfXlfd(fontName.u.atom)) return charset;
    FT_WinFNT_HeaderRec header{};
    if (FT_Get_WinFNT_Header(face, &header) == 0) return charsets::CharsetOfWindows(header.charset);
    return std::nullopt;
}

}  // namespace

CodesRead ChooseCharmap(FT_Face face, glyphs::ReadReport& report,
                        const std::optional<std::string>& given) {
    // A set given on the command line outranks everything: the face's first charmap is used
    // whatever its own encoding, and a Unicode set needs no mapping.
    if (given && face->num_charmaps > 0) {
        charsets::Charset charset = glyphs::RequireCharsetNamed(*given);
        FT_Set_Charmap(face, face->charmaps[0]);
        if (charset.isUnicode()) return {{}, "Unicode (--charset)"};
        return {std::move(charset), ""};
    }
    FT_WinFNT_HeaderRec header{};
    // The Windows header is checked first, so that a Windows font's charmap claiming Unicode is
    // never selected as one.
    const bool windows = FT_Get_WinFNT_Header(face, &header) == 0;
    if (!windows && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) return {{}, "Unicode"};
    // With no charmap the codes are glyph indices, as EntriesOf also reads them when face->charmap
    // is null.
    if (face->num_charmaps <= 0) {
        report.notes.push_back("glyphs read at glyph indices, no charmap");
        return {{}, "glyph indices, no charmap"};
    }
    FT_Set_Charmap(face, face->charmaps[0]);
    if (std::optional<charsets::Charset> charset = charsetOf(face)) {
        glyphs::RequireMappable(*charset);
        if (charset->isUnicode()) return {{}, "Unicode"};
        return {std::move(charset), ""};
    }
    std::string tag = tagOf(face->charmap->encoding);
    const std::string what =
        "the font's own codes (" + (tag.empty() ? "unnamed" : tag) + "), no Unicode charmap";
    report.notes.push_back("glyphs read at " + what);
    return {{}, what};
}

std::vector<Entry> EntriesOf(FT_Face face, std::optional<charsets::CodeMapper>& mapper,
                             std::size_t& beyond, bool& pastUnicode) {
    std::vector<Entry> entries;
    if (!face->charmap) {
        // Glyph indices 0 to LastCode become codes; the rest are counted in beyond, so LastCode+11
        // glyphs leave beyond at 10.
        for (FT_Long glyph = 0; glyph < face->num_glyphs && glyph <= FT_Long(LastCode); ++glyph)
            entries.push_back({unsigned(glyph), FT_UInt(glyph)});
        if (face->num_glyphs > FT_Long(LastCode) + 1)
            beyond = std::size_t(face->num_glyphs) - LastCode - 1;
        return entries;
    }
    FT_UInt glyph = 0;
    // FreeType gives the codes in rising order, as the mapper takes them.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        // A charmap may claim every 32-bit code: those past Unicode's last are no characters,
        // and walking four billion of them would take a minute.
        if (code > LastCodePoint) {
            pastUnicode = true;
            break;
        }
        if (mapper) {
            // Every code past LastCode reaches the mapper as the single value LastCode+1, never as
            // the code itself.
            if (const auto unicode = mapper->map(code > LastCode ? LastCode + 1 : unsigned(code)))
                entries.push_back({*unicode, glyph});
        } else if (code > LastCode) {
            ++beyond;
        } else {
            entries.push_back({unsigned(code), glyph});
        }
    }
    // Several legacy codes may map to the same Unicode code, and only one entry per code is kept.
    if (mapper) charsets::KeepOneOfEachCode(entries);
    return entries;
}

}  // namespace velmo::formats::freetype
