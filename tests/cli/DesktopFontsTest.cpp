// The OpenType fonts written for the desktop as a GTK program draws them: Pango (pango-view),
// through fontconfig, must draw a text in them pixel for pixel as render draws it in the cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

const std::string Terminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string Unifont = "/usr/share/unifont/unifont.hex";
const std::string PangoView = "/usr/bin/pango-view";
const std::string Convert = "/usr/bin/convert";

// The grey levels of a picture, one byte a pixel, cut to its first `width` columns: as
// ImageMagick reads it, so that neither side's PNG is read by code of ours.
std::string greyLevels(const TempDir& dir, const std::string& png, int width, int height) {
    const std::string raw = dir.file("levels.gray");
    const Outcome run = runProgram(
        {Convert, png, "-crop", std::to_string(width) + "x" + std::to_string(height) + "+0+0",
         "+repage", "-colorspace", "gray", "-depth", "8", "gray:" + raw});
    EXPECT_EQ(run.status, 0) << run.err;
    return slurp(raw);
}

int codePoints(const std::string& utf8) {
    int count = 0;
    for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A fontconfig configuration of the folder alone, accepting the bitmap-only family as the README
// tells a user to.
std::string configurationOf(const TempDir& dir, const std::string& fonts) {
    const std::string file = dir.file("fonts.conf");
    spit(file,
         "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <dir>" +
             fonts + "</dir>\n  <cachedir>" + dir.file("cache") +
             "</cachedir>\n"
             "  <selectfont><acceptfont><pattern><patelt name=\"family\">"
             "<string>Velmo Desktop Otb</string></patelt></pattern></acceptfont></selectfont>\n"
             "</fontconfig>\n");
    return file;
}

}  // namespace

// Terminus with Unifont filling what it lacks, as the README makes it, written as OTB, TrueType
// and WOFF2; Pango draws Latin and Cyrillic 8 pixels apart and ideographs 16, at 16 pixels and,
// from the outlines, at 32, every pixel ink or paper even with its antialiasing on.
TEST(Cli, PangoDrawsTheWrittenFontsAsRenderDrawsTheCells) {
    requireFiles({Terminus, Unifont, PangoView, Convert});
    TempDir dir;
    const std::string fonts = dir.file("fonts");
    std::filesystem::create_directory(fonts);
    const std::string filled = dir.file("FONT.FOT");
    const Outcome merged = velmoFont({"merge", Terminus, Unifont, filled, "--fill", "--align"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const struct {
        std::string file, family;
        bool scalable;
    } written[] = {
        {"velmo.otb", "Velmo Desktop Otb", false},
        {"velmo.ttf", "Velmo Desktop Ttf", true},
        {"velmo.woff2", "Velmo Desktop Woff", true},
    };
    for (const auto& font : written) {
        const Outcome run =
            velmoFont({"convert", filled, fonts + "/" + font.file, "--family", font.family});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const std::string configuration = configurationOf(dir, fonts);
    const struct {
        std::string text;
        int advance;
    } texts[] = {{"Hello, Привет!", 8}, {"日本語の文字", 16}};
    for (const auto& font : written)
        for (const auto& text : texts)
            for (const int scale : font.scalable ? std::vector{1, 2} : std::vector{1}) {
                SCOPED_TRACE(font.file + " at " + std::to_string(16 * scale) + " px: " + text.text);
                const std::string drawn = dir.file("pango.png");
                // pango-view takes its text in the locale's set: UTF-8 whatever the test runs
                // under.
                const Outcome pango =
                    runProgram({"/usr/bin/env", "FONTCONFIG_FILE=" + configuration,
                                "LC_ALL=C.UTF-8", PangoView, "--no-display", "--font",
                                font.family + " " + std::to_string(16 * scale) + "px", "--pixels",
                                "--margin=0", "--background=black", "--foreground=white", "--text",
                                text.text, "-o", drawn});
                ASSERT_EQ(pango.status, 0) << pango.err;
                const std::string cells = dir.file("render.png");
                const Outcome render =
                    velmoFont({"render", filled, text.text, cells, "--advance",
                               std::to_string(text.advance), "--scale", std::to_string(scale)});
                ASSERT_EQ(render.status, 0) << render.err;
                const int width = text.advance * scale * codePoints(text.text);
                const int height = 16 * scale;
                const std::string expected = greyLevels(dir, cells, width, height);
                ASSERT_EQ(expected.size(), std::size_t(width * height));
                EXPECT_EQ(greyLevels(dir, drawn, width, height), expected);
            }
}

// A font made bold by --bold is written as the bold of its family, so that a desktop offers it
// as such; any other as the regular one.
TEST(Cli, TheOpenTypeOfABoldFontIsOfWeight700) {
    const std::string scan = "/usr/bin/fc-scan";
    requireFiles({Terminus, scan});
    TempDir dir;
    const struct {
        std::vector<std::string> options;
        std::string expected;
    } cases[] = {
        {{}, "Terminus|Regular|80|Terminus"},
        {{"--bold"}, "Terminus|Bold|200|Terminus Bold"},
        {{"--italic", "--bold"}, "Terminus|Bold|200|Terminus Bold"},
    };
    for (const auto& c : cases)
        for (const std::string name : {"t.otb", "t.ttf"}) {
            SCOPED_TRACE(name + (c.options.empty() ? "" : " " + c.options.back()));
            std::vector<std::string> arguments = {"convert", Terminus, dir.file(name)};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const Outcome run = velmoFont(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            // fontconfig's weight 200 is bold, 80 regular, as OS/2's 700 and 400 map.
            const Outcome scanned = runProgram(
                {scan, "--format", "%{family}|%{style}|%{weight}|%{fullname}", dir.file(name)});
            EXPECT_EQ(scanned.out, c.expected);
        }
}
