// The installed fonts drawn for 16-row cells, found in the folders of a configuration of the
// test's own that rejects bitmap fonts as Debian's does.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "systemfonts/CellFonts.h"

using namespace velmo::testing;
using velmo::systemfonts::CellFont;

namespace {

const std::string Misc = "/usr/share/fonts/X11/misc/";
const std::string Unifont = "/usr/share/fonts/opentype/unifont/unifont.otf";
const std::string UnifontJp = "/usr/share/fonts/opentype/unifont/unifont_jp.otf";
const std::string DejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// FONTCONFIG_FILE for the life of the object.
class ConfigFile {
  public:
    explicit ConfigFile(const std::string& path) {
        if (const char* old = ::getenv("FONTCONFIG_FILE")) old_ = old;
        ::setenv("FONTCONFIG_FILE", path.c_str(), 1);
    }
    ~ConfigFile() {
        if (old_.empty())
            ::unsetenv("FONTCONFIG_FILE");
        else
            ::setenv("FONTCONFIG_FILE", old_.c_str(), 1);
    }

  private:
    std::string old_;
};

}  // namespace

// Terminus's PCF of 16 pixels (a bitmap font fontconfig reads and the configuration rejects),
// Unifont's OTF and Unifont-JP's (outlines on the grid) and jiskan16 (JIS X 0208, which only
// the X font index names) count; Terminus of 12 pixels and DejaVu Sans Mono do not.
TEST(CellFontsFor, BitmapFontsOfSixteenRowsAndOutlinesOnTheGridDespiteTheRejection) {
    const std::vector<std::string> counted = {Misc + "ter-u16n_unicode.pcf.gz", Unifont, UnifontJp,
                                              Misc + "jiskan16.pcf.gz"};
    const std::vector<std::string> left = {Misc + "ter-u12n_unicode.pcf.gz", DejaVuMono};
    for (const auto& files : {counted, left})
        for (const std::string& file : files) requireFiles({file});
    TempDir dir;
    std::filesystem::create_directory(dir.file("fonts"));
    for (const auto& files : {counted, left})
        for (const std::string& file : files)
            std::filesystem::create_symlink(
                file, dir.file("fonts/" + std::filesystem::path(file).filename().string()));
    spit(dir.file("fonts/fonts.dir"),
         "2\njiskan16.pcf.gz -jis-fixed-medium-r-normal--16-150-75-75-c-160-jisx0208.1983-0\n"
         "ter-u12n_unicode.pcf.gz -xos4-terminus-medium-r-normal--12-120-72-72-c-60-iso10646-1\n");
    spit(dir.file("fonts.conf"),
         "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("fonts") + "</dir><cachedir>" +
             dir.file("cache") +
             "</cachedir><selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false"
             "</bool></patelt></pattern></rejectfont></selectfont></fontconfig>\n");
    const ConfigFile config(dir.file("fonts.conf"));

    const std::vector<CellFont> fonts = velmo::systemfonts::CellFontsFor({U'A', U'直', U'あ'});
    std::vector<std::string> found;
    for (const CellFont& font : fonts)
        found.push_back(std::filesystem::path(font.font.file).filename().string());
    std::vector<std::string> expected;
    for (const std::string& file : counted)
        expected.push_back(std::filesystem::path(file).filename().string());
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // Those fontconfig reads first, with what their charmaps have; the rest after, unread.
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts.back().font.file, dir.file("fonts/jiskan16.pcf.gz"));
    EXPECT_FALSE(fonts.back().has);
    EXPECT_EQ(fonts.back().languages, std::vector<std::string>{"ja"});
    for (const CellFont& font : fonts) {
        const std::string name = std::filesystem::path(font.font.file).filename().string();
        EXPECT_EQ(font.bitmap, name.find(".pcf") != std::string::npos) << name;
        if (name == "ter-u16n_unicode.pcf.gz") {
            EXPECT_EQ(font.has, std::vector<char32_t>{U'A'});
            EXPECT_TRUE(font.languages.empty());
        }
        // Unifont is for every CJK language fontconfig knows it for, Unifont-JP for Japanese.
        if (name == "unifont.otf") {
            EXPECT_EQ(font.languages, (std::vector<std::string>{"ja", "ko", "zh"}));
        }
        if (name == "unifont_jp.otf") {
            EXPECT_EQ(font.languages, std::vector<std::string>{"ja"});
        }
        if (name.ends_with(".otf")) {
            EXPECT_EQ(font.has, (std::vector<char32_t>{U'A', U'直', U'あ'}));
        }
    }
}

TEST(OnCellGrid, TheEmIsSixteenRowsOfWholePixels) {
    requireFiles({Unifont, DejaVuMono});
    EXPECT_TRUE(velmo::systemfonts::OnCellGrid(Unifont, 0));
    EXPECT_FALSE(velmo::systemfonts::OnCellGrid(DejaVuMono, 0));
    EXPECT_FALSE(velmo::systemfonts::OnCellGrid("/nonexistent.otf", 0));
}
