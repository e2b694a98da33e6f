/*
 * Escapes, as \xHH, text bound for a terminal wherever it holds control characters or bytes that
 * do not decode as UTF-8, and prints messages through that escaping with the program's prefix.
 */
#include "Messages.h"

#include "charsets/TextCodes.h"
#include "charsets/UnicodeClasses.h"

namespace velmo::cli {

namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
    // Each byte becomes four characters, the high nibble and then the low one in lowercase hex:
    // ESC, 0x1b, gives \x1b.
    static constexpr char Digits[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += Digits[byte >> 4];
        out += Digits[byte & 0xF];
    }
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const auto point = charsets::NextCodePoint(text, at);
        // A byte NextCodePoint cannot decode is escaped on its own and the scan restarts at the
        // next byte, so one bad byte never swallows the valid characters after it.
        if (!point) {
            appendEscaped(out, text.substr(start, 1));
            at = start + 1;
        } else if (charsets::IsControl(*point)) {
            // A control character is escaped across all its bytes: C1 U+0085 is two bytes in UTF-8
            // and comes out as \xc2\x85.
            appendEscaped(out, text.substr(start, at - start));
        } else {
            out.append(text, start, at - start);
        }
    }
    return out;
}

void PrintMessage(std::ostream& err, std::string_view text) {
    err << "velmo-font: " << TerminalSafe(text) << "\n" << std::flush;
}

}  // namespace velmo::cli
