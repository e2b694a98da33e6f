// Installed fonts by fontconfig pattern, and the refusals a command tells apart by their type.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "systemfonts/FontByName.h"

using namespace velmo::systemfonts;

namespace {

const std::string DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

enum class Outcome { Found, BadPattern, NoSuchFont, OtherError };

Outcome lookUp(const std::string& pattern, InstalledFont& found) {
    try {
        found = FindInstalledFont(pattern);
        return Outcome::Found;
    } catch (const FontPatternError&) {
        return Outcome::BadPattern;
    } catch (const NoSuchFontError&) {
        return Outcome::NoSuchFont;
    } catch (const SystemFontError&) {
        return Outcome::OtherError;
    }
}

}  // namespace

// A pattern that cannot be read and one of a family no font has are refused by different types
// (a wrong command line, a font the machine lacks), each naming the pattern.
TEST(FindInstalledFont, FindsTheFamilyAndRefusesByKind) {
    ASSERT_TRUE(std::filesystem::exists(DejaVuDir + "DejaVuSansMono-Bold.ttf"))
        << "run scripts/setup.sh";
    const struct {
        std::string pattern;
        Outcome outcome;
        std::string file;  // where found
    } cases[] = {
        {"DejaVu Sans Mono:bold", Outcome::Found, DejaVuDir + "DejaVuSansMono-Bold.ttf"},
        {"dejavusansmono", Outcome::Found, DejaVuDir + "DejaVuSansMono.ttf"},
        {"monospace", Outcome::Found, ""},
        {"Sans:weight=heavyish", Outcome::BadPattern, ""},
        {"No Such Family Of Velmo", Outcome::NoSuchFont, ""},
    };
    for (const auto& c : cases) {
        InstalledFont found;
        EXPECT_EQ(lookUp(c.pattern, found), c.outcome) << c.pattern;
        if (!c.file.empty()) {
            EXPECT_EQ(found.file, c.file) << c.pattern;
        }
        if (c.outcome == Outcome::Found) {
            EXPECT_FALSE(found.family.empty()) << c.pattern;
        }
    }
    try {
        FindInstalledFont("No Such Family Of Velmo");
    } catch (const NoSuchFontError& error) {
        EXPECT_EQ(
            std::string(error.what())
                .rfind("no installed font matches 'No Such Family Of Velmo'; the nearest is ", 0),
            0u)
            << error.what();
    }
}

// Every font given has some of the characters asked for, and says which, in the order asked.
TEST(InstalledFontsFor, EachFontHasSomeOfTheCharactersInTheOrderAsked) {
    const std::vector<char32_t> asked = {U'Ж', U'A', U'\uFFFE', U'λ'};
    const std::vector<InstalledFontFor> fonts = InstalledFontsFor("monospace", asked);
    ASSERT_FALSE(fonts.empty());
    for (const InstalledFontFor& font : fonts) {
        ASSERT_FALSE(font.has.empty()) << font.font.file;
        EXPECT_TRUE(std::filesystem::exists(font.font.file)) << font.font.file;
        std::size_t at = 0;
        for (const char32_t point : font.has) {
            const auto place = std::find(asked.begin() + std::ptrdiff_t(at), asked.end(), point);
            ASSERT_NE(place, asked.end()) << font.font.file << " has what was not asked";
            at = std::size_t(place - asked.begin()) + 1;
        }
        EXPECT_EQ(std::count(font.has.begin(), font.has.end(), U'\uFFFE'), 0) << font.font.file;
    }
    EXPECT_TRUE(InstalledFontsFor("monospace", {}).empty());
}
