#pragma once

// Shared by the fuzz targets: what a reader must never do besides crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "font/InOutError.h"
#include "formats/FontFormats.h"
#include "formats/io/FontInput.h"
#include "glyphs/GlyphTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace velmo::fuzz {

// A broken promise is reported as a crash, so that the fuzzer keeps the input.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The table a reading gave, or nothing when it refused the input with a message, as every
// reader may. Any other exception is a fault.
// A font held in memory, read as a file of that name would be.
inline velmo::glyphs::GlyphTable readInMemory(std::string_view bytes, velmo::formats::Format format,
                                              const std::string& name) {
    velmo::formats::FontInput input(bytes, name);
    return velmo::formats::ReadFontFrom(input, format);
}

inline std::optional<velmo::glyphs::GlyphTable> attempt(
    const std::function<velmo::glyphs::GlyphTable()>& read, std::string* message = nullptr) {
    try {
        return read();
    } catch (const velmo::glyphs::FormatError& error) {
        check(std::string_view(error.what()).size() > 0, "a refusal says why");
        if (message) *message = error.what();
    } catch (const font::EInOutError& error) {
        if (message) *message = error.what();
    }
    return std::nullopt;
}

// A reading with glyphs cut to the cell against the same reading without: both read or neither,
// the same glyphs fail to fit, and every glyph that fits is the same either way.
inline void checkCuttingAgrees(const std::optional<velmo::glyphs::GlyphTable>& table,
                               const std::optional<velmo::glyphs::GlyphTable>& cut) {
    check(table.has_value() == cut.has_value(), "cutting does not change what reads");
    if (!table) return;
    check(table->size() <= 0x10000, "no code beyond the font");
    using Kind = velmo::glyphs::ReadReport::Kind;
    // A glyph wider than its half cell is said apart, and cut it is said so only where it
    // loses more than a column: the two kinds together are the glyphs that do not fit.
    const auto notFitting = [](const velmo::glyphs::ReadReport& report) {
        return report.countOf(Kind::NotFitting) + report.countOf(Kind::WiderThanHalfCell);
    };
    check(notFitting(table->report) == notFitting(cut->report), "the same glyphs do not fit");
    for (unsigned code = 0; code < table->size(); ++code)
        if (table->isDefined(code))
            check(cut->isDefined(code) && cut->record(code) == table->record(code),
                  "a glyph that fits is the same either way");
}

inline bool sameGlyphs(const velmo::glyphs::GlyphTable& a, const velmo::glyphs::GlyphTable& b) {
    return a.records() == b.records() && a.defined() == b.defined();
}

}  // namespace velmo::fuzz
