// HBF: any header, read as if it lay in a folder of real files: bitmap files (two names of one
// of them), and names it may not read: links to files elsewhere, a FIFO, a subfolder. Read and
// read cut to the cell agree wherever the glyphs fit, and no glyph comes from a file outside the
// folder: those hold only bytes with the top bit set, the folder's own files none, so a glyph
// with ink in the first column of either half of the cell would be read from outside.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FuzzCheck.h"
#include "font/AtlasGeometry.h"
#include "formats/Hbf.h"

using namespace velmo;

namespace {

// The folder, made once and removed when the program ends.
class BitmapFolder {
  public:
    BitmapFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "velmo-fuzz-hbf-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const fs::path folder = root_ / "font";
        fs::create_directories(folder / "sub");
        std::string inside(4096, '\0'), outside(4096, '\xFF');
        for (std::size_t i = 0; i < inside.size(); ++i) inside[i] = char((i * 37 + i / 32) & 0x7F);
        write(folder / "a.16", inside);
        write(folder / "b.16", inside.substr(0, 100));
        write(folder / "empty", "");
        fs::create_hard_link(folder / "a.16", folder / "same.16");
        write(root_ / "outside.16", outside);
        write(folder / "sub" / "inner.16", outside);
        fs::create_symlink("../outside.16", folder / "out.16");
        fs::create_symlink(root_ / "outside.16", folder / "abs.16");
        fs::create_symlink("sub/inner.16", folder / "link.16");
        if (::mkfifo((folder / "fifo").c_str(), 0600) != 0) std::abort();
        files_ = std::make_unique<formats::FolderFiles>(folder.string());
    }
    ~BitmapFolder() {
        files_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const formats::FolderFiles& files() const { return *files_; }

  private:
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path root_;
    std::unique_ptr<formats::FolderFiles> files_;
};

bool inkedFromOutside(const glyphs::GlyphTable& table) {
    for (unsigned code = 0; code < table.size(); ++code)
        if (table.isDefined(code))
            for (int row = 0; row < font::CellSize; ++row)
                if (table.record(code).pixel(0, row) || table.record(code).pixel(8, row))
                    return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const BitmapFolder folder;
    const std::string_view header = fuzz::bytesOf(data, size);
    const auto table = fuzz::attempt([&] { return formats::ReadHbf(header, folder.files()); });
    const auto cut = fuzz::attempt([&] { return formats::ReadHbf(header, folder.files(), true); });
    fuzz::checkCuttingAgrees(table, cut);
    fuzz::check(!table || !inkedFromOutside(*table), "no glyph from a file outside the folder");
    fuzz::check(!cut || !inkedFromOutside(*cut), "no glyph from a file outside the folder");
    return 0;
}
