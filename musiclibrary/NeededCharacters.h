#pragma once

// The characters a player will show, gathered from the user's music, texts and languages, each
// with the first few places it is used.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::musiclibrary {

// The language a name writes its ideographs in: Japanese where it holds kana, Korean where it
// holds Hangul, else Chinese. A name of a track is its file name, title, artist and album with
// its folder's name; of another file or a folder, its name (and a text's words) with its folder's.
enum class NameLanguage : unsigned char { Chinese, Japanese, Korean };
constexpr std::size_t NameLanguageCount = 3;
NameLanguage LanguageOfName(std::u32string_view name);

class NeededCharacters {
  public:
    // Where a character is used: a file or folder (relative to the library), and what of it
    // ("name", "title", "text", ...).
    struct Place {
        std::string where;
        std::string what;
    };
    struct Uses {
        std::size_t count = 0;     // places
        std::vector<Place> first;  // at most FirstPlaces
        std::size_t lastText = 0;  // the text it was last counted in, from 1
        // Every text it is used in, kept only for a character charsets::NotAsWrittenOf marks:
        // the places of a script shown not as written are counted once, however many of its
        // characters each holds.
        std::vector<std::size_t> texts;
        // Of an ideograph (script Han), its places in names of each language, and the number
        // of the first such place (from 1; 0 for none).
        std::array<std::size_t, NameLanguageCount> inNames{};
        std::array<std::size_t, NameLanguageCount> firstInNames{};
        // The language of most of its places, a tie going to the one of its first place.
        NameLanguage nameLanguage() const;
    };
    static constexpr std::size_t FirstPlaces = 3;

    // Every character of the text but the controls (tabs, line ends), used at the place, which
    // is in a name of the language given (else the text's own).
    void add(std::u32string_view text, const std::string& where, const std::string& what,
             NameLanguage language);
    void add(std::u32string_view text, const std::string& where, const std::string& what) {
        add(text, where, what, LanguageOfName(text));
    }
    const std::map<char32_t, Uses>& characters() const { return characters_; }

    // A folder, file or tag that could not be read, as "PATH: REASON": what characters it holds
    // is unknown. The first glyphs::ListedItems are kept, the rest counted.
    void unreadable(std::string message);
    std::size_t unreadableCount() const { return unreadable_; }
    const std::vector<std::string>& firstUnreadable() const { return firstUnreadable_; }

  private:
    std::map<char32_t, Uses> characters_;
    std::size_t texts_ = 0;
    std::vector<std::string> firstUnreadable_;
    std::size_t unreadable_ = 0;
};

}  // namespace velmo::musiclibrary
