#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "formats/FontFormats.h"

namespace velmo::cli {

// Reads the font a command was given; throws Failure when it cannot be read. Glyphs the font
// had to leave out are reported on err.
formats::GlyphTable ReadFontArgument(const std::string& path, std::optional<formats::Format> format,
                                     std::ostream& err, const formats::ReadOptions& options = {});

// The options that say how a font is read (baseline, clip, FreeType's face, size, rendering),
// for the commands that take them, and what they were given as.
std::vector<Option> ReadingOptions();
formats::ReadOptions ReadingFrom(const Arguments& args);

// Writes a font through a temporary file that replaces path only when complete; throws Failure.
void WriteFontArgument(const std::string& path, const formats::GlyphTable& table,
                       formats::Format format, const formats::WriteOptions& options = {});

// The format to write path in: the option's, else the name's; UsageError when neither tells.
formats::Format OutputFormat(const Arguments& args, const std::string& option,
                             const std::string& path);

// The formats read and written, one line each, for the help of the commands that take fonts.
std::string FormatsHelp();

// Says what large work is doing, on err, only when stderr is a terminal that a person reads.
void ShowStep(std::ostream& err, const std::string& text);

// The message of a failure on path: "PATH: what".
Failure FailureOn(const std::string& path, const std::exception& error);

}  // namespace velmo::cli
