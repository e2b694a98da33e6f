#include "TagReaderModule.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <cctype>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The values of the shown tags, each with whether it is text of unsaid set read as Latin-1, in
// the order TagLib's merged properties give them: tag by tag, each tag's values in the order
// they were added.
class ShownValues {
  public:
    void add(const TagLib::PropertyMap& properties, bool latin1) {
        for (std::size_t i = 0; i < std::size(ShownTags); ++i) {
            const auto found = properties.find(ShownTags[i].first);
            if (found == properties.end()) continue;
            for (const TagLib::String& value : found->second) values_[i].push_back({value, latin1});
        }
    }
    void give(VelmoTagSink sink, void* context) const {
        for (std::size_t i = 0; i < std::size(ShownTags); ++i)
            for (const auto& [value, latin1] : values_[i]) {
                const std::string utf8 = value.to8Bit(true);
                sink(context, ShownTags[i].second, utf8.data(), utf8.size(), latin1 ? 1 : 0);
            }
    }

  private:
    std::vector<std::pair<TagLib::String, bool>> values_[std::size(ShownTags)];
};

void give(const TagLib::PropertyMap& properties, VelmoTagSink sink, void* context) {
    ShownValues shown;
    shown.add(properties, false);
    shown.give(sink, context);
}

// An ID3v2 tag frame by frame, as ID3v2::Tag::properties() merges them, so that the values of
// the frames marked Latin-1 are known. Only text frames (T..., TXXX for one of its own) give
// the tags shown; Frame::asProperties, which tells them apart, is not public.
void giveId3v2(const TagLib::ID3v2::Tag& tag, VelmoTagSink sink, void* context) {
    ShownValues shown;
    for (const TagLib::ID3v2::Frame* frame : tag.frameList()) {
        const TagLib::ByteVector id = frame->frameID();
        const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame);
        if (!text || id.isEmpty() || id[0] != 'T') continue;
        const bool latin1 = text->textEncoding() == TagLib::String::Latin1;
        if (id != "TXXX")
            shown.add(text->asProperties(), latin1);
        else if (const auto* user =
                     dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame))
            shown.add(user->asProperties(), latin1);
    }
    shown.give(sink, context);
}

// Every field an ID3v1 tag shows is Latin-1 but its genre, a number TagLib names in ASCII.
void giveId3v1(const TagLib::ID3v1::Tag& tag, VelmoTagSink sink, void* context) {
    ShownValues shown;
    shown.add(tag.properties(), true);
    shown.give(sink, context);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int velmo_read_tag_values(const char* path,
                                                                            VelmoTagSink sink,
                                                                            void* context) {
    // Nothing of TagLib's runtime may leave the module. A length TagLib cannot allocate (tags of
    // pictures of 16 MB, again and again) ends in one or the other of the first two.
    try {
        const TagLib::FileRef file(path, false);
        if (file.isNull()) return VelmoTagsNotAudio;
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
            if (mpeg->hasID3v2Tag()) giveId3v2(*mpeg->ID3v2Tag(), sink, context);
            if (mpeg->hasID3v1Tag()) giveId3v1(*mpeg->ID3v1Tag(), sink, context);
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
