/*
 * Decodes a text's bytes into code points. A byte-order mark picks UTF-16; otherwise the bytes are
 * decoded as UTF-8, and when some of them were malformed and a set is named, the whole text is
 * decoded again through iconv into UTF-32LE. Each call opens its own converter, and the
 * converter's unique_ptr closes it.
 */
#include "charsets/TextDecoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "charsets/TextCodes.h"

namespace velmo::charsets {

namespace {

// The handle sits in a heap cell that the unique_ptr owns; the deleter closes the handle before it
// frees that cell.
struct IconvClose {
    void operator()(iconv_t* converter) const {
        iconv_close(*converter);
        delete converter;
    }
};
using Converter = std::unique_ptr<iconv_t, IconvClose>;

Converter open(const std::string& set) {
    const iconv_t converter = iconv_open("UTF-32LE", set.c_str());
    // iconv_open reports a set it cannot convert as iconv_t(-1), which becomes an empty pointer
    // here.
    if (converter == iconv_t(-1)) return nullptr;
    return Converter(new iconv_t(converter));
}

bool isSurrogate(char32_t point) {
    return point >= 0xD800 && point <= 0xDFFF;
}

// UTF-16 in the byte order given, a lone surrogate said as malformed.
DecodedText decodeUtf16(std::string_view bytes, bool bigEndian) {
    DecodedText text;
    const auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return char32_t(bigEndian ? a << 8 | b : b << 8 | a);
    };
    // at + 1 < size walks whole units only; an odd last byte is left out of the loop and flagged
    // after it.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t first = unit(at);
        // A pair needs its second unit present: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (first >= 0xD800 && first <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                text.points += char32_t(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                at += 2;
                continue;
            }
        }
        // A high surrogate with no low one after it, or a low one alone, makes no character.
        if (isSurrogate(first))
            text.malformed = true;
        else
            text.points += first;
    }
    if (bytes.size() % 2) text.malformed = true;
    return text;
}

}  // namespace

bool KnownTextSet(const std::string& set) {
    return open(set) != nullptr;
}

std::optional<std::u32string> DecodeFromSet(std::string_view bytes, const std::string& set) {
    const Converter converter = open(set);
    if (!converter) return std::nullopt;
    std::u32string points;
    // Four output bytes for each input byte hold a set whose every byte yields at most one point;
    // the 16 spare bytes leave room for what the flush writes.
    std::string out(4 * bytes.size() + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // Any failure, whether an invalid or incomplete sequence or a full buffer, refuses the whole
    // text rather than keeping part of it.
    if (iconv(*converter, &in, &inLeft, &to, &outLeft) == std::size_t(-1) ||
        // Sets that compose (CP1255, CP1258) hold the last letter back until now.
        iconv(*converter, nullptr, nullptr, &to, &outLeft) == std::size_t(-1))
        return std::nullopt;
    const std::size_t written = out.size() - outLeft;
    // The output is read back four little-endian bytes at a time.
    for (std::size_t at = 0; at + 3 < written; at += 4) {
        const auto byte = [&](std::size_t i) {
            return char32_t(static_cast<unsigned char>(out[at + i]));
        };
        points += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
    return points;
}

DecodedText DecodeUtf8(std::string_view bytes) {
    DecodedText text;
    for (std::size_t at = 0; at < bytes.size();) {
        if (const auto point = NextCodePoint(bytes, at)) {
            text.points += *point;
        } else {
            text.malformed = true;
            // A bad byte is skipped alone, so decoding resumes at the next byte, which may start a
            // good sequence.
            ++at;
        }
    }
    return text;
}

DecodedText DecodeTextFile(std::string_view bytes, const std::optional<std::string>& set) {
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return decodeUtf16(bytes.substr(2), false);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return decodeUtf16(bytes.substr(2), true);
    // The UTF-8 mark is dropped before both decodings, so neither result begins with U+FEFF.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    DecodedText utf8 = DecodeUtf8(bytes);
    // Well-formed UTF-8 wins over the named set. Without a set, the result with the bad bytes
    // skipped stands, as it also does below when iconv fails.
    if (!utf8.malformed || !set) return utf8;
    if (auto points = DecodeFromSet(bytes, *set)) return {std::move(*points), false};
    return utf8;
}

}  // namespace velmo::charsets
