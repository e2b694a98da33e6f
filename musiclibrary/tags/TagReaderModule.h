#pragma once

// The module that reads music tags through TagLib (and asks uchardet the set of their bytes),
// loaded by velmo-font only when a command reads a music library: TagLib brings the shared C++
// runtime, whose loading would slow every other command's start. Its interface is C, so that
// nothing of either C++ runtime crosses it.

#include <stddef.h>

extern "C" {

// Receives one value of a tag a player shows ("title", "artist", "album", "album artist",
// "genre"), in UTF-8. latin1 is non-zero where the value is an ID3v1 field or a string of an
// ID3v2 frame marked Latin-1, as the Latin-1 decoder read it: text whose set the tag does not
// say, which may be another.
typedef void (*VelmoTagSink)(void* context, const char* tag, const char* utf8, size_t size,
                             int latin1);
// Receives the UTF-8 of some text.
typedef void (*VelmoPut)(void* to, const char* utf8, size_t size);
// Decodes the bytes of ID3 text marked Latin-1, giving its UTF-8 to put.
typedef void (*VelmoDecode)(void* context, const char* bytes, size_t size, VelmoPut put, void* to);

// What velmo_read_tag_values says of a file.
enum {
    VelmoTagsRead = 1,
    VelmoTagsNotAudio = 0,      // TagLib takes it for no audio file it knows, or cannot open it
    VelmoTagsOutOfMemory = -1,  // its tags do not fit in memory
    VelmoTagsFailed = -2,       // TagLib failed otherwise while reading them
};
// Reads the shown tags of an audio file. An MP3's ID3v2, ID3v1 and APE tags are all read, as a
// player may show any of them.
typedef int (*VelmoReadTags)(const char* path, VelmoTagSink sink, void* context);
// Decodes ID3v1 tags and ID3v2 text marked Latin-1 through decode from now on; NULL restores
// TagLib's own Latin-1.
typedef void (*VelmoSetLatin1Decoder)(VelmoDecode decode, void* context);
// The extensions of the files TagLib reads, in lower case, each followed by a space.
typedef const char* (*VelmoAudioExtensions)(void);
// Gives put the set uchardet takes the bytes for, as uchardet names it ("WINDOWS-1251",
// "SHIFT_JIS"); "" where it cannot tell.
typedef void (*VelmoGuessCharset)(const char* bytes, size_t size, VelmoPut put, void* to);
}
