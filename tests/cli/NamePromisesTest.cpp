// A file whose name promises a format its bytes do not hold (a FreeBSD console font named .fnt,
// an OS/2 font named .fon) is told so with the formats that are read, as a file of no known
// format is; named with --from, it gets the reader's own reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VelmoFont.h"
#include "formats/FontFormats.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

TEST(NamePromises, AFileNotOfTheFormatItsNameSaysIsToldSo) {
    TempDir dir;
    // 4 KiB of bytes no reader takes: a raw console font's rows.
    std::vector<unsigned char> rows(4096);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::string list = " (" + velmo::formats::FormatNameList() + ", each also gzipped)";
    for (const std::string name : {"console.fnt", "os2.fon", "renamed.ttf"}) {
        const std::string path = dir.file(name);
        writeBytes(path, rows);
        const std::string extension = name.substr(name.find('.'));
        const std::string expected =
            "velmo-font: " + path + ": not a font of a format read here, though its name ends in " +
            extension + list + "; name it with --from\n";
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"info", path},
              std::vector<std::string>{"convert", path, dir.file("OUT.hex")},
              std::vector<std::string>{"show", path, "A"}}) {
            const Outcome run = velmoFont(command);
            EXPECT_EQ(run.status, 1) << command[0] << " " << name;
            EXPECT_EQ(run.err, expected) << command[0];
        }
        const Outcome named = velmoFont({"info", path, "--from", extension.substr(1)});
        EXPECT_EQ(named.status, 1);
        EXPECT_EQ(named.err,
                  "velmo-font: " + path + ": not a font FreeType can read: unknown file format\n");
    }
    EXPECT_EQ(dir.names().size(), 3u) << "nothing is written";
}
