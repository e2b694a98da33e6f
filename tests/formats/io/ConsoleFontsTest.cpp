/*
 * Reads every gzipped PSF console font in the system's console font folder and checks that each
 * reads with glyphs, and that a sample of them, inflated to plain files, reads the same. For four
 * PSF1 fonts it also checks the reader's Unicode table against the code-to-glyph listing from
 * kbd's psfgettable. The helpers inflate a file through FontInput, capture a shell command's
 * output, and parse that listing into a map from code to glyph index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "formats/FontFormats.h"
#include "formats/io/FontInput.h"
#include "formats/io/GzipStream.h"
#include "support/Gzip.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

const std::filesystem::path ConsoleFonts = "/usr/share/consolefonts";

// Gives the bytes as FontInput reads them; for a gzipped font these are the inflated bytes, since
// the plain copies written from them read back as not compressed.
std::string inflated(const std::string& path) {
    FontInput input(path, true);
    return std::string(input.whole());
}

// Reads the command's standard output until fread returns 0 and ignores its exit status; if popen
// fails the result is empty, which the size check on the listing then reports as a missing tool.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// kbd's listing: "0x041\tU+0041 U+0391" per glyph; sequences are joined by commas.
std::map<unsigned, unsigned> glyphOfCodeListed(const std::string& listing) {
    // The first word of a line is the glyph index in hex; each later word starting "U+" maps that
    // code to it, and a word holding a comma (a sequence) is skipped. For "0x041\tU+0041 U+0391",
    // codes 0x41 and 0x391 both map to glyph 0x41. A code listed again keeps its last glyph.
    std::map<unsigned, unsigned> glyphOf;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string glyph, code;
        words >> glyph;
        while (words >> code)
            if (code.find(',') == std::string::npos && code.rfind("U+", 0) == 0)
                glyphOf[unsigned(std::stoul(code.substr(2), nullptr, 16))] =
                    unsigned(std::stoul(glyph, nullptr, 16));
    }
    return glyphOf;
}

}  // namespace

TEST(ConsoleFonts, EveryConsoleFontConvertsGzippedAsPlain) {
    ASSERT_TRUE(std::filesystem::exists(ConsoleFonts)) << "run scripts/setup.sh";
    TempDir dir;
    std::size_t fonts = 0, psf1 = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ConsoleFonts)) {
        const std::string path = entry.path().string();
        // The PSF fonts, gzipped: console-data puts other kinds beside them (.sbf text fonts,
        // .cp code pages).
        if (!path.ends_with(".psf.gz") && !path.ends_with(".psfu.gz")) continue;
        SCOPED_TRACE(path);
        GlyphTable gzipped;
        // A font that throws stops only this iteration's checks through the assertion, with the
        // path in the trace.
        ASSERT_NO_THROW(gzipped = ReadFont(path, nullptr));
        EXPECT_TRUE(gzipped.source.compressed);
        EXPECT_GT(gzipped.source.glyphCount, 0u);
        psf1 += gzipped.source.format == "psf1";
        // A sample as the plain file, to keep the run short.
        if (fonts++ % 16 == 0) {
            const std::string plain = dir.file("plain.psf");
            const std::string bytes = inflated(path);
            writeBytes(plain, {bytes.begin(), bytes.end()});
            const GlyphTable table = ReadFont(plain, nullptr);
            EXPECT_EQ(table.records(), gzipped.records());
            EXPECT_EQ(table.defined(), gzipped.defined());
            EXPECT_FALSE(table.source.compressed);
        }
    }
    EXPECT_GT(fonts, 400u);
    EXPECT_GT(psf1, 200u);
}

TEST(ConsoleFonts, Psf1UnicodeTablesAgreeWithKbdsListing) {
    for (const char* name :
         {"Uni2-VGA16", "CyrSlav-Terminus16", "Uni2-Terminus16", "Lat2-Fixed13"}) {
        SCOPED_TRACE(name);
        const std::string path = (ConsoleFonts / (std::string(name) + ".psf.gz")).string();
        ASSERT_TRUE(std::filesystem::exists(path)) << "run scripts/setup.sh";
        TempDir dir;
        const std::string bytes = inflated(path);
        writeBytes(dir.file("f.psf"), {bytes.begin(), bytes.end()});
        const auto listed =
            glyphOfCodeListed(commandOutput("psfgettable '" + dir.file("f.psf") + "' 2>/dev/null"));
        // An empty listing here most likely means psfgettable could not be run.
        ASSERT_GT(listed.size(), 200u) << "psfgettable from kbd missing?";

        // The same glyphs without their table are glyph i at code i.
        std::string untabled = bytes;
        // Keeps only the low bit of byte 2, which the next line reads as choosing 512 glyphs over
        // 256, so the copy is read as having no Unicode table.
        untabled[2] = char(untabled[2] & 0x01);
        const std::size_t height = std::size_t(static_cast<unsigned char>(bytes[3]));
        // Cuts the copy to the 4-byte header and the bitmaps, one byte per row: 256 glyphs of
        // height 16 give 4 + 4096 = 4100 bytes.
        untabled.resize(4 + ((bytes[2] & 1) ? 512 : 256) * height);
        writeBytes(dir.file("g.psf"), {untabled.begin(), untabled.end()});
        const GlyphTable byIndex = ReadFont(dir.file("g.psf"), nullptr);
        const GlyphTable font = ReadFont(path, nullptr);

        std::size_t defined = 0;
        for (unsigned code = 0; code < font.size(); ++code) defined += font.isDefined(code);
        // Every listed code is defined except those the report counts as not fitting the cell.
        EXPECT_EQ(defined,
                  listed.size() - font.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting));
        for (const auto& [code, glyph] : listed) {
            if (!font.isDefined(code)) continue;  // a glyph that does not fit the cell
            EXPECT_EQ(font.record(code), byIndex.record(glyph)) << std::hex << code;
        }
    }
}
