#include "MusicLibrary.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "CommandLine.h"
#include "Messages.h"
#include "charsets/TextCodes.h"
#include "charsets/TextDecoding.h"

namespace velmo::cli {

namespace {

namespace fs = std::filesystem;

// A lyrics file or cue sheet larger than this is no text a player shows.
constexpr std::uintmax_t LargestText = 16u << 20;

// The tags a player shows, by TagLib's property names, and what the report calls them.
constexpr std::pair<const char*, const char*> ShownTags[] = {
    {"TITLE", "title"}, {"ARTIST", "artist"}, {"ALBUM", "album"}, {"ALBUMARTIST", "album artist"},
    {"GENRE", "genre"},
};

std::string lowercase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const fs::path& path) {
    const std::string extension = path.extension().string();
    return lowercase(extension.empty() ? extension : extension.substr(1));
}

TagLib::String fromSet(std::string_view bytes, const std::string& set) {
    if (const auto points = charsets::DecodeFromSet(bytes, set)) {
        std::string utf8;
        for (const char32_t point : *points) charsets::AppendUtf8(utf8, point);
        return TagLib::String(utf8, TagLib::String::UTF8);
    }
    // Bytes the set has no character for: taken as TagLib takes them.
    return TagLib::String(std::string(bytes), TagLib::String::Latin1);
}

// ID3v1 fields in an 8-bit set: each ends at its first NUL, the rest and trailing spaces being
// padding.
class Id3v1InSet : public TagLib::ID3v1::StringHandler {
  public:
    explicit Id3v1InSet(std::string set) : set_(std::move(set)) {}
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        std::string_view bytes(data.data(), data.size());
        bytes = bytes.substr(0, bytes.find('\0'));
        while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
        return fromSet(bytes, set_);
    }

  private:
    std::string set_;
};

// ID3v2 text marked Latin-1 in an 8-bit set.
class Id3v2Latin1InSet : public TagLib::ID3v2::Latin1StringHandler {
  public:
    explicit Id3v2Latin1InSet(std::string set) : set_(std::move(set)) {}
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return fromSet(std::string_view(data.data(), data.size()), set_);
    }

  private:
    std::string set_;
};

// TagLib's handlers are process-wide: set for one reading of a library, TagLib's own after.
class TagCharset {
  public:
    explicit TagCharset(const std::optional<std::string>& set) {
        if (!set) return;
        id3v1_.emplace(*set);
        id3v2_.emplace(*set);
        TagLib::ID3v1::Tag::setStringHandler(&*id3v1_);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&*id3v2_);
    }
    ~TagCharset() {
        if (!id3v1_) return;
        TagLib::ID3v1::Tag::setStringHandler(nullptr);
        TagLib::ID3v2::Tag::setLatin1StringHandler(nullptr);
    }
    TagCharset(const TagCharset&) = delete;
    TagCharset& operator=(const TagCharset&) = delete;

  private:
    std::optional<Id3v1InSet> id3v1_;
    std::optional<Id3v2Latin1InSet> id3v2_;
};

void addTags(const TagLib::PropertyMap& properties, const std::string& where,
             NeededCharacters& needed) {
    for (const auto& [key, what] : ShownTags) {
        const auto found = properties.find(key);
        if (found == properties.end()) continue;
        for (const TagLib::String& value : found->second)
            needed.add(charsets::DecodeUtf8(value.to8Bit(true)).points, where, what);
    }
}

// The tags of an audio file. An MP3 may carry ID3v2, ID3v1 and APE tags at once, and a player
// may show any of them; other files have one set of tags.
bool readTags(const fs::path& path, const std::string& where, NeededCharacters& needed) {
    const TagLib::FileRef file(path.c_str(), false);
    if (file.isNull()) return false;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
        if (mpeg->hasID3v2Tag()) addTags(mpeg->ID3v2Tag()->properties(), where, needed);
        if (mpeg->hasID3v1Tag()) addTags(mpeg->ID3v1Tag()->properties(), where, needed);
        if (mpeg->hasAPETag()) addTags(mpeg->APETag()->properties(), where, needed);
        return true;
    }
    addTags(file.file()->properties(), where, needed);
    return true;
}

std::set<std::string> audioExtensions() {
    std::set<std::string> extensions;
    for (const TagLib::String& extension : TagLib::FileRef::defaultFileExtensions())
        extensions.insert(lowercase(extension.to8Bit()));
    return extensions;
}

void addName(const std::string& name, const std::string& where, NeededCharacters& needed,
             std::ostream& err) {
    const charsets::DecodedText text = charsets::DecodeUtf8(name);
    if (text.malformed)
        PrintMessage(err, where + ": the name is not UTF-8; its other characters are counted");
    needed.add(text.points, where, "name");
}

}  // namespace

bool IsLibraryText(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension == "lrc" || extension == "txt" || extension == "cue";
}

void ReadTextFile(const std::string& path, const std::string& where,
                  const std::optional<std::string>& charset, NeededCharacters& needed,
                  std::ostream& err) {
    std::string bytes;
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        if (error) throw Failure(path + ": " + error.message());
        if (size > LargestText)
            throw Failure(path + ": larger than 16 MiB, no text a player shows");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Failure(path + ": cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const charsets::DecodedText text = charsets::DecodeTextFile(bytes, charset);
    if (text.malformed)
        PrintMessage(err, where + ": not UTF-8" + (charset ? " nor " + *charset : std::string()) +
                              "; its other characters are counted");
    needed.add(text.points, where, "text");
}

void ReadMusicLibrary(const std::string& root, const std::optional<std::string>& tagCharset,
                      NeededCharacters& needed, std::ostream& err) {
    std::error_code error;
    if (!fs::is_directory(root, error))
        throw Failure(root + (fs::exists(root, error) ? ": not a folder" : ": no such folder"));
    // In the order of their paths, so that the places a report names are the same every time.
    std::vector<fs::directory_entry> entries;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error))
        entries.push_back(*walk);
    if (error) PrintMessage(err, root + ": " + error.message() + "; the rest is read");
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path() < b.path();
              });
    const TagCharset charset(tagCharset);
    const std::set<std::string> audio = audioExtensions();
    for (const fs::directory_entry& entry : entries) {
        const std::string where = entry.path().lexically_relative(root).generic_string();
        addName(entry.path().filename().string(), where, needed, err);
        std::error_code ignored;
        if (entry.is_symlink(ignored) || !entry.is_regular_file(ignored)) continue;
        if (IsLibraryText(entry.path().string())) {
            try {
                ReadTextFile(entry.path().string(), where, tagCharset, needed, err);
            } catch (const Failure& failure) {
                PrintMessage(err, std::string(failure.what()) + "; skipped");
            }
        } else if (audio.count(extensionOf(entry.path())) &&
                   !readTags(entry.path(), where, needed)) {
            PrintMessage(err, where + ": TagLib cannot read its tags; skipped");
        }
    }
}

}  // namespace velmo::cli
