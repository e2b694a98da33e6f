// Fonts named by fontconfig patterns (--font), in every command that takes one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "cli/CodeArgument.h"
#include "cli/Messages.h"
#include "formats/FontFormats.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

namespace {

const std::string DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

// What fontconfig's own fc-match takes for a pattern: the file it names.
std::string fcMatchFile(const std::string& pattern) {
    return runProgram({"/usr/bin/fc-match", "-f", "%{file}", pattern}).out;
}

// velmo-font with fontconfig's configuration from a file of ours (FONTCONFIG_FILE).
Outcome velmoFontWithFontconfig(const std::string& config,
                                const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/usr/bin/env", "FONTCONFIG_FILE=" + config,
                                    VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all);
}

}  // namespace

// A font named by a fontconfig pattern reads as its file does, in every command that takes
// one; stderr first names the file, then says what reading the file says.
TEST(CliFontByName, ReadsTheInstalledFontAsItsFileReads) {
    ASSERT_TRUE(std::filesystem::exists(DejaVuDir + "DejaVuSansMono-Bold.ttf"))
        << "run scripts/setup.sh";
    TempDir dir;
    const std::string byName = dir.file("NAME.FOT"), byFile = dir.file("FILE.FOT");
    const std::string pngByName = dir.file("name.png"), pngByFile = dir.file("file.png");
    const std::string base = dir.file("BASE.FOT");
    writeBytes(base, fontWithLetterA());
    const struct {
        std::string pattern, file;
        // The command with FONT standing for the font, and the file it writes, if any.
        std::vector<std::string> command;
        std::string byName, byFile;
    } cases[] = {
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"convert", "FONT", byName},
         byName,
         byFile},
        {"DejaVu Sans Mono:bold",
         DejaVuDir + "DejaVuSansMono-Bold.ttf",
         {"convert", "FONT", byName},
         byName,
         byFile},
        {"dejavu sans mono:style=Oblique",
         DejaVuDir + "DejaVuSansMono-Oblique.ttf",
         {"convert", "FONT", byName, "--size", "11", "--to", "hex"},
         byName,
         byFile},
        {"DejaVu Serif:bold:italic",
         DejaVuDir + "DejaVuSerif-BoldItalic.ttf",
         {"info", "FONT"},
         "",
         ""},
        {"DejaVu Sans:bold", DejaVuDir + "DejaVuSans-Bold.ttf", {"show", "FONT", "g"}, "", ""},
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"render", "FONT", "Aя", pngByName},
         pngByName,
         pngByFile},
        // A generic family takes whatever the configuration prefers, as fc-match does.
        {"monospace", fcMatchFile("monospace"), {"convert", "FONT", byName}, byName, byFile},
        // merge's fallback, with the reading options that serve it.
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"merge", base, "FONT", byName, "--fill", "--size", "11"},
         byName,
         byFile},
    };
    for (const auto& c : cases) {
        std::vector<std::string> named, filed;
        for (const std::string& word : c.command) {
            if (word == "FONT") {
                named.insert(named.end(), {"--font", c.pattern});
                filed.push_back(c.file);
            } else {
                named.push_back(word);
                filed.push_back(word == c.byName ? c.byFile : word);
            }
        }
        const Outcome name = velmoFont(named), file = velmoFont(filed);
        EXPECT_EQ(name.status, 0) << c.pattern << ": " << name.err;
        EXPECT_EQ(file.status, 0) << c.file << ": " << file.err;
        // The last line of a command that writes a font names what it wrote.
        std::string fileErr = file.err;
        if (!c.byName.empty())
            for (std::size_t at; (at = fileErr.find(c.byFile)) != std::string::npos;)
                fileErr.replace(at, c.byFile.size(), c.byName);
        EXPECT_EQ(name.err, "velmo-font: \"" + c.pattern + "\" is " + c.file + "\n" + fileErr)
            << c.pattern;
        EXPECT_EQ(name.out, file.out) << c.pattern;
        if (c.command[0] == "info") {
            EXPECT_EQ(firstLine(name.out), "file: " + c.file);
        }
        if (c.command[0] == "show") {
            EXPECT_NE(name.out.find('#'), std::string::npos);
        }
        if (!c.byName.empty()) {
            EXPECT_FALSE(readBytes(c.byName).empty()) << c.pattern;
            EXPECT_EQ(readBytes(c.byName), readBytes(c.byFile)) << c.pattern;
            std::filesystem::remove(c.byName);
            std::filesystem::remove(c.byFile);
        }
    }
    // The styles are different files that read differently.
    ASSERT_EQ(velmoFont({"convert", "--font", "DejaVu Sans Mono", byName}).status, 0);
    ASSERT_EQ(velmoFont({"convert", "--font", "DejaVu Sans Mono:bold", byFile}).status, 0);
    EXPECT_NE(readBytes(byName), readBytes(byFile));
}

// fontconfig always finds some font; one of another family than the pattern names is refused
// with the nearest, status 2 (as a wrong command line) and nothing written, whatever the
// command.
TEST(CliFontByName, RefusesAFamilyNoInstalledFontHas) {
    TempDir dir, inputs;
    const std::string out = dir.file("OUT.FOT"), png = dir.file("OUT.png");
    // A base font without Cyrillic, with a baseline of its own: complete looks for a fallback.
    const std::string base = inputs.file("BASE.hex");
    spit(base, "0041:0000000018242442427E424242420000\n");
    const std::string missing = "No Such Family Of Velmo";
    const std::vector<std::string> commands[] = {
        {"convert", "--font", missing, out},
        {"convert", "--font", missing + ":bold", out},
        {"convert", "--font", missing + ",Other Missing Family", out, "--to", "hex"},
        {"info", "--font", missing},
        {"show", "--font", missing, "A"},
        {"render", "--font", missing, "A", png},
        {"merge", base, "--font", missing, out},
        {"coverage", "--font", missing, "--lang", "ru"},
        {"complete", base, out, "--lang", "ru", "--fallback-font", missing},
    };
    for (const auto& command : commands) {
        const std::string& pattern =
            *(std::find_if(command.begin(), command.end(),
                           [](const std::string& word) {
                               return word == "--font" || word == "--fallback-font";
                           }) +
              1);
        const Outcome run = velmoFont(command);
        EXPECT_EQ(run.status, 2) << pattern;
        EXPECT_EQ(
            run.err.rfind(
                "velmo-font: no installed font matches '" + pattern + "'; the nearest is ", 0),
            0u)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << pattern;
        EXPECT_TRUE(dir.names().empty()) << pattern << ": nothing is written";
    }
}

// In a configuration of our own that knows only a collection of two faces, the pattern picks
// the face, which the message names when it is not the first; a family the collection lacks
// is refused with the collection's nearest.
TEST(CliFontByName, TakesTheFaceOfACollectionThatFontconfigFinds) {
    const std::string sans = DejaVuDir + "DejaVuSans.ttf", mono = DejaVuDir + "DejaVuSansMono.ttf";
    ASSERT_TRUE(std::filesystem::exists(sans) && std::filesystem::exists(mono))
        << "run scripts/setup.sh";
    TempDir dir;
    std::filesystem::create_directory(dir.file("fonts"));
    const std::string collection = dir.file("fonts/both.ttc");
    const Outcome made = runProgram({"/usr/bin/python3", "-c",
                                     "import sys\n"
                                     "from fontTools.ttLib import TTFont\n"
                                     "from fontTools.ttLib.ttCollection import TTCollection\n"
                                     "c = TTCollection()\n"
                                     "c.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
                                     "c.save(sys.argv[3])\n",
                                     sans, mono, collection});
    ASSERT_EQ(made.status, 0) << "python3-fonttools: " << made.err;
    const std::string config = dir.file("fonts.conf");
    const std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("fonts") +
                            "</dir><cachedir>" + dir.file("cache") + "</cachedir></fontconfig>\n";
    writeBytes(config, {xml.begin(), xml.end()});
    const struct {
        std::string pattern;
        int face;
    } cases[] = {{"DejaVu Sans", 0}, {"DejaVu Sans Mono", 1}, {"DejaVu Sans Mono:bold", 1}};
    for (const auto& c : cases) {
        const std::string byName = dir.file("NAME.FOT"), byFile = dir.file("FILE.FOT");
        const Outcome name =
            velmoFontWithFontconfig(config, {"convert", "--font", c.pattern, byName});
        const Outcome file =
            velmoFont({"convert", collection, byFile, "--face", std::to_string(c.face)});
        ASSERT_EQ(name.status, 0) << c.pattern << ": " << name.err;
        ASSERT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(firstLine(name.err), "velmo-font: \"" + c.pattern + "\" is " + collection +
                                           (c.face ? ", face " + std::to_string(c.face) : ""));
        EXPECT_EQ(readBytes(byName), readBytes(byFile)) << c.pattern;
    }
    const Outcome info = velmoFontWithFontconfig(config, {"info", "--font", "DejaVu Sans Mono"});
    EXPECT_NE(info.out.find("faces: 2 (reading 1; --face picks)\n"), std::string::npos) << info.out;
    const Outcome refused = velmoFontWithFontconfig(config, {"info", "--font", "DejaVu Serif"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "velmo-font: no installed font matches 'DejaVu Serif'; the nearest is DejaVu Sans\n");
}

// complete reads every installed font that has what is missing, not only those a trimmed sort
// keeps: a damaged copy of DejaVu Sans Mono that fontconfig still indexes (cut short after the
// cache was made) and that it ranks first is named, and its intact twin under another name
// fills the characters.
TEST(CliFontByName, CompleteFillsFromTheIntactTwinOfADamagedFont) {
    const std::string mono = DejaVuDir + "DejaVuSansMono.ttf";
    ASSERT_TRUE(std::filesystem::exists(mono)) << "run scripts/setup.sh";
    TempDir dir;
    std::filesystem::create_directory(dir.file("fonts"));
    const std::string damaged = dir.file("fonts/damaged.ttf"), twin = dir.file("fonts/twin.ttf");
    std::filesystem::copy_file(mono, damaged);
    const Outcome renamed =
        runProgram({"/usr/bin/python3", "-c",
                    "import sys\n"
                    "from fontTools.ttLib import TTFont\n"
                    "font = TTFont(sys.argv[1])\n"
                    "for name in font['name'].names:\n"
                    "    if name.nameID in (1, 3, 4, 16): name.string = 'Velmo Twin Mono'\n"
                    "    if name.nameID == 6: name.string = 'VelmoTwinMono'\n"
                    "font.save(sys.argv[2])\n",
                    mono, twin});
    ASSERT_EQ(renamed.status, 0) << "python3-fonttools: " << renamed.err;
    const std::string config = dir.file("fonts.conf");
    spit(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("fonts") +
                     "</dir><cachedir>" + dir.file("cache") +
                     "</cachedir><alias binding=\"strong\"><family>monospace</family><prefer>"
                     "<family>DejaVu Sans Mono</family></prefer></alias></fontconfig>\n");
    const Outcome cached =
        runProgram({"/usr/bin/env", "FONTCONFIG_FILE=" + config, "/usr/bin/fc-cache"});
    ASSERT_EQ(cached.status, 0) << cached.err;
    // Cut short in place: the folder's time, by which fontconfig trusts its cache, stays.
    std::filesystem::resize_file(damaged, 100000);
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    spit(dir.file("text.txt"), "AЖж");
    const Outcome completed =
        velmoFontWithFontconfig(config, {"complete", dir.file("A.FOT"), dir.file("OUT.FOT"),
                                         "--text", dir.file("text.txt"), "--base-baseline", "14"});
    EXPECT_EQ(completed.status, 0) << completed.err;
    EXPECT_NE(completed.err.find("velmo-font: Cyrillic: 2 characters from Velmo Twin Mono (" +
                                 twin + "): U+0416 U+0436\n"),
              std::string::npos)
        << completed.err;
    EXPECT_NE(completed.err.find("velmo-font: " + damaged + ": "), std::string::npos)
        << completed.err;
    EXPECT_NE(completed.err.find("; not used\n"), std::string::npos) << completed.err;
}
