// Every option a command declares does something: given, it changes what the command writes
// (its output file, standard output or exit status; for an option whose whole purpose is the
// messages, its standard error), or the command refuses it with a reason that names it. An
// option declared and not passed on (complete's --ascent, once) fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

const std::string Pcf = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string Outline = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A collection whose faces draw Latin letters differently (proportional, and monospaced), and
// with ideographs for the size of full-width glyphs.
const std::string Collection = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// The commands of the program and the options each declares, as their help lists them.
std::map<std::string, std::set<std::string>> declaredOptions() {
    std::map<std::string, std::set<std::string>> declared;
    std::istringstream help(velmoFont({"--help"}).out);
    bool inCommands = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "Commands:") inCommands = true;
        if (!inCommands || line.rfind("  ", 0) != 0) continue;
        const std::string command = line.substr(2, line.find(' ', 2) - 2);
        std::istringstream options(velmoFont({command, "--help"}).out);
        std::set<std::string>& names = declared[command];
        for (std::string option; std::getline(options, option);)
            if (option.rfind("  --", 0) == 0 && option[4] != ' ')
                names.insert(option.substr(2, option.find(' ', 2) - 2));
    }
    return declared;
}

// The options that change only what a command says on stderr: for them, what a run writes
// includes its messages.
const std::set<std::string> MessageOptions = {"--verbose"};

std::string utf8(char32_t c) {
    if (c < 0x80) return std::string(1, char(c));
    if (c < 0x800) return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

// What a run writes: its exit status, standard output and the bytes of every file it left in
// the output folder, and its messages on stderr where they are asked for.
struct Written {
    int status;
    std::string out;
    std::map<std::string, std::string> files;
    std::string messages;
    bool operator==(const Written&) const = default;
};

// An option given to a command, and what it is given with.
struct Case {
    std::string command;
    std::string option;
    std::vector<std::string> without;  // the command's arguments
    std::vector<std::string> with;     // the option and its value, added to them
    // Where the option stands in for an argument (--font): the arguments it goes with.
    std::vector<std::string> instead = {};
};

}  // namespace

class DeclaredOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(out_);
        // A record file, a hex font and a raw dump of 256 glyphs, all of them inked.
        writeBytes(records_, fontWithLetterA());
        spit(hex_, "0041:" + std::string(32, '0').replace(8, 4, "1818") + "\n" +
                       "0042:" + std::string(32, '0').replace(8, 2, "FF") + "\n");
        std::string dump(256 * 16, '\0');
        for (std::size_t i = 0; i < dump.size(); ++i) dump[i] = char(0x3C + i / 16);
        spit(dump_, dump);
        // A record file and a hex font without an extension: --from tells what they are.
        writeBytes(unnamed_, fontWithLetterA());
        spit(unnamedHex_, slurp(hex_));
        // What the characters needed come from: a language, a text and a "library" of one
        // text in CP1251 (a Cyrillic word, Latin-1 letters but for --tag-charset) and a file
        // of music that cannot be read.
        spit(text_, "Жёлтый\n");
        spit(latin_, "The quick brown fox jumps over the lazy dog\n");
        spit(wider_, "Ç一\n");
        // Every character of the Basic Multilingual Plane, so that coverage tells any glyph
        // that an option keeps or leaves out.
        std::string every;
        for (char32_t c = 0x20; c < 0xFFFE; ++c)
            if (c < 0xD800 || c > 0xDFFF) every += utf8(c);
        spit(everything_, every);
        std::filesystem::create_directory(library_);
        spit(library_ + "/song.txt", "\xC6\xB8\xEB\xF2\xFB\xE9\n");
        // A library with a text too large to read, trouble for complete (a sparse file).
        std::filesystem::create_directory(troubled_);
        spit(troubled_ + "/lyrics.txt", "");
        std::filesystem::resize_file(troubled_ + "/lyrics.txt", 17 << 20);
    }

    std::vector<Case> allCases() const;

    // Runs the command, with the output folder empty before and its files collected after (and
    // its messages, where asked).
    Written runCase(const std::vector<std::string>& arguments, bool messages) {
        for (const auto& entry : std::filesystem::directory_iterator(out_))
            std::filesystem::remove(entry.path());
        const Outcome outcome = velmoFont(arguments);
        Written written{outcome.status, outcome.out, {}, messages ? outcome.err : ""};
        for (const auto& entry : std::filesystem::directory_iterator(out_))
            written.files[entry.path().filename()] = slurp(entry.path().string());
        lastErr_ = outcome.err;
        return written;
    }

    TempDir dir_;
    const std::string out_ = dir_.file("out");
    const std::string records_ = dir_.file("font.fot"), hex_ = dir_.file("font.hex");
    const std::string dump_ = dir_.file("font.f16"), unnamed_ = dir_.file("font");
    const std::string text_ = dir_.file("text.txt"), latin_ = dir_.file("latin.txt");
    const std::string wider_ = dir_.file("wider.txt");
    const std::string unnamedHex_ = dir_.file("hexfont"), everything_ = dir_.file("every.txt");
    const std::string library_ = dir_.file("library"), troubled_ = dir_.file("troubled");
    std::string lastErr_;
};

std::vector<Case> DeclaredOptions::allCases() const {
    const std::string fot = out_ + "/out.fot", hex = out_ + "/out.hex", bdf = out_ + "/out.bdf";
    const std::string otb = out_ + "/out.otb";
    const std::string png = out_ + "/out.png", unnamedOut = out_ + "/out";
    // Beside some options, the ones that make them matter. Latin up to the IPA, where the faces of
    // WenQuanYi Zen Hei differ in what they fit: every face has every ASCII letter in its half
    // cell, so that ASCII alone tells none apart.
    const std::vector<std::string> excludeAllButLatin = {"--exclude", "U+0250-U+FFFF"};
    const std::vector<std::string> someIdeographs = {"--exclude", "U+0080-U+4DFF", "--exclude",
                                                     "U+4E40-U+FFFF"};
    std::vector<Case> cases;
    // The transforms of the glyphs read, for each command that reads a font: its arguments.
    const auto transforming = [&](const std::string& command, std::vector<std::string> arguments) {
        const auto also = [&](std::vector<std::string> more) {
            std::vector<std::string> all = arguments;
            all.insert(all.end(), more.begin(), more.end());
            return all;
        };
        for (const char* flag :
             {"--bold", "--italic", "--mirror", "--flip", "--invert", "--outline"})
            cases.push_back({command, flag, arguments, {flag}});
        cases.push_back({command, "--stretch", arguments, {"--stretch", "2x1"}});
        cases.push_back({command, "--italic-pitch", also({"--italic"}), {"--italic-pitch", "2"}});
    };
    // The options of reading, for each command that reads as convert does: its arguments
    // before the font read so and after it.
    const auto reading = [&](const std::string& command, std::vector<std::string> before,
                             std::vector<std::string> after) {
        const auto withFont = [&](const std::string& font, std::vector<std::string> also) {
            std::vector<std::string> arguments = before;
            arguments.push_back(font);
            arguments.insert(arguments.end(), after.begin(), after.end());
            arguments.insert(arguments.end(), also.begin(), also.end());
            return arguments;
        };
        const std::vector<Case> options = {
            {command, "--baseline", withFont(Outline, {}), {"--baseline", "6"}},
            {command, "--shift", withFont(Outline, {}), {"--shift", "4"}},
            {command, "--clip", withFont(Outline, {"--shift", "8"}), {"--clip"}},
            {command, "--charset", withFont(dump_, {}), {"--charset", "CP866"}},
            {command, "--exclude", withFont(Outline, {}), {"--exclude", "U+0042-U+005A"}},
            {command, "--no-fit", withFont(Outline, {}), {"--no-fit"}},
            {command, "--face", withFont(Collection, excludeAllButLatin), {"--face", "2"}},
            {command, "--size", withFont(Outline, {}), {"--size", "9"}},
            {command, "--wide-size", withFont(Collection, someIdeographs), {"--wide-size", "9"}},
            {command, "--threshold", withFont(Outline, {}), {"--threshold", "250"}},
            {command, "--no-hinting", withFont(Outline, {"--size", "11"}), {"--no-hinting"}},
            {command, "--cell", withFont(dump_, {}), {"--cell", "8x8"}},
        };
        cases.insert(cases.end(), options.begin(), options.end());
        transforming(command, withFont(Outline, {}));
    };
    // The options of writing, for each command that writes a font.
    const auto writing = [&](const std::string& command, std::vector<std::string> arguments,
                             std::size_t outAt) {
        auto to = [&](const std::string& path) {
            std::vector<std::string> changed = arguments;
            changed[outAt] = path;
            return changed;
        };
        cases.push_back({command, "--narrow", to(hex), {"--narrow"}});
        cases.push_back({command, "--ascent", to(bdf), {"--ascent", "10"}});
        cases.push_back({command, "--family", to(otb), {"--family", "Player"}});
        cases.push_back({command, "--to", to(unnamedOut), {"--to", "hex"}});
    };

    reading("convert", {}, {fot});
    cases.push_back({"convert", "--from", {unnamed_, fot}, {"--from", "fot"}});
    // More glyphs of it are drawn again than a message names without --verbose.
    cases.push_back({"convert", "--verbose", {Outline, fot}, {"--verbose"}});
    writing("convert", {records_, fot}, 1);
    cases.push_back({"convert", "--font", {Pcf, fot}, {"--font", "DejaVu Sans Mono"}, {fot}});

    reading("info", {}, {});
    cases.push_back({"info", "--from", {unnamed_}, {"--from", "hex"}});
    cases.push_back({"info", "--font", {Pcf}, {"--font", "DejaVu Sans Mono"}, {}});

    reading("coverage", {}, {"--text", everything_});
    cases.push_back({"coverage", "--from", {unnamedHex_, "--lang", "de"}, {"--from", "fot"}});
    cases.push_back({"coverage",
                     "--font",
                     {Pcf, "--text", everything_},
                     {"--font", "DejaVu Sans"},
                     {"--text", everything_}});
    cases.push_back({"coverage", "--music", {records_, "--lang", "de"}, {"--music", library_}});
    cases.push_back({"coverage", "--text", {records_, "--lang", "de"}, {"--text", text_}});
    cases.push_back({"coverage", "--lang", {records_, "--text", text_}, {"--lang", "el"}});
    cases.push_back({"coverage",
                     "--tag-charset",
                     {records_, "--music", library_},
                     {"--tag-charset", "CP1251"}});
    cases.push_back({"coverage", "--missing", {records_, "--lang", "ru"}, {"--missing"}});

    // merge reads OTHER as convert does, and BASE as it is.
    reading("merge", {records_}, {fot});
    writing("merge", {records_, hex_, fot}, 2);
    cases.push_back(
        {"merge", "--font", {records_, Pcf, fot}, {"--font", "DejaVu Sans Mono"}, {records_, fot}});
    cases.push_back({"merge", "--from", {unnamed_, hex_, fot}, {"--from", "fot"}});
    cases.push_back({"merge", "--records", {records_, hex_, fot}, {"--records", "300"}});
    cases.push_back({"merge", "--range", {records_, hex_, fot}, {"--range", "U+0042-U+0042"}});
    cases.push_back({"merge", "--fill", {records_, hex_, fot}, {"--fill"}});
    cases.push_back({"merge", "--verbose", {records_, Outline, fot}, {"--verbose"}});
    cases.push_back(
        {"merge", "--align", {records_, Pcf, fot, "--base-baseline", "6"}, {"--align"}});
    cases.push_back(
        {"merge", "--base-baseline", {records_, Pcf, fot, "--align"}, {"--base-baseline", "6"}});

    // complete reads its fallbacks as convert does.
    // Letters any fallback given has, so that none is looked for among the installed fonts.
    std::vector<std::string> completing = {records_, fot, "--text", latin_, "--fallback"};
    reading("complete", completing, {});
    // The code page of a dump and the size of full-width glyphs show in other characters.
    for (Case& test : cases)
        if (test.command == "complete" &&
            (test.option == "--charset" || test.option == "--wide-size"))
            std::replace(test.without.begin(), test.without.end(), latin_, wider_);
    writing("complete", {records_, fot, "--lang", "ru", "--fallback", Pcf}, 1);
    cases.push_back({"complete",
                     "--font",
                     {Pcf, fot, "--lang", "ru"},
                     {"--font", "DejaVu Sans"},
                     {fot, "--lang", "ru"}});
    cases.push_back({"complete",
                     "--from",
                     {unnamed_, fot, "--lang", "ru", "--fallback", Pcf},
                     {"--from", "fot"}});
    cases.push_back({"complete",
                     "--records",
                     {records_, fot, "--lang", "ru", "--fallback", Pcf},
                     {"--records", "300"}});
    cases.push_back({"complete",
                     "--music",
                     {records_, fot, "--lang", "de", "--fallback", Pcf},
                     {"--music", library_}});
    cases.push_back({"complete",
                     "--text",
                     {records_, fot, "--lang", "de", "--fallback", Pcf},
                     {"--text", text_}});
    cases.push_back({"complete",
                     "--lang",
                     {records_, fot, "--text", text_, "--fallback", Pcf},
                     {"--lang", "el"}});
    cases.push_back({"complete",
                     "--tag-charset",
                     {records_, fot, "--music", library_, "--fallback", Pcf},
                     {"--tag-charset", "CP1251"}});
    cases.push_back(
        {"complete", "--fallback", {records_, fot, "--lang", "ru"}, {"--fallback", Pcf}});
    cases.push_back({"complete",
                     "--verbose",
                     {records_, fot, "--text", latin_, "--fallback", Outline},
                     {"--verbose"}});
    cases.push_back({"complete",
                     "--fallback-font",
                     {records_, fot, "--lang", "ru"},
                     {"--fallback-font", "DejaVu Serif"}});
    cases.push_back({"complete",
                     "--base-baseline",
                     {records_, fot, "--lang", "ru", "--fallback", Pcf},
                     {"--base-baseline", "6"}});
    cases.push_back({"complete",
                     "--partial",
                     {records_, fot, "--music", troubled_, "--lang", "ru"},
                     {"--partial"}});

    cases.push_back({"show", "--font", {Pcf, "A"}, {"--font", "DejaVu Sans"}, {"A"}});
    cases.push_back({"show", "--exclude", {records_, "A"}, {"--exclude", "U+0041-U+0041"}});
    // A letter that no transform leaves as it was.
    transforming("show", {Pcf, "i"});
    transforming("render", {Pcf, "i", png});
    // The transforms apply to B.
    transforming("diff", {Pcf, Pcf, "--show"});

    cases.push_back({"render", "--advance", {records_, "AA", png}, {"--advance", "16"}});
    cases.push_back({"render", "--scale", {records_, "AA", png}, {"--scale", "2"}});
    cases.push_back({"render", "--from", {unnamed_, "AA", png}, {"--from", "fot"}});
    cases.push_back(
        {"render", "--font", {records_, "AA", png}, {"--font", "DejaVu Sans Mono"}, {"AA", png}});

    cases.push_back({"diff", "--show", {records_, hex_}, {"--show"}});
    cases.push_back({"diff", "--from", {records_, unnamed_}, {"--from", "fot"}});
    return cases;
}

TEST_F(DeclaredOptions, EveryOptionOfEveryCommandHasACase) {
    const auto declared = declaredOptions();
    ASSERT_FALSE(declared.empty());
    std::set<std::pair<std::string, std::string>> tried;
    for (const Case& test : allCases()) {
        ASSERT_TRUE(declared.count(test.command)) << test.command;
        EXPECT_TRUE(declared.at(test.command).count(test.option))
            << test.command << " declares no " << test.option;
        tried.insert({test.command, test.option});
    }
    for (const auto& [command, options] : declared)
        for (const std::string& option : options)
            EXPECT_TRUE(tried.count({command, option}))
                << command << " declares " << option << ", which no case gives";
}

class EachOption : public DeclaredOptions, public ::testing::WithParamInterface<std::string> {};

TEST_P(EachOption, ChangesWhatTheCommandWritesOrIsRefusedWithAReason) {
    for (const Case& test : allCases()) {
        if (test.command != GetParam()) continue;
        SCOPED_TRACE(test.command + " " + test.option);
        std::vector<std::string> without = {test.command};
        without.insert(without.end(), test.without.begin(), test.without.end());
        std::vector<std::string> with = {test.command};
        const auto& rest = test.instead.empty() ? test.without : test.instead;
        with.insert(with.end(), rest.begin(), rest.end());
        with.insert(with.end(), test.with.begin(), test.with.end());

        const bool messages = MessageOptions.count(test.option) > 0;
        const Written before = runCase(without, messages);
        const Written after = runCase(with, messages);
        const std::string reason = lastErr_;
        const bool refused = after.status != 0 && reason.find(test.option) != std::string::npos &&
                             reason.find("unknown option") == std::string::npos;
        EXPECT_TRUE(refused || !(after == before))
            << "the same without it as with it; with it, status " << after.status << ": " << reason;
    }
}

// The commands that declare options (thumbnail and copy declare none), one test each so that
// they run side by side.
INSTANTIATE_TEST_SUITE_P(Commands, EachOption,
                         ::testing::Values("convert", "info", "coverage", "merge", "complete",
                                           "show", "render", "diff"));
