#pragma once

// A music library as a player shows it: the names of its files and folders, the tags of its
// audio files (read through TagLib) and the text of its lyrics and cue sheets.

#include <cstddef>
#include <optional>
#include <string>

#include "musiclibrary/LibraryError.h"
#include "musiclibrary/NeededCharacters.h"

namespace velmo::musiclibrary {

// What reading a library tells as it goes, for whoever shows it.
class ReadingObserver {
  public:
    virtual ~ReadingObserver() = default;
    // A note for the user on something read, as one line: "PATH: the name is not UTF-8; its
    // other characters are counted".
    virtual void note(const std::string& text) = 0;
    // How far the reading is: files found so far while walking (total 0), then, once
    // scanning() has been called, files scanned of total.
    virtual void progress(std::size_t /*done*/, std::size_t /*total*/) {}
    // The walk is over; the files found are being scanned.
    virtual void scanning() {}
};

// The tag set that decodes each folder's ID3 text read as Latin-1 in the set it looks like.
constexpr const char* AutoTagCharset = "auto";

// Adds the characters of every file and folder name under root (symbolic links named, never
// followed), of the title, artist, album, album artist and genre of every audio file TagLib
// reads, and of every .lrc, .txt and .cue file, each at its path relative to root. tagCharset
// names the 8-bit set that ID3v1 tags and ID3v2 frames marked Latin-1 are decoded in (Latin-1
// where none is given; AutoTagCharset: the set uchardet finds them in, folder by folder, texts
// then read as with none). Without a set given, or with AutoTagCharset, each set other than
// Latin-1 that such tags look like is a note ("41 tags read as Latin-1 look like WINDOWS-1251:
// --tag-charset CP1251 reads them so"). A name that is not UTF-8, or a file TagLib takes for no
// audio, is a note to the observer. A folder, file or tag that cannot be read (a folder or file not
// allowed, a text larger than 16 MiB, tags that do not fit in memory) is given to
// needed.unreadable(), and the rest read: the walk goes on with the siblings of a folder it
// cannot read. The files found and scanned go to the observer's progress. Throws LibraryError
// when root is no folder or the tags module cannot be loaded.
void ReadMusicLibrary(const std::string& root, const std::optional<std::string>& tagCharset,
                      NeededCharacters& needed, ReadingObserver& observer);

// Adds the characters of a text file (UTF-8, UTF-16 with a byte-order mark, else charset but
// AutoTagCharset),
// standard input for "-", used at `where`; one not in UTF-8 nor the set is a note to the
// observer. A pipe, a FIFO or a device is read as standard input is, to the same 16 MiB as a
// file. Throws LibraryError when it cannot be read or holds more.
void ReadTextFile(const std::string& path, const std::string& where,
                  const std::optional<std::string>& charset, NeededCharacters& needed,
                  ReadingObserver& observer);

}  // namespace velmo::musiclibrary
