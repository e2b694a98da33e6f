/*
 * Gathers into NeededCharacters the characters a music player would show from a library folder:
 * every entry's name, the text of lyrics and cue files, and the tags AudioTags reads from audio
 * files. Each is recorded with its path relative to the root. All entries are collected and sorted
 * by path before any is read. Read problems are printed on err and the walk goes on; only a root
 * that is not a folder, or a single text file that cannot be read, throws.
 */
#include "MusicLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "AudioTags.h"
#include "CommandLine.h"
#include "Messages.h"
#include "charsets/TextCodes.h"
#include "charsets/TextDecoding.h"

namespace velmo::cli {

namespace {

namespace fs = std::filesystem;

// A lyrics file or cue sheet larger than this is no text a player shows.
constexpr std::uintmax_t LargestText = 16u << 20;

std::string lowercase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const fs::path& path) {
    const std::string extension = path.extension().string();
    // "Song.LRC" has the extension ".LRC"; the dot is dropped and the rest lowercased to "lrc". A
    // path with no extension gives an empty string.
    return lowercase(extension.empty() ? extension : extension.substr(1));
}

// The text files of a library whose characters a player shows.
bool isLibraryText(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension == "lrc" || extension == "txt" || extension == "cue";
}

// A name that is not UTF-8 is still counted: the points DecodeUtf8 did decode are added under the
// kind "name", after the warning.
void addName(const std::string& name, const std::string& where, NeededCharacters& needed,
             std::ostream& err) {
    const charsets::DecodedText text = charsets::DecodeUtf8(name);
    if (text.malformed)
        PrintMessage(err, where + ": the name is not UTF-8; its other characters are counted");
    needed.add(text.points, where, "name");
}

}  // namespace

void ReadTextFile(const std::string& path, const std::string& where,
                  const std::optional<std::string>& charset, NeededCharacters& needed,
                  std::ostream& err) {
    std::string bytes;
    // Standard input is read whole with no size limit; only a named file is checked against
    // LargestText.
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        if (error) throw Failure(path + ": " + error.message());
        // 16u << 20 is 16,777,216 bytes. The size comes from file_size, so an oversized file is
        // refused before it is opened.
        if (size > LargestText)
            throw Failure(path + ": larger than 16 MiB, no text a player shows");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Failure(path + ": cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // UTF-8 and byte-order-marked UTF-16 are tried first; charset applies only when those do not
    // fit, and an empty charset leaves the decoder's own choice.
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
    // The walk stops at its first error. The entries gathered until then are still sorted and
    // read, once the error has been printed.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error))
        entries.push_back(*walk);
    if (error) PrintMessage(err, root + ": " + error.message() + "; the rest is read");
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path() < b.path();
              });
    AudioTags tags;
    // The same tag charset also serves as the fallback charset of the lyrics and cue files below.
    tags.decodeLatin1In(tagCharset);
    for (const fs::directory_entry& entry : entries) {
        // generic_string uses forward slashes, so a report names "Artist/Album/01.flac" the same
        // way on every platform.
        const std::string where = entry.path().lexically_relative(root).generic_string();
        // Every entry's name is added, folders and symbolic links included, before the test below
        // skips whatever is not a regular file.
        addName(entry.path().filename().string(), where, needed, err);
        std::error_code ignored;
        // is_symlink looks at the link itself, so a link to a file is skipped and never followed.
        // An error in either test counts as false, which also skips an entry whose type cannot be
        // told.
        if (entry.is_symlink(ignored) || !entry.is_regular_file(ignored)) continue;
        if (isLibraryText(entry.path().string())) {
            // A text file that cannot be read throws Failure; here it is printed with "; skipped"
            // and the walk goes on with the next entry.
            try {
                ReadTextFile(entry.path().string(), where, tagCharset, needed, err);
            } catch (const Failure& failure) {
                PrintMessage(err, std::string(failure.what()) + "; skipped");
            }
        } else if (tags.extensions().count(extensionOf(entry.path()))) {
            const bool read =
                tags.read(entry.path().string(), [&](const char* what, std::string_view utf8) {
                    needed.add(charsets::DecodeUtf8(utf8).points, where, what);
                });
            if (!read) PrintMessage(err, where + ": TagLib cannot read its tags; skipped");
        }
    }
}

}  // namespace velmo::cli
