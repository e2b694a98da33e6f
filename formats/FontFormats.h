#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "GlyphTable.h"

namespace velmo::formats {

enum class Format { Records, Hex, Psf2, Bdf, Png };

// "fot", "tcc" or "records", "hex", "psf2", "bdf", "png"; nothing for an unknown name.
std::optional<Format> FormatNamed(const std::string& name);
// By the file name's extension (any case): .FOT and .TCC, .hex, .psf and .psfu, .bdf, .png.
std::optional<Format> FormatOfName(const std::string& path);
// By the content: the PSF2 or PNG signature, STARTFONT, or a first line of Unifont hex. Record
// files have no signature and are never recognised this way.
std::optional<Format> FormatOfContent(std::string_view bytes);

struct ReadOptions {
    std::optional<int> baseline;  // BDF: the cell row of the baseline
    bool clip = false;            // BDF: drop pixels outside the cell
};

struct WriteOptions {
    bool narrow = false;  // hex: 8-wide lines for glyphs whose right half is empty
    int ascent = 14;      // BDF: rows above the baseline
};

// Reads a font; the format is the one given, else the name's, else the content's. Throws
// FormatError, or font::EInOutError for a file that cannot be read.
GlyphTable ReadFont(const std::string& path, std::optional<Format> format,
                    const ReadOptions& options = {});
// Reads a font of that format held in memory; name is the file name its messages give.
GlyphTable ReadFontBytes(std::string_view bytes, Format format, const std::string& name,
                         const ReadOptions& options = {});
// Writes through a temporary file that replaces the target only when complete. Throws
// FormatError, or font::EInOutError: a record file's refused write reads as the editor's save
// reports it ("Disk full" inside a record), any other format's with the system's own text.
void WriteFont(const std::string& path, const GlyphTable& table, Format format,
               const WriteOptions& options);

}  // namespace velmo::formats
