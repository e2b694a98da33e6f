#pragma once

// Which set ID3 text read as Latin-1 is really in, as uchardet judges its bytes: an ID3v1 tag or
// an ID3v2 frame marked Latin-1 says nothing of its set, and old libraries hold CP1251, Shift JIS
// or GBK there. A folder is judged on its own where its tags give enough bytes for a sure guess,
// the rest of the library together else.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::musiclibrary {

class TagSetGuess {
  public:
    // The bytes a folder's tags must give for it to be judged on its own.
    static constexpr std::size_t FolderBytes = 100;
    // Below this many bytes other than ASCII, nothing is judged: uchardet takes a short
    // "Café del Mar" for ISO-8859-2 and "Кино" in CP1251 for ISO-8859-6.
    static constexpr std::size_t SureBytes = 16;

    // The bytes of one tag read as Latin-1 in the folder named. A tag of ASCII alone reads alike
    // in every set these are: it is left out, and false returned.
    bool add(const std::string& folder, std::string_view bytes);

    struct Set {
        std::string named;  // as uchardet names it: "WINDOWS-1251"
        std::string iconv;  // as iconv reads it: "CP1251"; empty where iconv cannot
        std::size_t tags = 0;
    };
    // Judges every folder through charsetOf, uchardet's name of the set of some bytes ("" where
    // it cannot tell; AudioTags::charsetOf); setOf and found answer after it.
    void judge(const std::function<std::string(std::string_view)>& charsetOf);
    // The set a folder's tags look like; nullptr where Latin-1 (or nothing sure).
    const Set* setOf(const std::string& folder) const;
    // Each set other than Latin-1 that some folder's tags look like, with how many tags, in the
    // order of their names.
    const std::vector<Set>& found() const { return sets_; }

  private:
    struct Folder {
        std::string bytes;  // its tags, one a line
        std::size_t tags = 0;
        std::string set;  // as uchardet names it; empty for Latin-1
    };

    std::map<std::string, Folder> folders_;
    std::vector<Set> sets_;
};

// iconv's name of a set uchardet names, where they differ; the same name else.
std::string IconvNameOf(const std::string& uchardetName);

}  // namespace velmo::musiclibrary
