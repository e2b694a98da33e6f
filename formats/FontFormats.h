#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphs/Compose.h"
#include "glyphs/GlyphTable.h"
#include "glyphs/Transforms.h"

namespace velmo::formats {

// A format's own option on the command line, declared by the format's row: its name, the name
// of its value (none for a flag), its help (lines apart by '\n') and, for a number, its range.
struct FormatOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    int least = 0, most = 0;
    // A size given as WIDTHxHEIGHT ("8x16"), each from least to most, rather than a number.
    bool isSize = false;
    // Text as given (a name), rather than a number; at most `most` bytes, none empty.
    bool isText = false;
};

// A format option as a command declares it: once, however many rows declare it, with the help
// of each (the first row's value name) and the widest of their ranges.
struct DeclaredOption {
    FormatOption option;
    std::string help;
};

// The values given to the formats' own options, by name; the command line has checked them
// against the ranges their rows declare.
class FormatOptionValues {
  public:
    void set(std::string_view name, int value) { values_[std::string(name)] = value; }
    void setFlag(std::string_view name) { set(name, 1); }
    void setSize(std::string_view name, int width, int height) {
        set(std::string(name) + " width", width);
        set(std::string(name) + " height", height);
    }
    std::optional<int> integer(std::string_view name) const;
    // A size option's width and height, where given.
    std::optional<std::pair<int, int>> size(std::string_view name) const {
        const auto width = integer(std::string(name) + " width");
        const auto height = integer(std::string(name) + " height");
        if (!width || !height) return std::nullopt;
        return std::pair{*width, *height};
    }
    bool flag(std::string_view name) const { return integer(name).has_value(); }
    void setText(std::string_view name, std::string value) {
        texts_[std::string(name)] = std::move(value);
    }
    std::optional<std::string> text(std::string_view name) const;

  private:
    std::map<std::string, int, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> texts_;
};

// What every reader takes, and the values of the formats' own options.
struct ReadOptions {
    // The cell row of the baseline: where the formats placed by a baseline put their glyphs; for
    // the formats whose glyphs sit in the cell as they are, the row their baseline is taken to be
    // on.
    std::optional<int> baseline;
    bool clip = false;  // cut glyphs whose ink leaves the cell instead of leaving them out
    int shift = 0;      // rows every glyph moves down (negative: up)
    bool fit = true;    // move a half-width glyph into the half cell (the formats placed by a
                        // baseline); false leaves each where the font draws it
    std::vector<glyphs::CodeRange> exclude;  // codes left out, whatever the font holds there
    // Applied in this order to the glyphs kept, once they are in their cells (--bold, ...).
    std::vector<glyphs::Transform> transforms;
    // The character set the font's codes are in, as iconv names it, over the one it names (or
    // its format's); for the formats whose rows take one.
    std::optional<std::string> charset;
    FormatOptionValues own;
    // Where set, told how far a long reading is: glyphs rendered and fitted (done) of how many
    // (total, which may grow as a stage starts), by the thread that reads, at most once for
    // each few dozen glyphs and only when either changed. Unset, it costs nothing. The fonts
    // read through FreeType tell it; the other formats read too fast to need it.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct WriteOptions {
    FormatOptionValues own;
    // Where set, told what a writer left out of the font (a sentence without the file's name).
    std::function<void(const std::string&)> note;
};

class FontInput;
class FontOutput;

// How a format's glyphs come into the 16 x 16 cell.
enum class Placement : std::uint8_t {
    AsDrawn,     // its glyphs are whole cells already
    FromTop,     // each glyph keeps its rows from the cell's top row and its columns from 0
    ByBaseline,  // set on the cell row of the baseline, from the font's metrics, and fitted
};

// Where the character set of a format's codes comes from.
enum class CodesFrom : std::uint8_t {
    Unicode,     // its codes are Unicode's by definition, and --charset does not apply
    TheFile,     // the set the font names (Unicode's where it names none), or --charset over it
    TheCharset,  // --charset, else the one set the format's fonts have always been in
};

// One format the command line reads or writes, provided by its codec as `extern constinit const
// FormatRow`: constant-initialized, so that what reads the table while the program starts (the
// commands' option lists) sees every row whole. Detection, --from and
// --to, the formats' own options, the help texts and the error messages all come from the table
// of these rows, so that a format is added with its files and one row.
struct FormatRow {
    std::span<const std::string_view> names = {};       // for --from and --to; all of them listed
    std::span<const std::string_view> aliases = {};     // further names taken but not listed
    std::span<const std::string_view> extensions = {};  // without the dot, in any case
    std::string_view description = {};
    // What prose calls its fonts: "BDF", "TrueType/OpenType", "raw dumps".
    std::string_view title = {};
    // The signature test on the first bytes; none for record files, which have no signature.
    bool (*looksLike)(std::string_view start) = nullptr;
    // Reads the whole input, or (a format that may be large) piece by piece.
    glyphs::GlyphTable (*read)(FontInput& input, const ReadOptions& options) = nullptr;
    // Null for a format that is only read.
    void (*write)(FontOutput& output, const glyphs::GlyphTable& table,
                  const WriteOptions& options) = nullptr;
    std::span<const FormatOption> readOptions = {};
    std::span<const FormatOption> writeOptions = {};
    bool text = false;  // may be written to standard output
    Placement placement = Placement::AsDrawn;
    // The cell row of the baseline every font of a format not placed by one stands on (hex:
    // Unifont's); none where its fonts differ and do not say.
    std::optional<int> baseline = std::nullopt;
    CodesFrom codes = CodesFrom::Unicode;
    // Its codes may be in a legacy set, which --charset names.
    bool takesCharset() const { return codes != CodesFrom::Unicode; }
};

// A format is its row; null where none is known or given.
using Format = const FormatRow*;

std::span<const Format> FormatTable();

// Every listed name, "fot, tcc, hex, ..." (only the written formats with forWriting).
std::string FormatNameList(bool forWriting = false);
// The titles of the formats the row is true of, for prose: "BDF, TrueType/OpenType, PCF and
// FON".
std::string FormatTitlesWhere(const std::function<bool(const FormatRow&)>& wanted);

// The first name of a format, which info and messages give.
std::string_view NameOf(Format format);

// The formats' own options, each once, in the order of the table.
std::vector<DeclaredOption> ReadOptionsOfFormats();
std::vector<DeclaredOption> WriteOptionsOfFormats();

// Why a font cannot be written in the format (to standard output, where only text goes):
// "psf1 is only read", "standard output takes only a text format (hex, bdf), not png"; nothing
// when it can. The command line asks before any work, WriteFont again.
std::optional<std::string> WhyNotWritable(Format format, bool toStandardOutput);

// By a name given to --from or --to, in any case; null for an unknown name. "psf" names the
// PSF2 writer; reading takes whichever PSF the file is.
Format FormatNamed(const std::string& name);
// The extension of a file's name in lower case, a trailing .gz set aside; empty for none.
std::string ExtensionOf(const std::string& path);
// By the file name's extension (any case), a trailing .gz set aside; null when it tells none.
// Of formats that share an extension (.psf), the one that is written.
Format FormatOfName(const std::string& path);
// By the signature of the first bytes. Record files have none and are never recognised so.
Format FormatOfContent(std::string_view bytes);

// Reads a font from a file, a pipe or standard input ("-"), gzip-compressed or not; the format
// is the one given, else the name's, else the content's. A record file is taken for gzip only
// when its name ends in .gz. Throws FormatError, or font::EInOutError for a file that cannot be
// read.
glyphs::GlyphTable ReadFont(const std::string& path, Format format = nullptr,
                            const ReadOptions& options = {});
// Reads a font of that format from an input open on it (a file ReadFont opened, or bytes in
// memory), its messages naming the input's name.
glyphs::GlyphTable ReadFontFrom(FontInput& input, Format format, const ReadOptions& options = {});
// Writes through a temporary file that replaces the target only when complete, or a text
// format to standard output for "-". Throws FormatError, or font::EInOutError: a record file's
// refused write reads as the editor's save reports it ("Disk full" inside a record), any other
// format's with the system's own text.
void WriteFont(const std::string& path, const glyphs::GlyphTable& table, Format format,
               const WriteOptions& options);

}  // namespace velmo::formats
