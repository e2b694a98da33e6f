#include "musiclibrary/MusicLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "charsets/TextCodes.h"
#include "charsets/TextDecoding.h"
#include "musiclibrary/AudioTags.h"
#include "musiclibrary/TagSetGuess.h"

namespace velmo::musiclibrary {

namespace {

namespace fs = std::filesystem;

// A lyrics file or cue sheet larger than this is no text a player shows.
constexpr std::size_t LargestText = std::size_t(16) << 20;
constexpr std::size_t ReadPiece = std::size_t(64) << 10;

std::string lowercase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const fs::path& path) {
    const std::string extension = path.extension().string();
    return lowercase(extension.empty() ? extension : extension.substr(1));
}

// The text files of a library whose characters a player shows.
bool isLibraryText(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension == "lrc" || extension == "txt" || extension == "cue";
}

// Where a note on what was read goes.
using Say = std::function<void(const std::string&)>;

// One file's or folder's characters: its name and what it holds, added together, as the
// language its name writes ideographs in takes its folder's name and its words too.
struct Place {
    struct Value {
        const char* what;
        std::u32string points;
        // A tag read as Latin-1, kept as its bytes until its folder's set is judged.
        std::string bytes;
        std::string folder;
        bool undecoded = false;
    };
    std::string where;
    std::u32string name;
    std::u32string named;  // the words that tell the language: the name, its folder's name
    std::vector<Value> values;
};

// The tags whose words, with the file's and its folder's names, tell a track's language; a
// text's words tell its own.
bool tellsLanguage(std::string_view what) {
    return what == "title" || what == "artist" || what == "album" || what == "text";
}

// Where the places read go: straight to the needed, or, while the set of some tags is still to
// be judged, kept in the order read and added once it is, so that the places stay in path order.
class Adding {
  public:
    Adding(NeededCharacters& needed, bool keeping) : needed_(needed), keeping_(keeping) {}
    // About how many places will be kept.
    void expect(std::size_t places) {
        if (keeping_) kept_.reserve(places);
    }
    void add(Place place) {
        if (keeping_)
            kept_.push_back(std::move(place));
        else
            addNow(place, nullptr);
    }
    // Adds what was kept, each tag's bytes in the set its folder's tags look like (where iconv
    // reads them all so; Latin-1 else, as a set given is read).
    void finish(const TagSetGuess& guess) {
        for (Place& place : kept_) addNow(place, &guess);
        kept_.clear();
    }

  private:
    void addNow(Place& place, const TagSetGuess* guess) {
        for (Place::Value& value : place.values) {
            if (value.undecoded) value.points = decoded(value, guess);
            if (tellsLanguage(value.what)) place.named += value.points;
        }
        const NameLanguage language = LanguageOfName(place.named);
        needed_.add(place.name, place.where, "name", language);
        for (const Place::Value& value : place.values)
            needed_.add(value.points, place.where, value.what, language);
    }
    static std::u32string decoded(const Place::Value& value, const TagSetGuess* guess) {
        const TagSetGuess::Set* set = guess ? guess->setOf(value.folder) : nullptr;
        if (set && !set->iconv.empty())
            if (auto points = charsets::DecodeFromSet(value.bytes, set->iconv)) return *points;
        std::u32string points;
        for (const char byte : value.bytes) points += static_cast<unsigned char>(byte);
        return points;
    }

    NeededCharacters& needed_;
    bool keeping_;
    std::vector<Place> kept_;
};

// The bytes of text read as Latin-1, each character the byte of its code; false where one is
// beyond Latin-1, which no byte read so gives.
bool latin1Bytes(std::u32string_view points, std::string& bytes) {
    bytes.clear();
    for (const char32_t point : points) {
        if (point > 0xFF) return false;
        bytes += char(point);
    }
    return true;
}

// What the tags of a set found look like, and how they are read.
std::string lookAlike(const TagSetGuess::Set& set, bool automatic) {
    const bool one = set.tags == 1;
    std::string text = std::to_string(set.tags) + (one ? " tag" : " tags") +
                       (automatic ? "" : " read as Latin-1") + (one ? " looks" : " look") +
                       " like " + set.named;
    if (set.iconv.empty())
        return text + ", which iconv cannot read" + (automatic ? ": read as Latin-1" : "");
    if (automatic) return text + ": read as " + set.iconv + " (--tag-charset auto)";
    return text + ": --tag-charset " + set.iconv + " reads " + (one ? "it" : "them") + " so";
}

std::u32string nameOf(const fs::path& path, const std::string& where, const Say& say) {
    charsets::DecodedText text = charsets::DecodeUtf8(path.filename().string());
    if (text.malformed) say(where + ": the name is not UTF-8; its other characters are counted");
    return std::move(text.points);
}

// An open file, closed at the end unless it is standard input.
class Descriptor {
  public:
    Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~Descriptor() {
        if (owned_ && fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
    bool owned_;
};

constexpr const char* NoText = "16 MiB, no text a player shows";

// The bytes of a text, 16 MiB at most. A file's size is asked first, so that a large one is
// refused unread; a pipe, FIFO or device is read to one byte past the bound, so that
// /dev/zero is refused as soon as it is known to be too large. onlyRegular refuses any but a
// regular file, opened without waiting (a FIFO in a music library is no text of it).
std::string readText(const std::string& path, bool onlyRegular) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    const int flags = O_RDONLY | O_CLOEXEC | (onlyRegular ? O_NONBLOCK : 0);
    const Descriptor in(standardInput ? STDIN_FILENO : ::open(path.c_str(), flags), !standardInput);
    if (in.get() < 0) throw LibraryError(name + ": " + std::strerror(errno));
    struct stat about {};
    if (::fstat(in.get(), &about) != 0) throw LibraryError(name + ": " + std::strerror(errno));
    if (S_ISDIR(about.st_mode)) throw LibraryError(name + ": " + std::strerror(EISDIR));
    const bool regular = S_ISREG(about.st_mode);
    if (onlyRegular && !regular) throw LibraryError(name + ": not a regular file");
    if (regular && std::uintmax_t(about.st_size) > LargestText)
        throw LibraryError(name + ": " + std::to_string(about.st_size) + " bytes, larger than " +
                           NoText);
    std::string bytes;
    if (regular) bytes.reserve(std::size_t(about.st_size));
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + ReadPiece);
        const ssize_t got = ::read(in.get(), bytes.data() + had, ReadPiece);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0) throw LibraryError(name + ": " + std::strerror(errno));
        bytes.resize(had + std::size_t(got));
        if (got == 0) break;
        if (bytes.size() > LargestText) throw LibraryError(name + ": more than " + NoText);
    }
    return bytes;
}

std::u32string textOf(const std::string& bytes, const std::string& where,
                      const std::optional<std::string>& charset, const Say& say) {
    charsets::DecodedText text = charsets::DecodeTextFile(bytes, charset);
    if (text.malformed)
        say(where + ": not UTF-8" + (charset ? " nor " + *charset : std::string()) +
            "; its other characters are counted");
    return std::move(text.points);
}

// A file or folder under the root, as the walk found it.
struct Entry {
    fs::path path;
    fs::file_type type;  // of the entry itself: a link is a link
};

// Every entry under root, in the order of their paths. A folder that cannot be opened or read
// to its end is unreadable; the walk goes on with its siblings. Only one folder is open at a
// time, however deep the tree.
std::vector<Entry> entriesUnder(const fs::path& root, ReadingObserver& observer,
                                std::vector<std::pair<fs::path, std::string>>& unread) {
    std::vector<Entry> entries;
    std::size_t files = 0;
    std::vector<fs::path> folders = {root};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        fs::directory_iterator walk(folder, error);
        for (; !error && walk != fs::directory_iterator(); walk.increment(error)) {
            std::error_code unknown;
            const fs::file_type type = walk->symlink_status(unknown).type();
            entries.push_back({walk->path(), type});
            if (unknown)  // gone since, or a path too long to ask about
                unread.emplace_back(walk->path(), walk->path().string() + ": " + unknown.message());
            else if (type == fs::file_type::directory)
                folders.push_back(walk->path());
            if (type == fs::file_type::regular) observer.progress(++files, 0);
        }
        if (error) unread.emplace_back(folder, folder.string() + ": " + error.message());
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

// Why an audio file TagLib did not take cannot be read, where the system says so (not allowed,
// gone); nothing where it can be opened, and is only no audio TagLib knows.
std::optional<std::string> whyUnopened(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string(std::strerror(errno));
    ::close(fd);
    return std::nullopt;
}

}  // namespace

void ReadTextFile(const std::string& path, const std::string& where,
                  const std::optional<std::string>& charset, NeededCharacters& needed,
                  ReadingObserver& observer) {
    const std::u32string text =
        textOf(readText(path, false), where, charset == AutoTagCharset ? std::nullopt : charset,
               [&](const std::string& note) { observer.note(note); });
    needed.add(text, where, "text", LanguageOfName(text));
}

void ReadMusicLibrary(const std::string& root, const std::optional<std::string>& tagCharset,
                      NeededCharacters& needed, ReadingObserver& observer) {
    std::error_code error;
    if (!fs::is_directory(root, error))
        throw LibraryError(root +
                           (fs::exists(root, error) ? ": not a folder" : ": no such folder"));
    const Say say = [&](const std::string& text) { observer.note(text); };
    // Kept with their paths and given in path order at the end, as the places are.
    std::vector<std::pair<fs::path, std::string>> unread;
    // In the order of their paths, so that the places a report names are the same every time.
    const std::vector<Entry> entries = entriesUnder(root, observer, unread);
    const std::size_t files =
        std::size_t(std::count_if(entries.begin(), entries.end(), [](const Entry& entry) {
            return entry.type == fs::file_type::regular;
        }));
    observer.scanning();
    std::size_t scanned = 0;
    const bool automatic = tagCharset == AutoTagCharset;
    const bool guessing = automatic || !tagCharset;
    // Texts are no tags: with "auto", those not in UTF-8 are read as without a set.
    const std::optional<std::string> textCharset = automatic ? std::nullopt : tagCharset;
    AudioTags tags;
    if (automatic)
        tags.keepLatin1Bytes();
    else
        tags.decodeLatin1In(tagCharset);
    // The tags read as Latin-1, judged once all are read: without a set given, to say what they
    // look like; with "auto", to decode them so.
    TagSetGuess guess;
    Adding adding(needed, automatic);
    adding.expect(entries.size());
    for (const Entry& entry : entries) {
        Place place{entry.path.lexically_relative(root).generic_string(), {}, {}, {}};
        const std::string& where = place.where;
        const std::string path = entry.path.string();
        place.name = nameOf(entry.path, where, say);
        place.named = place.name;
        if (entry.path.parent_path() != root)  // the root's own name tells nothing
            place.named +=
                charsets::DecodeUtf8(entry.path.parent_path().filename().string()).points;
        if (entry.type != fs::file_type::regular) {
            adding.add(std::move(place));
            continue;
        }
        observer.progress(++scanned, files);
        if (isLibraryText(path)) {
            try {
                place.values.push_back(
                    {"text", textOf(readText(path, true), where, textCharset, say), {}, {}});
            } catch (const LibraryError& failure) {
                unread.emplace_back(entry.path, failure.what());
            }
        } else if (tags.extensions().count(extensionOf(entry.path))) {
            const std::string folder = fs::path(where).parent_path().generic_string();
            const AudioTags::Outcome outcome =
                tags.read(path, [&](const char* what, std::string_view utf8, bool latin1) {
                    charsets::DecodedText text = charsets::DecodeUtf8(utf8);
                    std::string bytes;
                    if (guessing && latin1 && latin1Bytes(text.points, bytes) &&
                        guess.add(folder, bytes) && automatic)
                        place.values.push_back({what, {}, std::move(bytes), folder, true});
                    else
                        place.values.push_back({what, std::move(text.points), {}, {}});
                });
            if (outcome == AudioTags::Outcome::OutOfMemory)
                unread.emplace_back(entry.path, path + ": its tags do not fit in memory");
            else if (outcome == AudioTags::Outcome::Failed)
                unread.emplace_back(entry.path, path + ": TagLib failed reading its tags");
            else if (outcome == AudioTags::Outcome::NotAudio) {
                if (const auto why = whyUnopened(path))
                    unread.emplace_back(entry.path, path + ": " + *why);
                else  // a player plays it no more than TagLib reads it: only its name shows
                    say(where + ": TagLib cannot read its tags; skipped");
            }
        }
        adding.add(std::move(place));
    }
    guess.judge([&](std::string_view bytes) { return tags.charsetOf(bytes); });
    for (const TagSetGuess::Set& set : guess.found()) say(lookAlike(set, automatic));
    adding.finish(guess);
    std::stable_sort(unread.begin(), unread.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, message] : unread) needed.unreadable(std::move(message));
}

}  // namespace velmo::musiclibrary
