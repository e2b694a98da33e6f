#pragma once

// Text of unknown origin (names, tags, lyrics) as code points.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::charsets {

// Whether iconv converts from the set named ("CP1251", "KOI8-R", ...).
bool KnownTextSet(const std::string& set);

// Bytes in the set named, through iconv; nothing where iconv cannot convert them.
std::optional<std::u32string> DecodeFromSet(std::string_view bytes, const std::string& set);

// Text as its code points, and whether some bytes of it made no character.
struct DecodedText {
    std::u32string points;
    bool malformed = false;
};
// UTF-8's well-formed sequences, the others skipped and said.
DecodedText DecodeUtf8(std::string_view bytes);
// A text file's bytes: UTF-16 where a byte-order mark says so, UTF-8 where they are well formed
// (a UTF-8 mark dropped), else the set given, else UTF-8 with the malformed bytes skipped.
DecodedText DecodeTextFile(std::string_view bytes, const std::optional<std::string>& set);

}  // namespace velmo::charsets
