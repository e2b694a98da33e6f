#pragma once

// A music library as a player shows it: the names of its files and folders, the tags of its
// audio files (read through TagLib) and the text of its lyrics and cue sheets.

#include <optional>
#include <ostream>
#include <string>

#include "NeededCharacters.h"

namespace velmo::cli {

// Adds the characters of every file and folder name under root (symbolic links named, never
// followed), of the title, artist, album, album artist and genre of every audio file TagLib
// reads, and of every .lrc, .txt and .cue file, each at its path relative to root. tagCharset
// names the 8-bit set that ID3v1 tags and ID3v2 frames marked Latin-1 are decoded in (Latin-1
// where none is given). A name that is not UTF-8, or an audio file TagLib cannot read, is said
// on err and the rest read. Throws Failure when root is no folder.
void ReadMusicLibrary(const std::string& root, const std::optional<std::string>& tagCharset,
                      NeededCharacters& needed, std::ostream& err);

// Adds the characters of a text file (UTF-8, UTF-16 with a byte-order mark, else tagCharset),
// standard input for "-", used at `where`. Throws Failure when it cannot be read.
void ReadTextFile(const std::string& path, const std::string& where,
                  const std::optional<std::string>& charset, NeededCharacters& needed,
                  std::ostream& err);

}  // namespace velmo::cli
