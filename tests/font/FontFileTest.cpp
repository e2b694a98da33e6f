/*
 * Exercises LoadFontFile and SaveFontFile, which move 32-byte glyph records between a font file
 * and a SymbolAtlas, against real files in a temporary folder. One atlas is shared by the whole
 * suite, and SetUp resets it to an unloaded state: SymbolCount -1 and every pixel BackgroundColor,
 * so a cell that is still grey was never drawn. RecordingObserver logs the events and progress a
 * window would receive, and lets a test act mid-operation, such as truncating the file during a
 * load or listing a folder while a save runs. Tests that depend on permissions or file size limits
 * run in a forked child through inChild, which reports an integer result over a pipe.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "font/FontFile.h"
#include "font/InOutError.h"
#include "font/SymbolCodec.h"
#include "support/TestFiles.h"

using namespace velmo::font;
using velmo::testing::patternedFont;
using velmo::testing::readBytes;
using velmo::testing::TempDir;
using velmo::testing::writeBytes;

namespace {

// Records what a window would show, and lets a test act in the middle of an operation.
struct RecordingObserver : FontFileObserver {
    explicit RecordingObserver(const SymbolAtlas& atlas) : atlas(atlas) {}

    AtlasRows visibleAtlasRows() const override { return visible; }
    void operationStarted(FontOperation operation) override {
        events.push_back(operation == FontOperation::Loading ? "load" : "save");
        // Snapshots the count at the start event, so a test can see when the old count is
        // replaced.
        countWhenStarted = atlas.SymbolCount;
        if (onStarted) onStarted();
    }
    void progressChanged(int percent) override {
        if (progress.empty()) countAtFirstProgress = atlas.SymbolCount;
        progress.push_back(percent);
        // The hook receives the zero-based index of this progress call.
        if (onProgress) onProgress(int(progress.size()) - 1);
    }
    void loadCompleted() override { events.push_back("completed"); }
    void operationEnded() override { events.push_back("ended"); }

    const SymbolAtlas& atlas;
    AtlasRows visible;
    std::vector<std::string> events;
    std::vector<int> progress;
    // -2 is neither the unloaded count -1 nor any real count, so it shows whether the hook ran at
    // all.
    int countWhenStarted = -2;
    int countAtFirstProgress = -2;
    std::function<void()> onStarted;
    std::function<void(int)> onProgress;
};

// Record number index starts at byte index * 32 of the file image; the index must be below the
// image's record count.
SymbolRecord recordAt(const std::vector<unsigned char>& bytes, int index) {
    SymbolRecord record;
    std::copy_n(bytes.begin() + std::ptrdiff_t(index) * 32, 32, record.bytes.begin());
    return record;
}

SymbolRecord cellRecord(const SymbolAtlas& atlas, int code) {
    SymbolRecord record;
    const CellPosition cell = cellOf(SymbolCode(code));
    // Reads a cell back into a record with the codec, so the atlas can be compared with the file
    // bytes.
    UpdateSymbolBitmap(record, atlas.bitmap(), cell.column, cell.row);
    return record;
}

// A drawn cell holds only White and Black, so an all-background cell means nothing was drawn there
// since the reset.
bool cellIsGrey(const SymbolAtlas& atlas, int code) {
    const PixelPosition at = cellOrigin(SymbolCode(code));
    for (int y = 0; y < CellSize; ++y)
        for (int x = 0; x < CellSize; ++x)
            if (atlas.bitmap().getPixelS(at.x + x, at.y + y) != BackgroundColor) return false;
    return true;
}

// Yields the EInOutError code, or 0 when the action returns normally; any other exception passes
// through.
int errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return error.ErrorCode;
    }
    return 0;
}

// Runs body in a child process, as the unprivileged user "nobody" when asked and possible, and
// returns what body returned (-1 when the child died). Root ignores permission bits, so access
// tests need another user.
int inChild(const std::function<int()>& body, bool asNobody = false) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // 99 marks a child asked to drop to user and group 65534 that could not do so, in which
        // case body never runs. Without the request, or when not root, body runs as the current
        // user.
        int result = 99;
        if (!asNobody || ::geteuid() != 0 ||
            (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0))
            result = body();
        // _exit skips the atexit handlers and stdio flushing that the forked copy shares with the
        // parent; the parent reads only the pipe.
        const bool sent = ::write(channel[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    int result = -1;
    // A short read means the child ended without sending a result, which is reported as -1.
    if (::read(channel[0], &result, sizeof result) != sizeof result) result = -1;
    ::close(channel[0]);
    ::waitpid(pid, nullptr, 0);
    return result;
}

class FontFileTest : public ::testing::Test {
  protected:
    // One atlas is created for the whole suite and shared by every test, so SetUp must put it back
    // into the unloaded state.
    static void SetUpTestSuite() { atlas_ = std::make_unique<SymbolAtlas>(); }
    static void TearDownTestSuite() { atlas_.reset(); }
    void SetUp() override {
        // -1 is the count of an atlas with no font loaded; several tests check that a load passes
        // through it.
        atlas().SymbolCount = -1;
        atlas().bitmap().clear(BackgroundColor);
    }
    static SymbolAtlas& atlas() { return *atlas_; }

    // Loads a patterned font of the given size and returns its bytes.
    std::vector<unsigned char> loadPatterned(const std::string& name, std::size_t records) {
        const auto bytes = patternedFont(records);
        writeBytes(dir.file(name), bytes);
        LoadFontFile(dir.file(name), atlas());
        return bytes;
    }

    TempDir dir;
    static std::unique_ptr<SymbolAtlas> atlas_;
};

std::unique_ptr<SymbolAtlas> FontFileTest::atlas_;

}  // namespace

TEST_F(FontFileTest, LoadingAndSavingGiveTheFileBackByteForByte) {
    // The save is expected to give back only the first 1000 * 32 = 32000 bytes, so bytes past the
    // last whole record are not kept.
    const auto bytes = patternedFont(1000, 17);
    writeBytes(dir.file("FONT.FOT"), bytes);
    LoadFontFile(dir.file("FONT.FOT"), atlas());
    EXPECT_EQ(atlas().SymbolCount, 1000);
    EXPECT_EQ(cellRecord(atlas(), 0), recordAt(bytes, 0));
    EXPECT_EQ(cellRecord(atlas(), 999), recordAt(bytes, 999));
    // Cells from the loaded count up to the last code, 65535, must stay untouched background.
    EXPECT_TRUE(cellIsGrey(atlas(), 1000));
    EXPECT_TRUE(cellIsGrey(atlas(), 65535));

    SaveFontFile(dir.file("COPY.TCC"), atlas());
    EXPECT_EQ(readBytes(dir.file("COPY.TCC")),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 32000));
}

TEST_F(FontFileTest, RecordCountIsTheLengthDividedBy32) {
    // Lengths around one and two records: 31 bytes make no record, 33 bytes make one, and the
    // spare bytes are dropped on save.
    const std::pair<std::size_t, int> cases[] = {{0, 0}, {31, 0}, {32, 1}, {33, 1}, {64, 2}};
    for (auto [length, count] : cases) {
        writeBytes(dir.file("in"), patternedFont(0, length));
        LoadFontFile(dir.file("in"), atlas());
        EXPECT_EQ(atlas().SymbolCount, count) << length;
        SaveFontFile(dir.file("out"), atlas());
        EXPECT_EQ(readBytes(dir.file("out")).size(), std::size_t(count) * 32) << length;
        EXPECT_TRUE(cellIsGrey(atlas(), count)) << length;
    }
}

TEST_F(FontFileTest, AFullFontRoundTripsAndEndsAtProgress100) {
    const auto bytes = patternedFont(65536);
    writeBytes(dir.file("FULL.FOT"), bytes);
    RecordingObserver observer(atlas());
    LoadFontFile(dir.file("FULL.FOT"), atlas(), &observer);
    EXPECT_EQ(atlas().SymbolCount, 65536);
    // One progress call is made per record, 65536 in all.
    ASSERT_EQ(observer.progress.size(), 65536u);
    EXPECT_EQ(observer.progress.back(), 100);
    // 65208 * 100 / 65536 is about 99.4995 and 65209 gives about 99.5010, so the rounded value
    // first reaches 100 at index 65209.
    EXPECT_EQ(observer.progress[65208], 99);
    EXPECT_EQ(observer.progress[65209], 100);
    for (int a = 0; a < 65536; ++a)
        ASSERT_EQ(observer.progress[std::size_t(a)], ProgressValue(a, 65536)) << a;
    SaveFontFile(dir.file("BACK.FOT"), atlas());
    EXPECT_EQ(readBytes(dir.file("BACK.FOT")), bytes);
}

TEST_F(FontFileTest, ObserverSeesTheStepsInOrder) {
    loadPatterned("OLD.FOT", 5);
    writeBytes(dir.file("FONT.FOT"), patternedFont(8));
    RecordingObserver observer(atlas());
    LoadFontFile(dir.file("FONT.FOT"), atlas(), &observer);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"load", "completed", "ended"}));
    // These values are a * 100 / 8 rounded with halves going to the even neighbour: 12.5 gives 12,
    // 37.5 gives 38, 62.5 gives 62 and 87.5 gives 88. The last record reports 88, not 100.
    EXPECT_EQ(observer.progress, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));
    EXPECT_EQ(observer.countWhenStarted, 5) << "the old count lasts until reading starts";
    // By the first progress call the count has been reset to -1, so the atlas reads as unloaded
    // while records are being drawn.
    EXPECT_EQ(observer.countAtFirstProgress, -1);

    RecordingObserver saving(atlas());
    SaveFontFile(dir.file("OUT.FOT"), atlas(), &saving);
    // A save sends no completed event, only start and end.
    EXPECT_EQ(saving.events, (std::vector<std::string>{"save", "ended"}));
    EXPECT_EQ(saving.progress, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));
    EXPECT_EQ(atlas().SymbolCount, 8) << "a save changes nothing";

    writeBytes(dir.file("200.FOT"), patternedFont(200));
    RecordingObserver twoHundred(atlas());
    LoadFontFile(dir.file("200.FOT"), atlas(), &twoHundred);
    for (int a = 0; a < 200; ++a)
        EXPECT_EQ(twoHundred.progress[std::size_t(a)], ProgressValue(a, 200));
    // Index 1 of 200 is 0.5, which rounds to 0; index 199 is 99.5, which rounds to 100.
    EXPECT_EQ(twoHundred.progress[1], 0);
    EXPECT_EQ(twoHundred.progress[199], 100);
}

TEST_F(FontFileTest, AnEmptyFontStillShowsAndHidesTheProgress) {
    writeBytes(dir.file("EMPTY.FOT"), {});
    RecordingObserver observer(atlas());
    LoadFontFile(dir.file("EMPTY.FOT"), atlas(), &observer);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"load", "completed", "ended"}));
    // Zero records means no progress call at all, but the start, completed and end events still
    // arrive.
    EXPECT_TRUE(observer.progress.empty());
    EXPECT_EQ(atlas().SymbolCount, 0);
}

TEST_F(FontFileTest, ANewLoadLeavesNoCellOfTheOldFontOnScreenOrBeyondIt) {
    loadPatterned("BIG.FOT", 4096);
    writeBytes(dir.file("SMALL.FOT"), patternedFont(10));
    RecordingObserver observer(atlas());
    observer.visible = {64, 304};
    bool visibleGreyAtStart = false;
    // At the start event, before the new font is read, the cells for codes 64 to 303 must already
    // be grey.
    observer.onStarted = [&] {
        visibleGreyAtStart = true;
        for (int code = 64; code < 304; ++code) visibleGreyAtStart &= cellIsGrey(atlas(), code);
    };
    LoadFontFile(dir.file("SMALL.FOT"), atlas(), &observer);
    EXPECT_TRUE(visibleGreyAtStart);
    // After the load, every cell the old 4096-record font drew beyond the 10 new records must be
    // grey, whether it was visible or not.
    for (int code = 10; code < 4096; ++code) ASSERT_TRUE(cellIsGrey(atlas(), code)) << code;
}

TEST_F(FontFileTest, LoadFailuresBeforeReadingChangeNothing) {
    // The loaded 20-record font is the state that every failure below must leave unchanged.
    const auto bytes = loadPatterned("GOOD.FOT", 20);
    ::mkdir(dir.file("folder.FOT").c_str(), 0755);
    ::mkfifo(dir.file("fifo.FOT").c_str(), 0644);
    // 65537 records, sparse.
    const int big = ::open(dir.file("HUGE.FOT").c_str(), O_CREAT | O_WRONLY, 0644);
    // ftruncate makes a sparse file of 65537 * 32 bytes, one record more than a full font of
    // 65536, without writing data.
    ASSERT_EQ(::ftruncate(big, 65537 * 32), 0);
    ::close(big);

    // Each path with the code the load must raise: a missing file, a missing or non-folder parent,
    // a target that is not a regular file, and a file with too many records, reported as
    // SystemErrorBase plus EFBIG.
    const std::pair<std::string, int> cases[] = {
        {dir.file("missing.FOT"), FileNotFound},
        {dir.file("no/such/folder/FONT.FOT"), InvalidFilename},
        {dir.file("GOOD.FOT/FONT.FOT"), InvalidFilename},
        {dir.file("folder.FOT"), FileAccessDenied},
        {dir.file("fifo.FOT"), FileAccessDenied},
        {"/dev/null", FileAccessDenied},
        {dir.file("HUGE.FOT"), SystemErrorBase + EFBIG},
    };
    for (const auto& [path, code] : cases) {
        RecordingObserver observer(atlas());
        EXPECT_EQ(errorCodeOf([&] { LoadFontFile(path, atlas(), &observer); }), code) << path;
        // A failure before reading sends no observer event at all, not even the start.
        EXPECT_TRUE(observer.events.empty()) << path;
        EXPECT_EQ(atlas().SymbolCount, 20) << path;
        EXPECT_EQ(cellRecord(atlas(), 19), recordAt(bytes, 19)) << path;
    }
    // The message for the oversized file must name both 65536 and 65537.
    try {
        LoadFontFile(dir.file("HUGE.FOT"), atlas());
    } catch (const EInOutError& error) {
        EXPECT_NE(std::string(error.what()).find("65536"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("65537"), std::string::npos) << error.what();
    }
}

TEST_F(FontFileTest, AFileShortenedDuringALoadFailsAtTheFirstMissingRecord) {
    // Loading 5000 old records first means that any cell the failed load leaves undrawn must have
    // been cleared to grey rather than still show an old glyph.
    loadPatterned("OLD.FOT", 5000);
    const auto bytes = patternedFont(5000);
    const std::string path = dir.file("SHRINKS.FOT");
    writeBytes(path, bytes);
    RecordingObserver observer(atlas());
    // Cut inside a part of the file that has not been read yet, leaving part of a record.
    observer.onProgress = [&](int index) {
        if (index == 10) {
            // 3000 * 32 + 5 bytes keeps records 0..2999 whole and only 5 bytes of record 3000.
            ASSERT_EQ(::truncate(path.c_str(), 3000 * 32 + 5), 0);
        }
    };
    try {
        LoadFontFile(path, atlas(), &observer);
        FAIL() << "the load succeeded";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, ReadBeyondEndOfFile);
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    // The failed load leaves the count at -1, sends no completed event, keeps the 3000 records
    // already drawn and leaves the rest grey.
    EXPECT_EQ(atlas().SymbolCount, -1);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"load", "ended"}));
    EXPECT_EQ(observer.progress.size(), 3000u);
    EXPECT_EQ(cellRecord(atlas(), 0), recordAt(bytes, 0));
    EXPECT_EQ(cellRecord(atlas(), 2999), recordAt(bytes, 2999));
    for (int code = 3000; code < 5000; ++code) ASSERT_TRUE(cellIsGrey(atlas(), code)) << code;
}

TEST_F(FontFileTest, ReadingNeedsOnlyReadPermission) {
    writeBytes(dir.file("RO.FOT"), patternedFont(3));
    writeBytes(dir.file("SECRET.FOT"), patternedFont(3));
    ::chmod(dir.file("RO.FOT").c_str(), 0444);
    ::chmod(dir.file("SECRET.FOT").c_str(), 0200);
    // Runs the load as nobody in a child with its own atlas; 98 marks a load that raised no error
    // but found the wrong count.
    const auto loadCode = [&](const std::string& name) {
        return inChild(
            [&] {
                SymbolAtlas own;
                const int code = errorCodeOf([&] { LoadFontFile(dir.file(name), own); });
                return code == 0 && own.SymbolCount == 3 ? 0 : code == 0 ? 98 : code;
            },
            true);
    };
    EXPECT_EQ(loadCode("RO.FOT"), 0);
    // Mode 0200 leaves no read bit for anyone, so the open is refused.
    EXPECT_EQ(loadCode("SECRET.FOT"), FileAccessDenied);
}

TEST_F(FontFileTest, SavingTheEmptyOrUnloadedFontWritesNoRecord) {
    // Both an empty font and an unloaded one (-1) must truncate an existing 4-record target to
    // zero bytes.
    for (int count : {0, -1}) {
        writeBytes(dir.file("OLD.FOT"), patternedFont(4));
        atlas().SymbolCount = count;
        SaveFontFile(dir.file("OLD.FOT"), atlas());
        EXPECT_TRUE(readBytes(dir.file("OLD.FOT")).empty()) << count;
    }
}

TEST_F(FontFileTest, SaveFailuresLeaveTheTargetAsItWas) {
    loadPatterned("SOURCE.FOT", 50);
    ::mkdir(dir.file("folder.FOT").c_str(), 0755);
    ::mkfifo(dir.file("fifo.FOT").c_str(), 0644);
    // The editor's code and text, and the system's words that velmo-font says instead.
    const struct {
        std::string path;
        int code;
        std::string cause;
    } cases[] = {
        {dir.file("no/such/folder/NEW.FOT"), InvalidFilename, "Invalid filename"},
        {dir.file("folder.FOT"), FileAccessDenied, "Is a directory"},
        {dir.file("fifo.FOT"), FileAccessDenied, "Not a regular file"},
        {"/dev/null", FileAccessDenied, "Not a regular file"},
    };
    // The listing taken before the saves lets the test show that no temporary file is left behind.
    const auto before = dir.names();
    for (const auto& [path, code, cause] : cases) {
        RecordingObserver observer(atlas());
        try {
            SaveFontFile(path, atlas(), &observer);
            ADD_FAILURE() << path << " was saved";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode, code) << path;
            // what() must be exactly the text MessageForCode gives for the code.
            EXPECT_EQ(error.what(), EInOutError::MessageForCode(code)) << path;
            EXPECT_EQ(error.Cause, cause) << path;
        }
        // All these failures come before the start event.
        EXPECT_TRUE(observer.events.empty()) << path;
    }
    struct stat info {};
    // The folder and the FIFO must still be what they were, not replaced by a regular file.
    ASSERT_EQ(::stat(dir.file("folder.FOT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ASSERT_EQ(::stat(dir.file("fifo.FOT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.names().size(), before.size());
}

TEST_F(FontFileTest, AWriteProtectedTargetIsRefused) {
    loadPatterned("SOURCE.FOT", 50);
    const auto old = patternedFont(7);
    writeBytes(dir.file("RO.FOT"), old);
    ::chmod(dir.file("RO.FOT").c_str(), 0444);
    // The folder is writable, so only the file's own permission stands in the way.
    ::chmod(dir.path().c_str(), 0777);
    const int code = inChild(
        [&] { return errorCodeOf([&] { SaveFontFile(dir.file("RO.FOT"), atlas()); }); }, true);
    EXPECT_EQ(code, FileAccessDenied);
    EXPECT_EQ(readBytes(dir.file("RO.FOT")), old);
    EXPECT_EQ(dir.names().size(), 2u) << "no temporary file is left";
}

TEST_F(FontFileTest, AFullDiskLeavesTheTargetIntactAndNoTemporaryFile) {
    // 3000 records: a block of 2048 (65536 bytes), then one of 952.
    loadPatterned("SOURCE.FOT", 3000);
    const auto old = patternedFont(7);
    writeBytes(dir.file("TARGET.FOT"), old);
    const auto saveWithLimit = [&](rlim_t limit) {
        return inChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // RLIMIT_FSIZE caps the size of any file the child writes, including the temporary
            // copy.
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            RecordingObserver observer(atlas());
            const int code =
                errorCodeOf([&] { SaveFontFile(dir.file("TARGET.FOT"), atlas(), &observer); });
            const bool ended = !observer.events.empty() && observer.events.back() == "ended";
            // 97 marks a save that did not finish with the end event, so even a failed save must
            // close its progress.
            return ended ? code : 97;
        });
    };
    // "Disk full" only when the bytes stored end inside a record; a limit on a record boundary
    // reads as the refusal of the write that follows (EFBIG), wherever a block ends.
    const std::pair<rlim_t, int> cases[] = {
        {0, SystemErrorBase + EFBIG},
        {1000, DiskFull},
        {1024, SystemErrorBase + EFBIG},
        {61440, SystemErrorBase + EFBIG},
        {65536, SystemErrorBase + EFBIG},
        {65536 + 1000, DiskFull},
        {65536 + 1024, SystemErrorBase + EFBIG},
        {3000 * 32 - 1, DiskFull},
    };
    // Against the 96000-byte save: 1000 and 65536 + 1000 fall inside a record, 1024, 61440 and
    // 65536 are multiples of 32, and 3000 * 32 - 1 stops one byte short of the last record's end.
    for (const auto& [limit, code] : cases) {
        EXPECT_EQ(saveWithLimit(limit), code) << limit;
        // Whatever the failure, the target keeps its 7 old records, and only SOURCE.FOT and
        // TARGET.FOT remain.
        EXPECT_EQ(readBytes(dir.file("TARGET.FOT")), old) << limit;
        EXPECT_EQ(dir.names().size(), 2u) << limit << ": no temporary file is left";
    }
}

TEST_F(FontFileTest, TheTemporaryFileSaysWhoseItIs) {
    loadPatterned("SOURCE.FOT", 20);
    ::mkdir(dir.file("real").c_str(), 0755);
    writeBytes(dir.file("real/FONT.TCC"), patternedFont(2));
    // A relative link, resolved against the folder that holds it, pointing at real/FONT.TCC.
    ASSERT_EQ(::symlink("real/FONT.TCC", dir.file("LINK.TCC").c_str()), 0);
    // Seen while the save runs: beside the file that is replaced, named after it.
    const std::pair<std::string, std::string> cases[] = {
        {"FONT.FOT", "."},
        {"LINK.TCC", "real"},
    };
    for (const auto& [target, folder] : cases) {
        std::vector<std::string> seen;
        RecordingObserver observer(atlas());
        // The listing runs at the start event, while the temporary file exists; folder is captured
        // by value for each case.
        observer.onStarted = [&, folder = folder] {
            for (const auto& entry : std::filesystem::directory_iterator(dir.path() / folder))
                seen.push_back(entry.path().filename().string());
        };
        SaveFontFile(dir.file(target), atlas(), &observer);
        // Through the link, the temporary file is named after the file the link points to, not
        // after the link.
        const std::string name = target == "LINK.TCC" ? "FONT.TCC" : target;
        const std::string prefix = "." + name + ".velmo-save-";
        const auto temporary = std::find_if(seen.begin(), seen.end(), [&](const std::string& s) {
            // A match starts with the dot, the target's name and the fixed marker, followed by
            // exactly 6 more characters.
            return s.rfind(prefix, 0) == 0 && s.size() == prefix.size() + 6;
        });
        EXPECT_NE(temporary, seen.end()) << target;
    }
}

TEST_F(FontFileTest, TheFolderOfTheReplacedFileIsFlushed) {
    const auto bytes = loadPatterned("SOURCE.FOT", 30);
    const std::vector<unsigned char> saved(bytes.begin(), bytes.end());
    const auto old = patternedFont(7);
    // A folder one may write but not read cannot be opened to be flushed: the save fails before
    // the target is replaced.
    ::mkdir(dir.file("unreadable").c_str(), 0755);
    writeBytes(dir.file("unreadable/FONT.FOT"), old);
    ::chmod(dir.file("unreadable/FONT.FOT").c_str(), 0666);
    ::chmod(dir.file("unreadable").c_str(), 0333);
    // Through a link it is the folder of the file it points to that is flushed, not the link's.
    ::mkdir(dir.file("real").c_str(), 0755);
    ::chmod(dir.file("real").c_str(), 0777);
    writeBytes(dir.file("real/FONT.FOT"), old);
    ::chmod(dir.file("real/FONT.FOT").c_str(), 0666);
    ::mkdir(dir.file("links").c_str(), 0755);
    ASSERT_EQ(::symlink("../real/FONT.FOT", dir.file("links/FONT.FOT").c_str()), 0);
    ::chmod(dir.file("links").c_str(), 0111);
    const auto saveAsNobody = [&](const std::string& path) {
        return inChild([&] { return errorCodeOf([&] { SaveFontFile(path, atlas()); }); }, true);
    };
    EXPECT_EQ(saveAsNobody(dir.file("unreadable/FONT.FOT")), FileAccessDenied);
    EXPECT_EQ(saveAsNobody(dir.file("links/FONT.FOT")), 0);
    ::chmod(dir.file("unreadable").c_str(), 0755);
    ::chmod(dir.file("links").c_str(), 0755);
    EXPECT_EQ(readBytes(dir.file("unreadable/FONT.FOT")), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "unreadable"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
    EXPECT_EQ(readBytes(dir.file("real/FONT.FOT")), saved);
}

TEST_F(FontFileTest, SavingKeepsPermissionsAndSymbolicLinks) {
    const auto bytes = loadPatterned("SOURCE.FOT", 30);
    const std::vector<unsigned char> expected(bytes.begin(), bytes.end());

    writeBytes(dir.file("SHARED.FOT"), patternedFont(2));
    ::chmod(dir.file("SHARED.FOT").c_str(), 0640);
    SaveFontFile(dir.file("SHARED.FOT"), atlas());
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("SHARED.FOT").c_str(), &info), 0);
    // An existing target keeps its mode bits after it is replaced.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(dir.file("SHARED.FOT")), expected);

    // A new file follows the umask: with 027, the test expects 0640.
    const mode_t oldMask = ::umask(027);
    SaveFontFile(dir.file("NEW.FOT"), atlas());
    ::umask(oldMask);
    ASSERT_EQ(::stat(dir.file("NEW.FOT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ::mkdir(dir.file("real").c_str(), 0755);
    writeBytes(dir.file("real/FONT.FOT"), patternedFont(2));
    ASSERT_EQ(::symlink("real/FONT.FOT", dir.file("LINK.FOT").c_str()), 0);
    SaveFontFile(dir.file("LINK.FOT"), atlas());
    ASSERT_EQ(::lstat(dir.file("LINK.FOT").c_str(), &info), 0);
    // The link itself must stay a link, with the new bytes written to the file it names.
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readBytes(dir.file("real/FONT.FOT")), expected);
}
