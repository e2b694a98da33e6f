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
#include <utility>
#include <vector>

#include "charsets/TextCodes.h"
#include "charsets/TextDecoding.h"
#include "musiclibrary/AudioTags.h"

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

std::u32string nameOf(const fs::path& path, const std::string& where, const Say& say) {
    charsets::DecodedText text = charsets::DecodeUtf8(path.filename().string());
    if (text.malformed) say(where + ": the name is not UTF-8; its other characters are counted");
    return std::move(text.points);
}

// The tags whose words, with the file's and its folder's names, tell a track's language.
bool namesTrack(std::string_view what) {
    return what == "title" || what == "artist" || what == "album";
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

void addText(const charsets::DecodedText& text, const std::string& where,
             const std::optional<std::string>& charset, NeededCharacters& needed, const Say& say,
             NameLanguage language) {
    if (text.malformed)
        say(where + ": not UTF-8" + (charset ? " nor " + *charset : std::string()) +
            "; its other characters are counted");
    needed.add(text.points, where, "text", language);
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
    const charsets::DecodedText text = charsets::DecodeTextFile(readText(path, false), charset);
    addText(
        text, where, charset, needed, [&](const std::string& note) { observer.note(note); },
        LanguageOfName(text.points));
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
    AudioTags tags;
    tags.decodeLatin1In(tagCharset);
    for (const Entry& entry : entries) {
        const std::string where = entry.path.lexically_relative(root).generic_string();
        const std::string path = entry.path.string();
        const std::u32string name = nameOf(entry.path, where, say);
        // The name's language counts its folder's name too (none for the root's own).
        std::u32string named = name;
        if (entry.path.parent_path() != root)
            named += charsets::DecodeUtf8(entry.path.parent_path().filename().string()).points;
        const bool regular = entry.type == fs::file_type::regular;
        if (!regular || (!isLibraryText(path) && !tags.extensions().count(extensionOf(entry.path))))
            needed.add(name, where, "name", LanguageOfName(named));
        if (!regular) continue;
        observer.progress(++scanned, files);
        if (isLibraryText(path)) {
            std::optional<charsets::DecodedText> text;
            try {
                text = charsets::DecodeTextFile(readText(path, true), tagCharset);
            } catch (const LibraryError& failure) {
                unread.emplace_back(entry.path, failure.what());
            }
            const NameLanguage language = LanguageOfName(text ? named + text->points : named);
            needed.add(name, where, "name", language);
            if (text) addText(*text, where, tagCharset, needed, say, language);
        } else if (tags.extensions().count(extensionOf(entry.path))) {
            // The tags are gathered first: the track's name holds its title, artist and album.
            std::vector<std::pair<const char*, std::u32string>> values;
            const AudioTags::Outcome outcome =
                tags.read(path, [&](const char* what, std::string_view utf8) {
                    values.emplace_back(what, charsets::DecodeUtf8(utf8).points);
                    if (namesTrack(what)) named += values.back().second;
                });
            const NameLanguage language = LanguageOfName(named);
            needed.add(name, where, "name", language);
            for (const auto& [what, text] : values) needed.add(text, where, what, language);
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
    }
    std::stable_sort(unread.begin(), unread.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, message] : unread) needed.unreadable(std::move(message));
}

}  // namespace velmo::musiclibrary
