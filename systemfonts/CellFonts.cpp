/*
 * Finds the installed fonts drawn for cells of CellRows rows by walking fontconfig's per-folder
 * caches depth first from the configuration's font folders. It keeps each cached pattern that
 * drawnForCells accepts: bitmap strikes of that pixel size, and monospaced or dual-width outline
 * fonts whose sfnt 'head' and 'hhea' values, read through FileBytes, lie on the pixel grid. The
 * kept patterns are then sorted by fontconfig for "monospace" and the asked characters. Fonts that
 * the walked folders' fonts.dir names but no cache holds come last. The cache walk must finish
 * first, because it fills the set of indexed paths that addFromXIndex skips.
 */
#include "systemfonts/CellFonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <set>
#include <string_view>

#include "charsets/Charsets.h"
#include "font/AtlasGeometry.h"
#include "systemfonts/FontLanguages.h"
#include "systemfonts/FontconfigHandles.h"

namespace velmo::systemfonts {

namespace {

// The rows of a cell, against which pixel sizes, the XLFD pixel field and the em grid are all
// checked below.
constexpr int CellRows = font::CellSize;

// --- outline fonts on the grid: the sfnt tables read as they lie in the file ---

class FileBytes {
  public:
    // On a failed open fd_ stays negative, and every at() then gives nothing.
    explicit FileBytes(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileBytes() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Not copyable, so the descriptor is closed exactly once.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    // The big-endian unsigned value of `size` bytes at `at`; nothing past the end.
    std::optional<std::uint32_t> at(std::uint32_t offset, int size) const {
        // size must be 1 to 4 to fit this buffer; the value is built high byte first, so the two
        // bytes 0x01 0x00 with size 2 give 256.
        std::array<unsigned char, 4> bytes{};
        // A short read, as at or past the end of the file, counts as no value; pread leaves no
        // file position behind, so at() can stay const.
        if (fd_ < 0 || ::pread(fd_, bytes.data(), std::size_t(size), off_t(offset)) != size)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | bytes[std::size_t(i)];
        return value;
    }

  private:
    int fd_;
};

// Reads the low 16 bits as two's complement, as sfnt stores its signed values: 0xFFF0 gives -16.
int signed16(std::uint32_t value) {
    return int(std::int16_t(std::uint16_t(value)));
}

// Where the table tagged so begins in the face's table directory.
std::optional<std::uint32_t> tableOffset(const FileBytes& file, std::uint32_t directory,
                                         std::string_view tag) {
    // The table count sits 4 bytes into the directory; the 16-byte records follow from byte 12,
    // each holding a tag, a checksum, an offset at +8 and a length.
    const auto tables = file.at(directory + 4, 2);
    if (!tables) return std::nullopt;
    std::uint32_t wanted = 0;
    // Packs the tag big-endian so it compares directly with a 4-byte read of a record's tag.
    for (const char c : tag) wanted = wanted << 8 | static_cast<unsigned char>(c);
    for (std::uint32_t i = 0; i < *tables; ++i) {
        const std::uint32_t record = directory + 12 + 16 * i;
        // A failed read compares unequal to wanted, so the search goes on to the next record.
        if (file.at(record, 4) == wanted) return file.at(record + 8, 4);
    }
    return std::nullopt;
}

// --- fonts fontconfig cannot read: the X font index of a folder ---

// The language of the national set of ideographs an X11 registry names; nothing for another.
std::optional<std::string> languageOfRegistry(std::string registry) {
    // ASCII lowercase, so that registries written in capitals still match the lowercase prefixes.
    for (char& c : registry) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    constexpr std::pair<const char*, const char*> Sets[] = {
        {"jisx0208", Japanese}, {"jisx0212", Japanese}, {"jisx0213", Japanese},
        {"jisc6226", Japanese}, {"gb2312", Chinese},    {"gbk", Chinese},
        {"gb18030", Chinese},   {"big5", Chinese},      {"cns11643", Chinese},
        {"ksc5601", Korean},    {"ksx1001", Korean},
    };
    // Prefix match, so a registry carrying a year or suffix after the set's name still matches.
    for (const auto& [prefix, language] : Sets)
        if (registry.starts_with(prefix)) return std::string(language);
    return std::nullopt;
}

// The fonts of a folder's fonts.dir ("FILE XLFD" a line, after the count) that fontconfig did
// not index: those of 16 pixels in a national set of ideographs our readers map.
void addFromXIndex(const std::string& folder, const std::set<std::string>& indexed,
                   std::vector<CellFont>& found) {
    std::ifstream index(folder + "/fonts.dir");
    std::string line;
    // The first line is the count and is skipped; an unreadable or empty index adds nothing.
    if (!index || !std::getline(index, line)) return;
    while (std::getline(index, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string file = folder + "/" + line.substr(0, space);
        const std::string xlfd = line.substr(space + 1);
        // Compared by full path, as fontconfig's cache reports FC_FILE.
        if (indexed.count(file)) continue;
        std::vector<std::string> fields;
        // Splits at every dash; an XLFD opens with one, so fields[0] is empty, [2] the family, [7]
        // the pixel size and [13] the registry, 15 fields in all.
        for (std::size_t start = 0;;) {
            const std::size_t dash = xlfd.find('-', start);
            fields.push_back(xlfd.substr(start, dash - start));
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
        if (fields.size() != 15 || fields[7] != std::to_string(CellRows)) continue;
        const std::optional<std::string> language = languageOfRegistry(fields[13]);
        const std::optional<charsets::Charset> charset = charsets::CharsetOfXlfd(xlfd);
        if (!language || !charset || !charset->mappable()) continue;
        // fonts.dir may name one file under several XLFDs; only its first line is kept.
        if (std::any_of(found.begin(), found.end(),
                        [&](const CellFont& other) { return other.font.file == file; }))
            continue;
        CellFont font;
        // Face 0 and the XLFD's family; has stays empty, as fontconfig never read the file.
        font.font = {file, 0, fields[2]};
        font.bitmap = true;
        font.languages = {*language};
        found.push_back(std::move(font));
    }
}

// --- what fontconfig says of a font ---

bool hasPixelSize16(const FcPattern* pattern) {
    double size = 0;
    for (int i = 0; FcPatternGetDouble(pattern, FC_PIXEL_SIZE, i, &size) == FcResultMatch; ++i)
        if (size > CellRows - 0.5 && size < CellRows + 0.5) return true;
    return false;
}

bool drawnForCells(const FcPattern* pattern, const std::string& file, int face) {
    FcBool scalable = FcFalse;
    FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable);
    // A pattern without FC_SCALABLE counts as a bitmap font.
    if (!scalable) return hasPixelSize16(pattern);
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
    // fontconfig orders spacing values proportional < dual < mono < charcell, so this admits the
    // last three; a pattern without FC_SPACING counts as proportional and is refused.
    return spacing >= FC_DUAL && OnCellGrid(file, face);
}

}  // namespace

namespace {

// "JP" of "Unifont-JP", "KR" of "Noto Sans CJK KR": the language a family's last word marks.
std::optional<std::string> markedLanguage(std::string_view family) {
    // A family with no space or dash marks nothing.
    const std::size_t last = family.find_last_of(" -");
    if (last == std::string_view::npos) return std::nullopt;
    const std::string_view mark = family.substr(last + 1);
    for (const char* japanese : {"JP", "JA", "J"})
        if (mark == japanese) return std::string(Japanese);
    for (const char* korean : {"KR", "KO", "K"})
        if (mark == korean) return std::string(Korean);
    for (const char* chinese : {"SC", "TC", "HK", "CN", "TW", "MO", "ZH"})
        if (mark == chinese) return std::string(Chinese);
    return std::nullopt;
}

}  // namespace

std::vector<std::string> LanguagesOf(const FcPattern* pattern, const std::string& family) {
    std::vector<std::string> languages;
    FcLangSet* set = nullptr;
    // Japanese and Korean need an exact lang match, while Chinese takes any territory of zh.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &set) == FcResultMatch) {
        const auto has = [&](const char* tag) {
            return FcLangSetHasLang(set, reinterpret_cast<const FcChar8*>(tag));
        };
        if (has(Japanese) == FcLangEqual) languages.push_back(Japanese);
        if (has(Korean) == FcLangEqual) languages.push_back(Korean);
        if (has(Chinese) != FcLangDifferentLang) languages.push_back(Chinese);
    }
    const std::optional<std::string> marked = markedLanguage(family);
    // The mark only narrows: a family ending in "KR" for a font whose lang has ja, ko and zh-cn
    // gives {"ko"}, but one whose lang lacks ko keeps the whole list.
    if (marked && std::find(languages.begin(), languages.end(), *marked) != languages.end())
        return {*marked};
    return languages;
}

bool OnCellGrid(const std::string& path, int face) {
    const FileBytes file(path);
    std::uint32_t directory = 0;
    // A collection lists its face count at byte 8 and each face's directory offset at 12 + 4 ×
    // face; a plain font's directory is at 0.
    if (file.at(0, 4) == 0x74746366u) {  // 'ttcf': a collection
        const auto faces = file.at(8, 4);
        if (!faces || face < 0 || std::uint32_t(face) >= *faces) return false;
        const auto offset = file.at(12 + 4 * std::uint32_t(face), 4);
        if (!offset) return false;
        directory = *offset;
    }
    const auto head = tableOffset(file, directory, "head");
    const auto hhea = tableOffset(file, directory, "hhea");
    if (!head || !hhea) return false;
    // unitsPerEm, at 'head' offset 18, must divide into CellRows pixels.
    const auto em = file.at(*head + 18, 2);
    if (!em || *em == 0 || *em % CellRows != 0) return false;
    const int pixel = int(*em) / CellRows;
    // hhea ascender and descender at offsets 4 and 6; with em 2048, and so a pixel of 128, ascent
    // 1792 and descent -256 pass: 1792 + 256 = 2048 and 1792 % 128 = 0.
    const auto ascent = file.at(*hhea + 4, 2), descent = file.at(*hhea + 6, 2);
    if (!ascent || !descent || signed16(*ascent) - signed16(*descent) != int(*em) ||
        signed16(*ascent) % pixel != 0)
        return false;
    for (std::uint32_t at = 36; at <= 42; at += 2) {  // xMin, yMin, xMax, yMax
        const auto edge = file.at(*head + at, 2);
        // The remainder of a negative edge is negative or 0, so negative edges are tested as well
        // as positive ones.
        if (!edge || signed16(*edge) % pixel != 0) return false;
    }
    return true;
}

std::vector<CellFont> CellFontsFor(const std::vector<char32_t>& characters) {
    // The configuration only, for its folders and caches: its font set would have the bitmap
    // fonts rejected already.
    const Config config(FcInitLoadConfig());
    if (!config) throw SystemFontError("fontconfig cannot load its configuration");
    // Holds duplicates of the accepted patterns, which FcFontSetAdd takes over.
    const FontSet cells(FcFontSetCreate());
    if (!cells) throw std::bad_alloc();
    std::set<std::string> indexed, visited;
    std::vector<std::string> folders;
    {
        const StrList dirs(FcConfigGetFontDirs(config.get()));
        while (FcChar8* dir = FcStrListNext(dirs.get()))
            folders.emplace_back(reinterpret_cast<const char*>(dir));
    }
    std::vector<CellFont> unindexed;
    std::vector<std::string> walked;
    // A stack walked depth first; visited keeps a folder reached twice from being read twice.
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        if (!visited.insert(folder).second) continue;
        FcCache* cache =
            FcDirCacheRead(reinterpret_cast<const FcChar8*>(folder.c_str()), FcFalse, config.get());
        // A folder without a cache is not walked, so its fonts.dir is never read.
        if (!cache) continue;
        walked.push_back(folder);
        // Pushed in reverse, so subfolders are popped in the cache's order.
        for (int i = FcCacheNumSubdir(cache) - 1; i >= 0; --i)
            folders.emplace_back(reinterpret_cast<const char*>(FcCacheSubdir(cache, i)));
        // The set is copied before the cache is unloaded, since the cache's patterns go with it.
        const FontSet set(FcCacheCopySet(cache));
        FcDirCacheUnload(cache);
        if (!set) continue;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            const std::string path = reinterpret_cast<const char*>(file);
            // Every cached file is recorded, even ones refused below, so the X index cannot add
            // them back.
            indexed.insert(path);
            int index = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            // The low 16 bits of FC_INDEX are the face; the upper ones number a named instance.
            if (!drawnForCells(set->fonts[i], path, index & 0xFFFF)) continue;
            FcPattern* kept = FcPatternDuplicate(set->fonts[i]);
            if (!kept || !FcFontSetAdd(cells.get(), kept)) throw std::bad_alloc();
        }
    }
    // Unindexed fonts follow in the sorted order of their folders, then in each fonts.dir's line
    // order.
    std::sort(walked.begin(), walked.end());
    for (const std::string& folder : walked) addFromXIndex(folder, indexed, unindexed);

    std::vector<CellFont> fonts;
    if (cells->nfont) {
        const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>("monospace")));
        const CharSet wanted(FcCharSetCreate());
        if (!asked || !wanted) throw std::bad_alloc();
        for (const char32_t point : characters) FcCharSetAddChar(wanted.get(), FcChar32(point));
        FcPatternAddCharSet(asked.get(), FC_CHARSET, wanted.get());
        // Applies the configuration's preferences, so the sort below ranks as fontconfig would for
        // a monospace request with these characters.
        FcConfigSubstitute(config.get(), asked.get(), FcMatchPattern);
        FcDefaultSubstitute(asked.get());
        FcFontSet* sets[] = {cells.get()};
        FcResult result = FcResultNoMatch;
        const FontSet sorted(
            FcFontSetSort(config.get(), sets, 1, asked.get(), FcFalse, nullptr, &result));
        // A failed sort leaves sorted null, and then only the unindexed fonts are returned.
        for (int i = 0; sorted && i < sorted->nfont; ++i) {
            const FcPattern* pattern = sorted->fonts[i];
            FcCharSet* charmap = nullptr;
            FcChar8 *file = nullptr, *family = nullptr;
            if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charmap) != FcResultMatch ||
                FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            std::vector<char32_t> has;
            for (const char32_t point : characters)
                if (FcCharSetHasChar(charmap, FcChar32(point))) has.push_back(point);
            if (has.empty()) continue;
            CellFont font;
            font.font.file = reinterpret_cast<const char*>(file);
            int index = 0;
            FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
            font.font.face = index & 0xFFFF;
            font.font.family = FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch
                                   ? reinterpret_cast<const char*>(family)
                                   : "?";
            FcBool scalable = FcFalse;
            FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable);
            font.bitmap = !scalable;
            font.languages = LanguagesOf(pattern, font.font.family);
            font.has = std::move(has);
            fonts.push_back(std::move(font));
        }
    }
    // Unindexed fonts always come after the sorted ones, with has left empty.
    for (CellFont& font : unindexed) fonts.push_back(std::move(font));
    return fonts;
}

}  // namespace velmo::systemfonts
