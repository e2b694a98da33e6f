#pragma once

// Music tags, read by the TagLib module (musiclibrary/tags), which is loaded on first use, and
// uchardet's judgement of the set of their bytes, which the module makes too.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velmo::musiclibrary {

class AudioTags {
  public:
    // Loads the module from beside the program, or from where it is installed; throws
    // LibraryError when it is in neither place.
    AudioTags();
    ~AudioTags();
    AudioTags(const AudioTags&) = delete;
    AudioTags& operator=(const AudioTags&) = delete;

    // The extensions of the files TagLib reads, in lower case.
    const std::set<std::string>& extensions() const { return extensions_; }
    // Decodes ID3v1 tags and ID3v2 text marked Latin-1 in the 8-bit set named (Latin-1 where
    // none is) while this object lives.
    void decodeLatin1In(const std::optional<std::string>& set);
    // Reads them byte by byte instead, each byte the character of its code, trimmed as a set
    // named trims them: their bytes, to be decoded once their set is known.
    void keepLatin1Bytes();
    // The set uchardet takes the bytes for, as it names it ("WINDOWS-1251"); empty where it
    // cannot tell.
    std::string charsetOf(std::string_view bytes) const;
    enum class Outcome {
        Read,
        NotAudio,     // no audio file TagLib knows, or one it cannot open
        OutOfMemory,  // its tags do not fit in memory
        Failed,       // TagLib failed otherwise
    };
    // Gives each value of the shown tags of an audio file (what, UTF-8, and whether it is ID3
    // text read as Latin-1: an ID3v1 field or a string of an ID3v2 frame marked Latin-1).
    Outcome read(const std::string& path,
                 const std::function<void(const char* what, std::string_view utf8, bool latin1)>&
                     value) const;

  private:
    struct Module;
    std::unique_ptr<Module> module_;
    std::set<std::string> extensions_;
    std::string set_;
};

}  // namespace velmo::musiclibrary
