#include "musiclibrary/TagSetGuess.h"

#include <algorithm>
#include <utility>

#include "charsets/TextDecoding.h"

namespace velmo::musiclibrary {

namespace {

bool isAscii(unsigned char byte) {
    return byte < 0x80;
}

std::size_t beyondAscii(std::string_view bytes) {
    return std::size_t(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return !isAscii(static_cast<unsigned char>(c));
    }));
}

// The sets that are Latin-1 as TagLib reads it (WINDOWS-1252 differs only in what Latin-1 leaves
// to controls), and what uchardet says of bytes it cannot place.
bool isLatin1(const std::string& named) {
    return named.empty() || named == "ASCII" || named == "ISO-8859-1" || named == "WINDOWS-1252";
}

}  // namespace

std::string IconvNameOf(const std::string& uchardetName) {
    // glibc's SHIFT_JIS reads 0x5C as ¥ and 0x7E as ‾; the Shift JIS of Windows, where these
    // tags were written, keeps ASCII's backslash and tilde.
    static const std::pair<const char*, const char*> differing[] = {
        {"WINDOWS-1250", "CP1250"}, {"WINDOWS-1251", "CP1251"}, {"WINDOWS-1252", "CP1252"},
        {"WINDOWS-1253", "CP1253"}, {"WINDOWS-1255", "CP1255"}, {"WINDOWS-1256", "CP1256"},
        {"WINDOWS-1257", "CP1257"}, {"WINDOWS-1258", "CP1258"}, {"SHIFT_JIS", "CP932"},
        {"UHC", "CP949"},
    };
    for (const auto& [named, iconv] : differing)
        if (uchardetName == named) return iconv;
    return uchardetName;
}

bool TagSetGuess::add(const std::string& folder, std::string_view bytes) {
    if (beyondAscii(bytes) == 0) return false;
    Folder& into = folders_[folder];
    into.bytes.append(bytes).push_back('\n');
    ++into.tags;
    return true;
}

void TagSetGuess::judge(const std::function<std::string(std::string_view)>& charsetOf) {
    const auto decide = [&](const std::string& bytes) -> std::string {
        if (beyondAscii(bytes) < SureBytes) return "";
        std::string named = charsetOf(bytes);
        return isLatin1(named) ? "" : named;
    };
    std::string rest, all;
    std::vector<Folder*> small;
    for (auto& [name, folder] : folders_) {
        all += folder.bytes;
        if (folder.bytes.size() >= FolderBytes) {
            folder.set = decide(folder.bytes);
        } else {
            rest += folder.bytes;
            small.push_back(&folder);
        }
    }
    if (!small.empty()) {
        // The small folders together, or the whole library where even they give too few bytes.
        const std::string set = decide(rest.size() >= FolderBytes ? rest : all);
        for (Folder* folder : small) folder->set = set;
    }
    std::map<std::string, std::size_t> tags;
    for (const auto& [name, folder] : folders_)
        if (!folder.set.empty()) tags[folder.set] += folder.tags;
    for (const auto& [named, count] : tags) {
        const std::string iconv = IconvNameOf(named);
        sets_.push_back({named, charsets::KnownTextSet(iconv) ? iconv : std::string(), count});
    }
}

const TagSetGuess::Set* TagSetGuess::setOf(const std::string& folder) const {
    const auto found = folders_.find(folder);
    if (found == folders_.end() || found->second.set.empty()) return nullptr;
    for (const Set& set : sets_)
        if (set.named == found->second.set) return &set;
    return nullptr;
}

}  // namespace velmo::musiclibrary
