/*
 * Loads the tags module, looks up its four entries and wraps them in plain calls. read and
 * charsetOf pass captureless lambdas with a context pointer, which carry each result back into a
 * std::function or a string. The Latin-1 decoder is installed as decodeIn with &set_ as its
 * context, so set_ must outlive the installation. The module holds that pointer until the Module
 * destructor clears it.
 */
#include "musiclibrary/AudioTags.h"

#include <sstream>

#include "charsets/TextCodes.h"
#include "charsets/TextDecoding.h"
#include "font/ProgramModule.h"
#include "musiclibrary/LibraryError.h"
#include "musiclibrary/tags/TagReaderModule.h"

namespace velmo::musiclibrary {

namespace {

constexpr const char* ModuleName = "velmo-font-tags.so";

// The set named by context, or the bytes kept as their codes where it is empty.
void decodeIn(void* context, const char* bytes, size_t size, VelmoPut put, void* to) {
    // context is always &set_. An empty set keeps each byte as the code point of its value, so
    // byte 0xE9 becomes U+00E9, two UTF-8 bytes.
    const std::string& set = *static_cast<const std::string*>(context);
    std::string utf8;
    if (set.empty())
        for (std::size_t i = 0; i < size; ++i)
            charsets::AppendUtf8(utf8, static_cast<unsigned char>(bytes[i]));
    else if (const auto points = charsets::DecodeFromSet(std::string_view(bytes, size), set))
        for (const char32_t point : *points) charsets::AppendUtf8(utf8, point);
    else  // bytes the set has no character for: taken as Latin-1, as TagLib takes them
        for (std::size_t i = 0; i < size; ++i)
            charsets::AppendUtf8(utf8, static_cast<unsigned char>(bytes[i]));
    put(to, utf8.data(), utf8.size());
}

}  // namespace

struct AudioTags::Module {
    font::ProgramModule module{ModuleName};  // closed after the destructor's body
    VelmoReadTags read = nullptr;
    VelmoSetLatin1Decoder setDecoder = nullptr;
    VelmoAudioExtensions extensions = nullptr;
    VelmoGuessCharset guessCharset = nullptr;

    ~Module() {
        // Clears the decoder before the module closes, so it keeps no pointer to decodeIn or set_.
        // The check covers a constructor that threw before this entry was resolved.
        if (setDecoder) setDecoder(nullptr, nullptr);
    }
};

AudioTags::AudioTags() : module_(std::make_unique<Module>()) {
    const font::ProgramModule& module = module_->module;
    // Throws before any entry is looked up.
    if (!module.isOpen()) throw LibraryError("the music tags cannot be read: " + module.failure());
    const auto entry = [&](const char* name) { return module.entry(name); };
    module_->read = reinterpret_cast<VelmoReadTags>(entry("velmo_read_tag_values"));
    module_->setDecoder =
        reinterpret_cast<VelmoSetLatin1Decoder>(entry("velmo_set_latin1_decoder"));
    module_->extensions = reinterpret_cast<VelmoAudioExtensions>(entry("velmo_audio_extensions"));
    module_->guessCharset = reinterpret_cast<VelmoGuessCharset>(entry("velmo_guess_charset"));
    // A module lacking any one of the four entries is refused.
    if (!module_->read || !module_->setDecoder || !module_->extensions || !module_->guessCharset)
        throw LibraryError(std::string("the music tags cannot be read: ") + ModuleName +
                           " is not the module of this velmo-font");
    // The module gives its extensions as whitespace-separated words; duplicates collapse in the
    // set.
    std::istringstream words(module_->extensions());
    for (std::string extension; words >> extension;) extensions_.insert(extension);
}

AudioTags::~AudioTags() = default;

void AudioTags::decodeLatin1In(const std::optional<std::string>& set) {
    set_ = set.value_or("");
    // With no set, the decoder is removed (nullptr), so tags fall back to Latin-1. set_ is then
    // empty but still passed.
    module_->setDecoder(set ? decodeIn : nullptr, &set_);
}

void AudioTags::keepLatin1Bytes() {
    set_.clear();
    // Unlike decodeLatin1In without a set, decodeIn stays installed with an empty set_, so each
    // byte keeps its code.
    module_->setDecoder(decodeIn, &set_);
}

std::string AudioTags::charsetOf(std::string_view bytes) const {
    std::string named;
    module_->guessCharset(
        bytes.data(), bytes.size(),
        [](void* to, const char* text, size_t size) {
            // Only called if the module names a set; otherwise named stays empty.
            static_cast<std::string*>(to)->assign(text, size);
        },
        &named);
    return named;
}

AudioTags::Outcome AudioTags::read(
    const std::string& path,
    const std::function<void(const char* what, std::string_view utf8, bool latin1)>& value) const {
    const int read = module_->read(
        path.c_str(),
        [](void* context, const char* what, const char* utf8, size_t size, int latin1) {
            (*static_cast<const std::function<void(const char*, std::string_view, bool)>*>(
                context))(what, std::string_view(utf8, size), latin1 != 0);
        },
        const_cast<void*>(static_cast<const void*>(&value)));
    switch (read) {
        case VelmoTagsRead:
            return Outcome::Read;
        case VelmoTagsOutOfMemory:
            return Outcome::OutOfMemory;
        case VelmoTagsFailed:
            return Outcome::Failed;
        // Any result code other than the three known ones counts as NotAudio.
        default:
            return Outcome::NotAudio;
    }
}

}  // namespace velmo::musiclibrary
