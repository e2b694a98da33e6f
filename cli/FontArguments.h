#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "font/AtlasGeometry.h"
#include "font/InOutError.h"
#include "formats/FontFormats.h"

namespace velmo::cli {

// Reads the font a command was given; throws Failure when it cannot be read. What happened to
// its glyphs is reported on err, naming the codes the list asks for.
glyphs::GlyphTable ReadFontArgument(const std::string& path, formats::Format format,
                                    std::ostream& err, const formats::ReadOptions& options = {},
                                    glyphs::CodeList list = glyphs::CodeList::First);

// Why no glyph of a font remains (each left out, or none there), or nothing when one does.
std::optional<std::string> WhyNoGlyphRemains(const glyphs::GlyphTable& table);
// Refuses such a font with that reason (Failure): a command that uses its glyphs would
// otherwise write or show an empty font as if it were one.
void RequireGlyphs(const std::string& path, const glyphs::GlyphTable& table);

// Reads positional argument `at` of a command: the font file given, or the one --font found,
// at the face it found.
glyphs::GlyphTable ReadFontArgument(const Arguments& args, std::size_t at, formats::Format format,
                                    std::ostream& err, formats::ReadOptions options = {},
                                    glyphs::CodeList list = glyphs::CodeList::First);

// The option --font PATTERN, standing in for the font file that is positional argument `at`
// and called `name` in the usage line: an installed font named by a fontconfig pattern.
Option FontByNameOption(int at, const std::string& name);
// The arguments with the font of each --font given looked up: its file in the pattern's place
// among the positional arguments, its face in foundFaces; err is told which file it is. A
// command calls it once its own checks of the command line are done, so that a wrong command
// line is refused before the lookup says anything. Throws UsageError for a pattern fontconfig
// cannot read or --face beside --font, systemfonts::NoSuchFontError when no installed font is of
// the family named.
// Nothing else reaches fontconfig.
Arguments FindNamedFonts(const Arguments& args, std::ostream& err);

// The format of a font to inspect: the one given, else the name's, else the content's; a
// regular file that tells none is a record file, as the editor takes any file for one.
formats::Format FormatToInspect(const std::string& path, formats::Format given);
bool IsRegularFile(const std::string& path);

// --base-baseline ROW of merge --align and complete: the cell row of BASE's baseline. BASE has
// been read into 16-row cells, where a baseline lies from the cell's top edge (0) to under its
// last row (16); a row past the cell would put every glyph's bottom outside it.
constexpr int BaseBaselineMost = font::CellSize;
std::optional<int> BaseBaselineFrom(const Arguments& args);

// The options that say how a font is read (baseline, clip, FreeType's face, size, rendering),
// for the commands that take them, and what they were given as.
std::vector<Option> ReadingOptions();
formats::ReadOptions ReadingFrom(const Arguments& args);
// The transforms of the glyphs read (--bold, --italic, --stretch, ...), which every command
// that reads a font takes, and those given, in their order.
std::vector<Option> TransformOptions();
std::vector<glyphs::Transform> TransformsFrom(const Arguments& args);
// --exclude RANGE alone, for a command that takes no other of them, and its ranges.
Option ExcludeOption();
std::vector<glyphs::CodeRange> ExcludedFrom(const Arguments& args);
// The options of the formats written (hex's --narrow, BDF's --ascent), as their rows declare:
// a command that writes a font declares them beside its --to.
std::vector<Option> WritingOptions();

// How a command writes its font: the format and the values of the writing options given, read
// together so that a command that writes passes every writing option on.
struct FontWriting {
    formats::Format format;
    formats::WriteOptions options;
};
// The format to write path in (the option's, else the name's; UsageError when neither tells),
// and the writing options given.
FontWriting WritingFrom(const Arguments& args, const std::string& option, const std::string& path);

// Writes a font through a temporary file that replaces path only when complete, what the writer
// left out said on err; throws Failure.
void WriteFontArgument(const std::string& path, const glyphs::GlyphTable& table,
                       const FontWriting& writing, std::ostream& err);

// Pads the font for path with blank records to --records N where given; Failure for one that
// holds more already (never cut).
void PadToRecords(const std::string& path, glyphs::GlyphTable& table, std::optional<int> records);

// The formats read and written, one line each, for the help of the commands that take fonts.
std::string FormatsHelp();
// Where each format's codes and character set come from, and how its glyphs come into the
// cell, as the formats' rows say: paragraphs of the help of convert.
std::string CodesHelp();
std::string PlacementHelp();
// Which formats' fonts have a baseline of their own: "BDF, ... have their own, hex fonts stand
// on row 14, and ... have none".
std::string BaselinesText();

// Says what large work is doing, on err, only when stderr is a terminal that a person reads.
void ShowStep(std::ostream& err, const std::string& text);

// The message of a file step that failed on path: "PATH: " and its cause in the system's words
// where it has one ("Read-only file system" where the editor says "File access denied"), else
// the editor's text.
Failure FailureOn(const std::string& path, const font::EInOutError& error);

// Runs a step on the file at path. A failure of the file itself (font::EInOutError, which the
// editor shows without a path) becomes a Failure that names it, as every message of the
// program names its file; a bad font (FormatError) names its file already and goes on to the
// dispatcher.
template <class Step>
decltype(auto) OnFile(const std::string& path, Step&& step) {
    try {
        return step();
    } catch (const font::EInOutError& error) {
        throw FailureOn(path, error);
    }
}

}  // namespace velmo::cli
