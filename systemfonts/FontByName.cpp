#include "systemfonts/FontByName.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "systemfonts/FontLanguages.h"
#include "systemfonts/FontconfigHandles.h"

namespace velmo::systemfonts {

namespace {

// fontconfig's generic names, which stand for whatever the configuration prefers: asking for
// one accepts any family. ("mono" and "sans" become these in the configuration.) fontconfig has
// no call that tells whether a family is such an alias.
constexpr const char* GenericFamilies[] = {
    "sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math",
};

// As fontconfig compares families: blanks and ASCII case do not count.
bool sameFamily(std::string_view a, std::string_view b) {
    const auto folded = [](std::string_view text) {
        std::string kept;
        for (const char c : text)
            if (c != ' ') kept += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        return kept;
    };
    return folded(a) == folded(b);
}

std::vector<std::string> familiesOf(const FcPattern* pattern) {
    std::vector<std::string> families;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        families.emplace_back(reinterpret_cast<const char*>(family));
    return families;
}

// The families the match may have: those the pattern names, and those the configuration binds
// to them strongly (metric-compatible equals, "DejaVu LGC Sans Mono" for "DejaVu Sans Mono").
// The weakly bound ones are the fallbacks for any family, the very matches to refuse.
std::vector<std::string> acceptedFamilies(const FcPattern* substituted) {
    std::vector<std::string> families;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0;
         FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (binding == FcValueBindingStrong && value.type == FcTypeString)
            families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    return families;
}

bool isGeneric(const std::string& family) {
    for (const char* generic : GenericFamilies)
        if (sameFamily(family, generic)) return true;
    return false;
}

// The pattern read, throwing for one fontconfig cannot read.
Pattern parsed(const std::string& pattern) {
    Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!asked) throw FontPatternError("cannot read the font pattern '" + pattern + "'");
    return asked;
}

// A configuration of our own, loaded now and dropped after: fontconfig's shared one would stay
// for the life of the program. The pattern gets its substitutions for matching in it.
Config configFor(FcPattern* asked) {
    Config config(FcInitLoadConfigAndFonts());
    if (!config) throw SystemFontError("fontconfig cannot load its configuration");
    if (!FcConfigSubstitute(config.get(), asked, FcMatchPattern)) throw std::bad_alloc();
    FcDefaultSubstitute(asked);
    return config;
}

// The font file, face and family a match names; nothing where it names no file.
std::optional<InstalledFont> installedFontOf(FcPattern* match) {
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    InstalledFont found;
    found.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
        found.face = index & 0xFFFF;  // the upper bits number a variable font's named instance
    const std::vector<std::string> families = familiesOf(match);
    found.family = families.empty() ? "?" : families.front();
    return found;
}

}  // namespace

InstalledFont FindInstalledFont(const std::string& pattern) {
    const Pattern asked = parsed(pattern);
    const bool familyGiven = !familiesOf(asked.get()).empty();
    const Config config = configFor(asked.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config.get(), asked.get(), &result));
    const std::optional<InstalledFont> installed = installedFontOf(match.get());
    if (!installed) throw NoSuchFontError("no installed font matches '" + pattern + "'");
    const InstalledFont& found = *installed;
    const std::vector<std::string> families = familiesOf(match.get());
    if (!familyGiven) return found;
    const std::vector<std::string> accepted = acceptedFamilies(asked.get());
    for (const std::string& family : accepted) {
        if (isGeneric(family)) return found;
        for (const std::string& matched : families)
            if (sameFamily(matched, family)) return found;
    }
    throw NoSuchFontError("no installed font matches '" + pattern + "'; the nearest is " +
                          found.family);
}

std::vector<InstalledFontFor> InstalledFontsFor(const std::string& pattern,
                                                const std::vector<char32_t>& characters) {
    const Pattern asked = parsed(pattern);
    const CharSet wanted(FcCharSetCreate());
    if (!wanted) throw std::bad_alloc();
    for (const char32_t point : characters) FcCharSetAddChar(wanted.get(), FcChar32(point));
    FcPatternAddCharSet(asked.get(), FC_CHARSET, wanted.get());
    const Config config = configFor(asked.get());
    FcResult result = FcResultNoMatch;
    // Untrimmed: a trimmed sort drops every font that adds nothing to those before it, so a
    // damaged font that fontconfig still indexes would hide its intact twin.
    const FontSet sorted(FcFontSort(config.get(), asked.get(), FcFalse, nullptr, &result));
    std::vector<InstalledFontFor> fonts;
    if (!sorted) return fonts;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charmap = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charmap) != FcResultMatch)
            continue;
        std::vector<char32_t> has;
        for (const char32_t point : characters)
            if (FcCharSetHasChar(charmap, FcChar32(point))) has.push_back(point);
        if (has.empty()) continue;
        if (std::optional<InstalledFont> font = installedFontOf(sorted->fonts[i])) {
            std::vector<std::string> languages = LanguagesOf(sorted->fonts[i], font->family);
            fonts.push_back({std::move(*font), std::move(has), std::move(languages)});
        }
    }
    return fonts;
}

}  // namespace velmo::systemfonts
