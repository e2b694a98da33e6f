// The thumbnailer: the picture it draws from a font's first records, and the command as a file
// manager runs it, with the files that must give no picture.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/PngSheet.h"
#include "glyphs/GlyphTable.h"
#include "render/ThumbnailPicture.h"
#include "support/TestFiles.h"

extern char** environ;

using namespace velmo::testing;
using velmo::font::SymbolRecord;
using velmo::render::DrawThumbnail;
using velmo::render::GrayPicture;

namespace {

// A glyph from up to 16 rows of '#' (ink) and '.', the rest blank.
SymbolRecord glyphOf(const std::vector<std::string>& rows) {
    SymbolRecord record;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            if (rows[row][column] == '#') record.setPixel(int(column), int(row));
    return record;
}

// Ink in the left half only, so drawn 8 wide.
const SymbolRecord Narrow = glyphOf({"#......#", ".#....#.", "..####.."});
// Ink reaching column 8, so drawn 16 wide.
const SymbolRecord Wide = glyphOf({"#.......#"});
const SymbolRecord Dot = glyphOf({"", "", "...#"});

std::vector<std::string> artOf(const GrayPicture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const auto v = picture.pixels[std::size_t(y * picture.width + x)];
            row += v == 0 ? '#' : v == 255 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<SymbolRecord> fontOf(std::size_t count,
                                 const std::vector<std::pair<unsigned, SymbolRecord>>& glyphs) {
    std::vector<SymbolRecord> records(count);
    for (const auto& [code, record] : glyphs) records[code] = record;
    return records;
}

std::vector<SymbolRecord> fullSample() {
    return fontOf(velmo::render::ThumbnailRecordLimit,
                  {{'A', Narrow}, {'a', Wide}, {0x042F, Dot}, {0x044F, Narrow}});
}

}  // namespace

// A picture of the given size, blank but for the rows given.
std::vector<std::string> artWith(int width, int height,
                                 const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::string> art(std::size_t(height), std::string(std::size_t(width), '.'));
    for (const auto& [row, text] : rows) art[std::size_t(row)] = text;
    return art;
}

// At the smallest scale the picture is the glyphs themselves: 8 or 16 wide by their ink, each
// line centred, black on white.
TEST(ThumbnailPicture, DrawsTheSampleLinesAtTheirWidths) {
    EXPECT_EQ(artOf(DrawThumbnail(fullSample(), 47)),
              artWith(24, 32,
                      {
                          {0, "#......##.......#......."},  // "Aa": Narrow, then Wide
                          {1, ".#....#................."},
                          {2, "..####.................."},
                          {16, "............#......#...."},  // "Яя": Dot, Narrow, from 4
                          {17, ".............#....#....."},
                          {18, ".......#......####......"},
                      }));
}

// The largest whole scale within the size, each pixel a block of the same colour.
TEST(ThumbnailPicture, ScalesByWholeStepsWithinTheSize) {
    const GrayPicture one = DrawThumbnail(fullSample(), 47);
    const struct {
        int size, scale;
    } cases[] = {{48, 1}, {64, 2}, {100, 3}, {128, 4}, {256, 8}, {1024, 32}, {5000, 32}};
    for (const auto c : cases) {
        const GrayPicture big = DrawThumbnail(fullSample(), c.size);
        ASSERT_EQ(big.width, one.width * c.scale) << c.size;
        ASSERT_EQ(big.height, one.height * c.scale) << c.size;
        EXPECT_LE(big.height, c.size);
        bool same = true;
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                same = same && big.pixels[std::size_t(y * big.width + x)] ==
                                   one.pixels[std::size_t(y / c.scale * one.width + x / c.scale)];
        EXPECT_TRUE(same) << c.size;
    }
}

// What a font lacks or leaves blank is left out; a small size keeps whole lines and glyphs.
TEST(ThumbnailPicture, LeavesOutWhatIsMissingOrDoesNotFit) {
    const struct {
        std::vector<SymbolRecord> font;
        int size, width, height;
    } cases[] = {
        {fontOf(128, {{'A', Narrow}, {'a', Narrow}}), 128, 128, 128},  // Latin only: one line
        {fontOf(0x0430, {{'A', Narrow}, {'a', Wide}, {0x042F, Dot}}), 48, 24, 32},
        {fontOf(256, {{'a', Wide}}), 128, 128, 128},
        {fullSample(), 31, 24, 16},  // one line fits
        {fullSample(), 23, 8, 16},   // of it, one glyph
        {fontOf(0x0450, {{'A', Narrow}, {0x044F, Wide}}), 32, 16, 32},
    };
    for (const auto& c : cases) {
        const GrayPicture picture = DrawThumbnail(c.font, c.size);
        EXPECT_EQ(picture.width, c.width) << c.size;
        EXPECT_EQ(picture.height, c.height) << c.size;
    }
}

// A font whose sample is blank shows its first glyphs with ink, two to a line; one without ink
// anywhere it was read gets no picture.
TEST(ThumbnailPicture, FallsBackToTheFirstInkedGlyphs) {
    const auto font = fontOf(
        300, {{'A', SymbolRecord{}}, {7, Dot}, {40, Narrow}, {41, Wide}, {200, Dot}, {299, Wide}});
    EXPECT_EQ(artOf(DrawThumbnail(font, 40)),
              artWith(24, 32,
                      {
                          {0, "............#......#...."},  // codes 7 and 40, from 4
                          {1, ".............#....#....."},
                          {2, ".......#......####......"},
                          {16, "#.......#..............."},  // codes 41 and 200
                          {18, "...................#...."},
                      }));
    EXPECT_EQ(DrawThumbnail(fontOf(300, {}), 128).width, 0);
    EXPECT_EQ(DrawThumbnail({}, 128).width, 0);
}

namespace {

struct ThumbnailRun {
    int status = -1;
    std::string err;
};

// The program where "nobody" can run it. A build under a folder only its owner may enter (a
// clone in root's home) is out of that user's reach, so runs as nobody take a copy in a folder
// anyone may enter.
const std::string& programNobodyCanRun() {
    static const TempDir dir;
    static const std::string copy = [] {
        const std::string path = dir.file("velmo-font");
        std::filesystem::copy_file(VELMO_FONT_PROGRAM, path);
        ::chmod(path.c_str(), 0755);
        return path;
    }();
    return copy;
}

// Runs velmo-font thumbnail with an empty environment, as a sandbox would, optionally as the
// user "nobody" and under a limit to the size of the files it writes (in blocks of 512 bytes).
ThumbnailRun thumbnail(const std::vector<std::string>& arguments, bool asNobody = false,
                       long fileBlocks = -1) {
    TempDir capture;
    const std::string errPath = capture.file("err");
    std::vector<std::string> words = {
        "/bin/sh",
        "-c",
        (fileBlocks < 0 ? std::string() : "ulimit -f " + std::to_string(fileBlocks) + "; ") +
            "exec \"$@\"",
        "sh",
        asNobody ? programNobodyCanRun() : std::string(VELMO_FONT_PROGRAM),
        "thumbnail"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* noEnvironment[] = {nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT, 0666);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), noEnvironment);
        ::_exit(127);
    }
    ThumbnailRun run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const auto err = readBytes(errPath);
    run.err.assign(err.begin(), err.end());
    return run;
}

std::vector<unsigned char> bytesOf(const std::vector<SymbolRecord>& records) {
    std::vector<unsigned char> bytes;
    for (const auto& record : records)
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    return bytes;
}

}  // namespace

// The command writes exactly the picture drawn from the font's records, with no PATH or other
// environment, and a change to one sample glyph changes it.
TEST(ThumbnailCommand, WritesThePictureOfTheFont) {
    TempDir dir;
    auto records = fullSample();
    records.resize(velmo::font::MaxSymbolCount);
    writeBytes(dir.file("FONT.FOT"), bytesOf(records));
    for (const int size : {128, 256}) {
        const std::string out = dir.file("out" + std::to_string(size) + ".png");
        const ThumbnailRun run = thumbnail({std::to_string(size), dir.file("FONT.FOT"), out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const GrayPicture expected = DrawThumbnail(fullSample(), size);
        const std::string png =
            velmo::formats::WriteGrayPng(expected.pixels, expected.width, expected.height);
        EXPECT_EQ(readBytes(out), std::vector<unsigned char>(png.begin(), png.end())) << size;
    }
    records[0x044F] = Wide;
    writeBytes(dir.file("OTHER.TCC"), bytesOf(records));
    ASSERT_EQ(thumbnail({"128", dir.file("OTHER.TCC"), dir.file("other.png")}).status, 0);
    EXPECT_NE(readBytes(dir.file("other.png")), readBytes(dir.file("out128.png")));
    // An existing file at the output is replaced whole.
    writeBytes(dir.file("out256.png"), std::vector<unsigned char>(100000, 'x'));
    ASSERT_EQ(thumbnail({"128", dir.file("FONT.FOT"), dir.file("out256.png")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("out256.png")), readBytes(dir.file("out128.png")));
}

// Files that are no font, and an output that cannot be written whole: one line, status 1, and
// nothing left at the output path.
TEST(ThumbnailCommand, BadFilesGetNoPicture) {
    TempDir dir;
    const std::string outDir = dir.file("out");
    std::filesystem::create_directory(outDir);
    ::chmod(outDir.c_str(), 0777);
    const std::string out = outDir + "/thumb.png";
    writeBytes(dir.file("empty.fot"), {});
    writeBytes(dir.file("short.fot"), std::vector<unsigned char>(31, 0xFF));
    writeBytes(dir.file("blank.fot"), std::vector<unsigned char>(64 * 32, 0));
    writeBytes(dir.file("big.fot"), std::vector<unsigned char>(65537 * 32, 0xFF));
    std::filesystem::create_directory(dir.file("folder.fot"));
    ::mkfifo(dir.file("fifo.fot").c_str(), 0644);
    writeBytes(dir.file("secret.fot"), bytesOf(fullSample()));
    ::chmod(dir.file("secret.fot").c_str(), 0);
    writeBytes(dir.file("FONT.FOT"), bytesOf(fullSample()));
    const struct {
        std::string font;
        std::string message;
        bool blamesOutput = false;  // the message names the output, not the font
        std::string output = "";
        std::string size = "128";
        bool asNobody = false;
        long fileBlocks = -1;
    } cases[] = {
        {.font = "empty.fot", .message = "holds no whole record of 32 bytes (0 bytes)"},
        {.font = "short.fot", .message = "holds no whole record of 32 bytes (31 bytes)"},
        {.font = "blank.fot", .message = "no glyph has ink in its first 64 records"},
        {.font = "big.fot", .message = "holds 65537 records, more than the 65536 of a font"},
        {.font = "folder.fot", .message = "File access denied"},
        {.font = "fifo.fot", .message = "File access denied"},
        {.font = "secret.fot", .message = "File access denied", .asNobody = true},
        {.font = "missing.fot", .message = "File not found"},
        // The picture of 1024 is larger than the one block the limit lets through.
        {.font = "FONT.FOT",
         .message = "File too large",
         .blamesOutput = true,
         .size = "1024",
         .fileBlocks = 1},
        {.font = "FONT.FOT",
         .message = "Invalid filename",
         .blamesOutput = true,
         .output = "/no/such/folder/thumb.png"},
    };
    for (const auto& c : cases) {
        if (c.asNobody && ::geteuid() != 0) continue;
        const std::string output = c.output.empty() ? out : c.output;
        const ThumbnailRun run =
            thumbnail({c.size, dir.file(c.font), output}, c.asNobody, c.fileBlocks);
        EXPECT_EQ(run.status, 1) << c.font;
        EXPECT_EQ(run.err, "velmo-font: " + (c.blamesOutput ? output : dir.file(c.font)) + ": " +
                               c.message + "\n")
            << c.font;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.font;
    }
}

// An output that is no regular file fails at once, in words, and is left as it was: a FIFO that
// no one reads (the open would block until the file manager gave up), one that is read, a
// device, a folder.
TEST(ThumbnailCommand, AnOutputThatIsNoRegularFileFailsAtOnce) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), bytesOf(fullSample()));
    ::mkfifo(dir.file("fifo.png").c_str(), 0644);
    std::filesystem::create_directory(dir.file("folder.png"));
    const struct {
        std::string output, message;
        bool withReader = false;
    } cases[] = {
        {dir.file("fifo.png"), "Not a regular file"},
        {dir.file("fifo.png"), "Not a regular file", true},
        {"/dev/null", "Not a regular file"},
        {dir.file("folder.png"), "Is a directory"},
    };
    for (const auto& c : cases) {
        int reader = -1;
        if (c.withReader) reader = ::open(c.output.c_str(), O_RDONLY | O_NONBLOCK);
        const ThumbnailRun run = thumbnail({"128", dir.file("FONT.FOT"), c.output});
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_EQ(run.err, "velmo-font: " + c.output + ": " + c.message + "\n");
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO was written to";
            ::close(reader);
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.png")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.png")));
}

// The thumbnailer starts no fontconfig: velmo-font links it for --font, and a file manager's
// sandbox may see no configuration, while reading one would cost every thumbnail its time. The
// files a run opens, as strace sees them, hold none of fontconfig's configuration or caches;
// the same check sees them where --font does load it.
TEST(ThumbnailCommand, LoadsNoFontconfigConfiguration) {
    const std::string strace = "/usr/bin/strace";
    ASSERT_TRUE(std::filesystem::exists(strace)) << "run scripts/setup.sh";
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), bytesOf(fullSample()));
    const struct {
        std::vector<std::string> arguments;
        bool loadsFontconfig;
    } cases[] = {
        {{"thumbnail", "128", dir.file("FONT.FOT"), dir.file("thumb.png")}, false},
        {{"info", "--font", "DejaVu Sans"}, true},
    };
    for (const auto& c : cases) {
        const std::string log = dir.file("trace");
        std::vector<std::string> words = {strace,        "-f", "-qq", "-e",
                                          "trace=%file", "-o", log,   VELMO_FONT_PROGRAM};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // LeakSanitizer cannot run under a tracer; nothing else is in the environment.
        char noLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0";
        char* environment[] = {noLeakCheck, nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
            ::execve(argv[0], argv.data(), environment);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.arguments[0];
        const auto traced = readBytes(log);
        const std::string text(traced.begin(), traced.end());
        ASSERT_NE(text.find("execve(\"" VELMO_FONT_PROGRAM "\""), std::string::npos) << text;
        bool configuration = false;
        for (const char* path : {"/etc/fonts/", "/fontconfig/", "fonts.conf"})
            configuration = configuration || text.find(path) != std::string::npos;
        EXPECT_EQ(configuration, c.loadsFontconfig) << c.arguments[0] << "\n" << text;
    }
}
