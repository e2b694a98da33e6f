#include "TagReaderModule.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <cctype>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The tags a player shows, by TagLib's property names, and what the report calls them.
constexpr std::pair<const char*, const char*> ShownTags[] = {
    {"TITLE", "title"}, {"ARTIST", "artist"}, {"ALBUM", "album"}, {"ALBUMARTIST", "album artist"},
    {"GENRE", "genre"},
};

VelmoDecode latin1Decode = nullptr;
void* latin1Context = nullptr;

TagLib::String decoded(std::string_view bytes) {
    std::string utf8;
    latin1Decode(
        latin1Context, bytes.data(), bytes.size(),
        [](void* to, const char* text, size_t size) {
            static_cast<std::string*>(to)->assign(text, size);
        },
        &utf8);
    return TagLib::String(utf8, TagLib::String::UTF8);
}

// ID3v1 fields: each ends at its first NUL, the rest and trailing spaces being padding.
class Id3v1Decoded : public TagLib::ID3v1::StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        std::string_view bytes(data.data(), data.size());
        bytes = bytes.substr(0, bytes.find('\0'));
        while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
        return decoded(bytes);
    }
};

class Id3v2Latin1Decoded : public TagLib::ID3v2::Latin1StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return decoded(std::string_view(data.data(), data.size()));
    }
};

const Id3v1Decoded id3v1Decoded;
const Id3v2Latin1Decoded id3v2Decoded;

void give(const TagLib::PropertyMap& properties, VelmoTagSink sink, void* context) {
    for (const auto& [key, what] : ShownTags) {
        const auto found = properties.find(key);
        if (found == properties.end()) continue;
        for (const TagLib::String& value : found->second) {
            const std::string utf8 = value.to8Bit(true);
            sink(context, what, utf8.data(), utf8.size());
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int velmo_read_tags(const char* path,
                                                                      VelmoTagSink sink,
                                                                      void* context) {
    // Nothing of TagLib's runtime may leave the module. A length TagLib cannot allocate (tags of
    // pictures of 16 MB, again and again) ends in one or the other of the first two.
    try {
        const TagLib::FileRef file(path, false);
        if (file.isNull()) return VelmoTagsNotAudio;
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
            if (mpeg->hasID3v2Tag()) give(mpeg->ID3v2Tag()->properties(), sink, context);
            if (mpeg->hasID3v1Tag()) give(mpeg->ID3v1Tag()->properties(), sink, context);
            if (mpeg->hasAPETag()) give(mpeg->APETag()->properties(), sink, context);
            return VelmoTagsRead;
        }
        give(file.file()->properties(), sink, context);
        return VelmoTagsRead;
    } catch (const std::bad_alloc&) {
        return VelmoTagsOutOfMemory;
    } catch (const std::length_error&) {
        return VelmoTagsOutOfMemory;
    } catch (...) {
        return VelmoTagsFailed;
    }
}

extern "C" __attribute__((visibility("default"))) void velmo_set_latin1_decoder(VelmoDecode decode,
                                                                                void* context) {
    latin1Decode = decode;
    latin1Context = context;
    TagLib::ID3v1::Tag::setStringHandler(decode ? &id3v1Decoded : nullptr);
    TagLib::ID3v2::Tag::setLatin1StringHandler(decode ? &id3v2Decoded : nullptr);
}

extern "C" __attribute__((visibility("default"))) const char* velmo_audio_extensions() {
    static const std::string extensions = [] {
        std::string list;
        for (const TagLib::String& extension : TagLib::FileRef::defaultFileExtensions()) {
            for (const char c : extension.to8Bit())
                list += char(std::tolower(static_cast<unsigned char>(c)));
            list += ' ';
        }
        return list;
    }();
    return extensions.c_str();
}
