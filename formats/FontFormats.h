#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/UnifontHex.h"
#include "glyphs/GlyphTable.h"

namespace velmo::formats {

enum class Format { Records, Hex, Psf1, Psf2, Bdf, Png, Sfnt, Pcf, WinFnt };

struct ReadOptions {
    // The cell row of the baseline: where BDF and FreeType's fonts are placed; for the formats
    // whose glyphs sit in the cell as they are, the row their baseline is taken to be on.
    std::optional<int> baseline;
    bool clip = false;  // cut glyphs whose ink leaves the cell instead of leaving them out
    // FreeType's fonts:
    int face = 0;                  // the face of a collection (.ttc, .otc, a .fon of several)
    std::optional<int> size;       // pixels per em of an outline face, the strike of a bitmap one
    std::optional<int> threshold;  // render anti-aliased, keep coverage of this (of 255) or more
    bool hinting = true;
    int shift = 0;  // rows every glyph moves down (negative: up)
};

struct WriteOptions {
    bool narrow = false;           // hex: 8-wide lines for glyphs whose right half is empty
    int ascent = UnifontBaseline;  // BDF: rows above the baseline
};

class FontInput;
class FontOutput;

// One format the command line reads or writes. Detection, --from and --to, the help texts and
// the error messages all come from the table of these rows, so a format is added in one place.
struct FormatRow {
    Format format;
    std::string_view names;       // for --from and --to, space-separated; all of them listed
    std::string_view aliases;     // further names accepted but not listed
    std::string_view extensions;  // without the dot, space-separated, matched in any case
    std::string_view description;
    // The signature test on the first bytes; none for record files, which have no signature.
    bool (*looksLike)(std::string_view start);
    glyphs::GlyphTable (*read)(std::string_view bytes, const std::string& name,
                               const ReadOptions& options);
    // For a format that may be large, a reader that takes the input piece by piece; else null.
    glyphs::GlyphTable (*readInPieces)(FontInput& input, const ReadOptions& options);
    // Null for a format that is only read.
    void (*write)(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options);
    bool text;  // may be written to standard output
};

std::span<const FormatRow> FormatTable();
const FormatRow& RowOf(Format format);

// Every listed name, "fot, tcc, hex, ..." (only the written formats with forWriting).
std::string FormatNameList(bool forWriting = false);

// By a name given to --from or --to, in any case; nothing for an unknown name. "psf" names the
// PSF2 writer; reading takes whichever PSF the file is.
std::optional<Format> FormatNamed(const std::string& name);
// By the file name's extension (any case), a trailing .gz set aside; nothing when it tells none.
// Of formats that share an extension (.psf), the one that is written.
std::optional<Format> FormatOfName(const std::string& path);
// By the signature of the first bytes. Record files have none and are never recognised so.
std::optional<Format> FormatOfContent(std::string_view bytes);

// Reads a font from a file, a pipe or standard input ("-"), gzip-compressed or not; the format
// is the one given, else the name's, else the content's. A record file is taken for gzip only
// when its name ends in .gz. Throws FormatError, or font::EInOutError for a file that cannot be
// read.
glyphs::GlyphTable ReadFont(const std::string& path, std::optional<Format> format,
                            const ReadOptions& options = {});
// Reads a font of that format held in memory; name is the file name its messages give.
glyphs::GlyphTable ReadFontBytes(std::string_view bytes, Format format, const std::string& name,
                                 const ReadOptions& options = {});
// Writes through a temporary file that replaces the target only when complete, or a text
// format to standard output for "-". Throws FormatError, or font::EInOutError: a record file's
// refused write reads as the editor's save reports it ("Disk full" inside a record), any other
// format's with the system's own text.
void WriteFont(const std::string& path, const glyphs::GlyphTable& table, Format format,
               const WriteOptions& options);

}  // namespace velmo::formats
