// complete fills from the installed fonts drawn for 16-row cells first, each script from one
// font, and each ideograph from a font for the language of the names it stands in: held
// against unifont.hex and against the glyphs the chosen fonts give when named.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string_view>

#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A Thai title, two Japanese tracks and a Chinese one that share ideographs: 直 and 骨 stand in
// two Japanese places and one Chinese, 角 in one of each (the Chinese first, by path), 線 only in
// Japanese names and 头 only in the Chinese.
const char* const MakeLibrary = R"(import os, subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, Encoding
root = sys.argv[1]
wav = os.path.join(root, '..', 'tone.wav')
subprocess.run(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', wav, 'trim', '0', '0.05'], check=True)
def track(folder, name, title):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    path = os.path.join(root, folder, name)
    subprocess.run(['lame', '--quiet', wav, path], check=True)
    tag = ID3()
    tag.add(TIT2(encoding=Encoding.UTF8, text=title))
    tag.add(TPE1(encoding=Encoding.UTF8, text='Artist'))
    tag.save(path)
track('Thai', '01.mp3', 'สวัสดีครับ ขอบคุณ')
track('China', '01.mp3', '直角骨头')
track('Japan', '01.mp3', '直線の骨')
track('Japan', '02.mp3', '骨の直線と角')
)";

std::string shownGlyph(const std::string& font, char32_t point) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(point));
    return velmoFont({"show", font, code}).out;
}

// The rows of a glyph shown, moved down by `rows` (up where negative), blank rows coming in.
std::string movedDown(const std::string& shown, int rows) {
    const std::string blank = std::string(16, '.') + "\n";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + 17 <= shown.size(); at += 17)
        lines.push_back(shown.substr(at, 17));
    std::vector<std::string> moved(lines.size(), blank);
    for (int row = 0; row < int(lines.size()); ++row)
        if (row + rows >= 0 && row + rows < int(lines.size()))
            moved[std::size_t(row + rows)] = lines[std::size_t(row)];
    std::string text;
    for (const std::string& line : moved) text += line;
    return text;
}

// The file the line "SCRIPT: N characters from FAMILY (FILE): ..." names; "" for none.
std::string fontNamed(const std::string& err, const std::string& script) {
    std::smatch found;
    const std::regex line("velmo-font: " + script +
                          ": [0-9]+ characters? from [^\\n]*\\(([^)]*)\\):");
    return std::regex_search(err, found, line) ? found[1].str() : std::string();
}

}  // namespace

TEST(CliCompleteFilling, ScriptsFromFontsDrawnForTheCellsIdeographsInTheLanguageOfTheirNames) {
    requireFiles({DejaVuSans, "/usr/share/unifont/unifont.hex",
                  "/usr/share/fonts/opentype/unifont/unifont.otf",
                  "/usr/share/fonts/opentype/unifont/unifont_jp.otf"});
    TempDir dir;
    spit(dir.file("make.py"), MakeLibrary);
    ASSERT_EQ(runProgram({"/bin/sh", "-c",
                          "mkdir " + dir.file("music") + " && /usr/bin/python3 " +
                              dir.file("make.py") + " " + dir.file("music")})
                  .status,
              0)
        << "python3-mutagen, sox or lame missing: run scripts/setup.sh";
    const Outcome completed =
        velmoFont({"complete", DejaVuSans, dir.file("OUT.FOT"), "--music", dir.file("music")});
    ASSERT_EQ(completed.status, 0) << completed.err;

    // Thai from Unifont, as unifont.hex draws it, moved from its baseline (row 14) to DejaVu
    // Sans's (row 13) where the move keeps its ink in the cell.
    EXPECT_NE(completed.err.find("velmo-font: Thai: 12 characters from Unifont ("),
              std::string::npos)
        << completed.err;
    for (const char32_t thai : std::u32string_view(U"สวัดีครบขอณุ")) {
        const std::string drawn = shownGlyph("/usr/share/unifont/unifont.hex", thai);
        const std::string filled = shownGlyph(dir.file("OUT.FOT"), thai);
        EXPECT_TRUE(filled == movedDown(drawn, -1) || filled == drawn)
            << "U+" << std::hex << unsigned(thai);
    }
    // Each conversion said in one line, not its every message.
    EXPECT_EQ(completed.err.find("rendered at 16 px"), std::string::npos) << completed.err;

    const std::string japanese = fontNamed(completed.err, "Han \\(Japanese\\)");
    const std::string chinese = fontNamed(completed.err, "Han \\(Chinese\\)");
    ASSERT_FALSE(japanese.empty() || chinese.empty()) << completed.err;
    EXPECT_TRUE(std::regex_search(japanese, std::regex("unifont_jp|jiskan|j90|j78"))) << japanese;
    EXPECT_TRUE(std::regex_search(chinese, std::regex("/unifont\\.otf|gb16|cns|guob|taipei")))
        << chinese;
    // The glyphs each of those fonts gives when named alone.
    const auto namedAlone = [&](const std::string& font, const std::string& out) {
        spit(dir.file("ideographs.txt"), "直線骨角头");
        const Outcome filled = velmoFont({"complete", DejaVuSans, dir.file(out), "--text",
                                          dir.file("ideographs.txt"), "--fallback", font});
        EXPECT_EQ(filled.status, 0) << filled.err;
        return dir.file(out);
    };
    const std::string asJapanese = namedAlone(japanese, "JA.FOT");
    const std::string asChinese = namedAlone(chinese, "ZH.FOT");
    for (const char32_t ideograph : std::u32string_view(U"直線骨")) {
        EXPECT_EQ(shownGlyph(dir.file("OUT.FOT"), ideograph), shownGlyph(asJapanese, ideograph));
    }
    for (const char32_t ideograph : std::u32string_view(U"角头"))
        EXPECT_EQ(shownGlyph(dir.file("OUT.FOT"), ideograph), shownGlyph(asChinese, ideograph));
    // Where the two fonts draw them apart, which makes the language tell.
    for (const char32_t ideograph : std::u32string_view(U"直骨角"))
        EXPECT_NE(shownGlyph(asJapanese, ideograph), shownGlyph(asChinese, ideograph));
}
