// The files of one folder, by the kernel's resolving (openat2) and by the fallback of kernels
// without it (openat): the same names are refused either way.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font/InOutError.h"
#include "formats/io/FolderFiles.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::testing;

// Builds a folder with a file, a hard link to it, a subfolder, links pointing inside and outside,
// and a FIFO; both ways of resolving must answer alike.
TEST(FolderFiles, GivesOnlyRegularFilesOfTheFolderByPlainNames) {
    TempDir elsewhere, dir;
    spit(elsewhere.file("secret"), "secret");
    spit(dir.file("a"), "0123456789");
    std::filesystem::create_hard_link(dir.file("a"), dir.file("same"));
    std::filesystem::create_directory(dir.file("sub"));
    spit(dir.file("sub/inner"), "inner");
    std::filesystem::create_symlink("a", dir.file("link"));
    std::filesystem::create_symlink(elsewhere.file("secret"), dir.file("out"));
    std::filesystem::create_symlink("sub", dir.file("sublink"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const auto resolve : {FolderFiles::Resolve::Beneath, FolderFiles::Resolve::NoFollow}) {
        const FolderFiles folder(dir.path().string(), resolve);
        const FolderFiles::File a = folder.look("a");
        EXPECT_EQ(a.size, 10u);
        EXPECT_EQ(folder.look("same").identity(), a.identity());
        char bytes[8];
        // Reading 8 bytes from offset 6 of the 10-byte file returns the 4 that are left.
        EXPECT_EQ(folder.read("same", 6, bytes, sizeof bytes), 4u);
        EXPECT_EQ(std::string(bytes, 4), "6789");
        // Links, whether they point inside or outside, as well as the FIFO, the subfolder, names
        // with a slash, dot names and the empty name are each refused. The refusal carries the
        // path as pathOf spells it.
        for (const std::string& name : std::vector<std::string>{
                 "link", "out", "sublink", "fifo", "sub", "sub/inner", "sublink/inner", "..", ".",
                 "", "../" + elsewhere.path().filename().string() + "/secret"}) {
            try {
                folder.look(name);
                ADD_FAILURE() << name << " was taken";
            } catch (const FolderFiles::Refused& refused) {
                EXPECT_EQ(refused.path(), folder.pathOf(name));
            }
            EXPECT_THROW(folder.read(name, 0, bytes, sizeof bytes), FolderFiles::Refused) << name;
        }
        // A plain missing file is an input error, not a refusal.
        EXPECT_THROW(folder.look("missing"), velmo::font::EInOutError);
    }
    // Names are said as the folder was given, the current folder as nothing.
    EXPECT_EQ(FolderFiles("").pathOf("bm"), "bm");
    EXPECT_EQ(FolderFiles(dir.path().string()).pathOf("bm"), dir.file("bm"));
}
