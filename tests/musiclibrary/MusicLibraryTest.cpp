// The walk of a library and the texts it holds, with what the reading tells its observer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "musiclibrary/MusicLibrary.h"
#include "support/TestFiles.h"

using namespace velmo::musiclibrary;
using velmo::testing::TempDir;

namespace {

// Every event in order: "note TEXT", "found N", "scanning", "scanned N of M".
struct Recorded : ReadingObserver {
    std::vector<std::string> events;
    bool scanned = false;
    void note(const std::string& text) override { events.push_back("note " + text); }
    void progress(std::size_t done, std::size_t total) override {
        events.push_back(scanned
                             ? "scanned " + std::to_string(done) + " of " + std::to_string(total)
                             : "found " + std::to_string(done) + (total ? "?" : ""));
    }
    void scanning() override {
        scanned = true;
        events.emplace_back("scanning");
    }
};

std::string what(const std::function<void()>& step) {
    try {
        step();
    } catch (const LibraryError& error) {
        return error.what();
    }
    return "(read)";
}

}  // namespace

// Names, texts and a file TagLib takes for no audio, each at its place; a name that is not
// UTF-8 and the file skipped are notes; a link is named, not followed. Files found, then
// scanned of how many, go to the progress.
TEST(ReadMusicLibrary, ReadsNamesAndTextsAndTellsWhatItSkips) {
    TempDir dir;
    const std::filesystem::path root = dir.file("music");
    std::filesystem::create_directories(root / "Кино");
    velmo::testing::spit((root / "Кино" / "Звезда.lrc").string(), "[00:01.00]Солнце\n");
    velmo::testing::spit((root / "broken.flac").string(), "fLaC not really");
    velmo::testing::spit((root / "caf\xe9.txt").string(), "ok\n");
    std::filesystem::create_directory_symlink("/usr/share/doc", root / "outside");
    NeededCharacters needed;
    Recorded observer;
    ReadMusicLibrary(root.string(), std::nullopt, needed, observer);
    const std::vector<std::string> expected = {
        "found 1",
        "found 2",
        "found 3",
        "scanning",
        "scanned 1 of 3",
        "note broken.flac: TagLib cannot read its tags; skipped",
        "note caf\xe9.txt: the name is not UTF-8; its other characters are counted",
        "scanned 2 of 3",
        "scanned 3 of 3",
    };
    EXPECT_EQ(observer.events, expected);
    const auto& characters = needed.characters();
    ASSERT_TRUE(characters.count(U'С'));
    EXPECT_EQ(characters.at(U'С').first.at(0).where, "Кино/Звезда.lrc");
    EXPECT_EQ(characters.at(U'С').first.at(0).what, "text");
    EXPECT_EQ(characters.at(U'З').first.at(0).what, "name");
    EXPECT_EQ(characters.at(U'u').first.at(0).where, "outside");
    EXPECT_EQ(needed.unreadableCount(), 0u);
}

TEST(ReadMusicLibrary, RefusesARootThatIsNoFolder) {
    TempDir dir;
    velmo::testing::spit(dir.file("file"), "x");
    NeededCharacters needed;
    Recorded observer;
    EXPECT_EQ(what([&] { ReadMusicLibrary(dir.file("file"), std::nullopt, needed, observer); }),
              dir.file("file") + ": not a folder");
    EXPECT_EQ(what([&] { ReadMusicLibrary(dir.file("none"), std::nullopt, needed, observer); }),
              dir.file("none") + ": no such folder");
}

// A text in UTF-8, in UTF-16 with its mark, or in the set given; one in neither is a note; one
// that cannot be read or is too large is refused, naming it.
TEST(ReadTextFile, DecodesTheTextAndRefusesWhatCannotServe) {
    TempDir dir;
    const struct {
        std::string bytes;
        std::optional<std::string> charset;
        char32_t has;
        std::vector<std::string> notes;
    } cases[] = {
        {"Ж\n", std::nullopt, U'Ж', {}},
        {std::string("\xFF\xFE\x16\x04", 4), std::nullopt, U'Ж', {}},
        {"\xC6", std::string("CP1251"), U'Ж', {}},
        {"a\xC6", std::nullopt, U'a', {"note T: not UTF-8; its other characters are counted"}},
    };
    for (const auto& c : cases) {
        velmo::testing::spit(dir.file("t.txt"), c.bytes);
        NeededCharacters needed;
        Recorded observer;
        ReadTextFile(dir.file("t.txt"), "T", c.charset, needed, observer);
        EXPECT_EQ(needed.characters().count(c.has), 1u) << c.bytes;
        EXPECT_EQ(observer.events, c.notes) << c.bytes;
    }
    NeededCharacters needed;
    Recorded observer;
    EXPECT_EQ(what([&] { ReadTextFile(dir.file("none"), "none", {}, needed, observer); }),
              dir.file("none") + ": No such file or directory");
    std::filesystem::resize_file(dir.file("t.txt"), (std::uintmax_t(16) << 20) + 1);
    EXPECT_EQ(what([&] { ReadTextFile(dir.file("t.txt"), "T", {}, needed, observer); }),
              dir.file("t.txt") + ": 16777217 bytes, larger than 16 MiB, no text a player shows");
}
