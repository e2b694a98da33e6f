// The dispatcher, the parser and the messages every command shares: help, usage errors, "--",
// failed output, memory, escaping.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "cli/CodeArgument.h"
#include "cli/Messages.h"
#include "formats/FontFormats.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

TEST(CodeArgument, AcceptsTheFourNotations) {
    const std::pair<const char*, int> cases[] = {
        {"U+0041", 65}, {"u+41", 65},  {"0x41", 65},     {"0X044f", 1103},   {"65", 65},
        {"7", 7},       {"0", 0},      {"65535", 65535}, {"A", 65},          {"x", 120},
        {"-", 45},      {"я", 0x044F}, {"€", 0x20AC},    {"U+FFFF", 0xFFFF}, {"U+10000", -1},
        {"65536", -1},  {"AB", -1},    {"", -1},         {"0xG1", -1},       {"U+", -1},
        {"😀", -1},      {"\xFF", -1},  {"12a", -1},
    };
    // A negative expected value marks a refusal; the sentinel has to be below zero because "0" is
    // itself a valid code that must parse to 0.
    for (auto [text, expected] : cases) {
        std::string error;
        const auto code = velmo::cli::ParseSymbolCode(text, error);
        // A refusal must both return an empty result and fill the error text, so the caller always
        // has a message to show.
        if (expected < 0) {
            EXPECT_FALSE(code) << text;
            EXPECT_FALSE(error.empty()) << text;
        } else {
            // ASSERT rather than EXPECT stops this case before the empty result is dereferenced on
            // the next line; the error text is printed to explain an unexpected refusal.
            ASSERT_TRUE(code) << text << ": " << error;
            EXPECT_EQ(*code, expected) << text;
        }
    }
}

TEST(Cli, HelpForTheProgramAndEachCommand) {
    const Outcome help = velmoFont({"--help"});
    EXPECT_EQ(help.status, 0);
    // The program's own help must name each of these seven commands, and each command's --help
    // must exit 0 with text that begins with that command's usage line.
    for (const char* command : {"info", "copy", "show", "convert", "merge", "diff", "render"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        const Outcome sub = velmoFont({command, "--help"});
        EXPECT_EQ(sub.status, 0) << command;
        // rfind with a start position of 0 only looks for a match at position 0, so comparing the
        // result to 0 is a prefix test.
        EXPECT_EQ(sub.out.rfind(std::string("Usage: velmo-font ") + command, 0), 0u) << sub.out;
    }
    // With no arguments at all the program prints usage on stderr and exits 2, the same status as
    // every other usage error.
    const Outcome none = velmoFont({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("Usage"), std::string::npos);
    const Outcome unknown = velmoFont({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
    // The whole stderr is compared here: one message naming the command and the argument counts,
    // then that command's usage line.
    const Outcome missingArgument = velmoFont({"copy", "only-one"});
    EXPECT_EQ(missingArgument.status, 2);
    EXPECT_EQ(missingArgument.err,
              "velmo-font: copy: 2 arguments needed (IN OUT), 1 given\n"
              "Usage: velmo-font copy IN OUT\n");
}

// Every wrong command line is refused before any work, with one message that names its own
// command, and exit status 2.
TEST(Cli, EveryUsageErrorNamesItsCommandOnce) {
    TempDir dir;
    // The fixture files exist and hold readable fonts, so any failure in the cases below comes
    // from checking the command line, never from a missing or unreadable file.
    const std::string font = dir.file("FONT.FOT"), hex = dir.file("OTHER.hex");
    const std::string out = dir.file("OUT.FOT"), png = dir.file("OUT.png");
    const std::string unnamed = dir.file("OUT.bin");
    writeBytes(font, fontWithLetterA());
    // One glyph line for code 0041, so the OTHER file of merge is a real hex font.
    const std::string glyph = "0041:" + std::string(32, '0') + "\n";
    writeBytes(hex, {glyph.begin(), glyph.end()});
    // The lists come from the table of formats, as the messages do.
    const std::string formats = " (" + velmo::formats::FormatNameList() + ")";
    // Passing true gives the list of formats that can be written; pinning it here makes a change
    // to the format table fail in one place instead of in every message built from it.
    const std::string written = " (" + velmo::formats::FormatNameList(true) + ")";
    ASSERT_EQ(written, " (fot, tcc, hex, psf2, bdf, png, ttf, otb, woff2)");
    // Each case is a full command line and the first line it must print on stderr.
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{}, "Usage: velmo-font COMMAND [ARGUMENTS]"},
        {{"frobnicate"}, "velmo-font: unknown command 'frobnicate'"},
        {{"-x"}, "velmo-font: unknown command '-x'"},

        {{"info"}, "velmo-font: info: 1 argument needed (FILE), 0 given"},
        {{"info", font, font}, "velmo-font: info: 1 argument needed (FILE), 2 given"},
        {{"info", "--x", font}, "velmo-font: info: unknown option --x"},
        {{"info", "--", font, "--"}, "velmo-font: info: 1 argument needed (FILE), 2 given"},
        {{"info", font, "--from", "bmp"},
         "velmo-font: info: unknown format 'bmp' for --from" + formats},
        {{"info", font, "--from"}, "velmo-font: info: --from needs a value (FORMAT)"},
        // iconv would take an empty name for the locale's set.
        {{"info", font, "--charset", ""},
         "velmo-font: info: --charset takes a character set, such as CP866"},
        {{"convert", font, out, "--charset", ""},
         "velmo-font: convert: --charset takes a character set, such as CP866"},
        {{"coverage", font, "--tag-charset", ""},
         "velmo-font: coverage: --tag-charset takes a character set, such as CP1251"},
        {{"complete", font, out, "--lang", "ru", "--tag-charset", ""},
         "velmo-font: complete: --tag-charset takes a character set, such as CP1251"},

        {{"copy", font}, "velmo-font: copy: 2 arguments needed (IN OUT), 1 given"},
        {{"copy", font, out, "--to", "fot"}, "velmo-font: copy: unknown option --to"},

        {{"show", font}, "velmo-font: show: 2 arguments needed (FILE CODE), 1 given"},
        {{"show", font, "AB"},
         "velmo-font: show: 'AB' is no code: give U+0041, 0x41, 65 or a single character"},
        {{"show", font, "U+10000"},
         "velmo-font: show: 'U+10000' is outside the 16-bit range of a font (U+0000 to U+FFFF)"},
        {{"show", font, "A", "--show"}, "velmo-font: show: unknown option --show"},

        {{"convert", font}, "velmo-font: convert: 2 arguments needed (IN OUT), 1 given"},
        {{"convert", font, out, "--from", "bmp"},
         "velmo-font: convert: unknown format 'bmp' for --from" + formats},
        {{"convert", font, out, "--to", "bmp"},
         "velmo-font: convert: unknown format 'bmp' for --to" + formats},
        {{"convert", font, out, "--from", "-h"},
         "velmo-font: convert: unknown format '-h' for --from" + formats},
        {{"convert", font, out, "--from"}, "velmo-font: convert: --from needs a value (FORMAT)"},
        {{"convert", font, "-"},
         "velmo-font: convert: cannot tell the format of - from its name; give --to" + written},
        {{"convert", font, "-", "--to", "png"},
         "velmo-font: convert: standard output takes only a text format (hex, bdf), not png"},
        {{"convert", font, out, "--to", "psf1"},
         "velmo-font: convert: psf1 is only read; --to takes" + written},
        {{"convert", font, unnamed},
         "velmo-font: convert: cannot tell the format of " + unnamed + " from its name; give --to" +
             written},
        {{"convert", font, out, "--baseline", "33"},
         "velmo-font: convert: --baseline takes a number from 0 to 32, not '33'"},
        {{"convert", font, out, "--ascent", "x"},
         "velmo-font: convert: --ascent takes a number from 0 to 16, not 'x'"},
        {{"convert", font, out, "--face", "-1"},
         "velmo-font: convert: --face takes a number from 0 to 65535, not '-1'"},
        {{"convert", font, out, "--size", "0"},
         "velmo-font: convert: --size takes a number from 1 to 256, not '0'"},
        {{"convert", font, out, "--threshold", "256"},
         "velmo-font: convert: --threshold takes a number from 1 to 255, not '256'"},
        {{"convert", font, out, "--shift", "-17"},
         "velmo-font: convert: --shift takes a number from -16 to 16, not '-17'"},
        {{"convert", font, out, "--shift", "--2"},
         "velmo-font: convert: --shift takes a number from -16 to 16, not '--2'"},
        {{"convert", font, out, "--size"}, "velmo-font: convert: --size needs a value (PX)"},
        {{"convert", font, out, "--no-hinting", "x"},
         "velmo-font: convert: 2 arguments needed (IN OUT), 3 given"},
        {{"info", font, "--face", "x"},
         "velmo-font: info: --face takes a number from 0 to 65535, not 'x'"},
        {{"convert", font, out, "--bogus"}, "velmo-font: convert: unknown option --bogus"},

        // A font named by fontconfig stands in for the file: one argument fewer, never both,
        // and refused before any lookup.
        {{"convert", font, "--font", "DejaVu Sans", out},
         "velmo-font: convert: give IN or --font PATTERN, not both"},
        {{"convert", "--font", "DejaVu Sans"},
         "velmo-font: convert: 1 argument needed (OUT), 0 given"},
        {{"convert", "--font", "DejaVu Sans", out, out},
         "velmo-font: convert: give IN or --font PATTERN, not both"},
        {{"convert", out, "--font"}, "velmo-font: convert: --font needs a value (PATTERN)"},
        {{"convert", "--font", "", out},
         "velmo-font: convert: --font takes a fontconfig pattern, such as 'DejaVu Sans Mono:bold'"},
        {{"convert", "--font", "DejaVu Sans:weight=heavyish", out},
         "velmo-font: convert: cannot read the font pattern 'DejaVu Sans:weight=heavyish'"},
        {{"convert", "--font", "DejaVu Sans", out, "--face", "1"},
         "velmo-font: convert: --font finds the face too; --face goes with a font file"},
        {{"convert", "--font", "DejaVu Sans", out, "--to", "psf1"},
         "velmo-font: convert: psf1 is only read; --to takes" + written},
        {{"info", font, "--font", "DejaVu Sans"},
         "velmo-font: info: give FILE or --font PATTERN, not both"},
        {{"info", "--font", "DejaVu Sans", "--from", "bmp"},
         "velmo-font: info: unknown format 'bmp' for --from" + formats},
        {{"show", font, "A", "--font", "DejaVu Sans"},
         "velmo-font: show: give FILE or --font PATTERN, not both"},
        {{"show", "--font", "DejaVu Sans"}, "velmo-font: show: 1 argument needed (CODE), 0 given"},
        {{"show", "--font", "DejaVu Sans", "AB"},
         "velmo-font: show: 'AB' is no code: give U+0041, 0x41, 65 or a single character"},
        {{"render", font, "A", png, "--font", "DejaVu Sans"},
         "velmo-font: render: give FONT or --font PATTERN, not both"},
        {{"render", "--font", "DejaVu Sans", "A"},
         "velmo-font: render: 2 arguments needed (TEXT OUT.png), 1 given"},
        {{"copy", "--font", "DejaVu Sans", out}, "velmo-font: copy: unknown option --font"},
        {{"diff", "--font", "DejaVu Sans", font}, "velmo-font: diff: unknown option --font"},

        {{"merge", font, hex}, "velmo-font: merge: 3 arguments needed (BASE OTHER OUT), 2 given"},
        {{"merge", font, hex, out, "--font", "DejaVu Sans"},
         "velmo-font: merge: give OTHER or --font PATTERN, not both"},
        {{"merge", font, hex, out, "--range", "0-1", "--range", "U+0041"},
         "velmo-font: merge: --range takes FIRST-LAST, such as U+0400-U+04FF, not 'U+0041'"},
        {{"merge", font, hex, out, "--base-baseline", "12"},
         "velmo-font: merge: --base-baseline serves --align; give both"},
        {{"merge", font, hex, out, "--align", "--base-baseline", "17"},
         "velmo-font: merge: --base-baseline takes a number from 0 to 16, not '17'"},
        {{"merge", font, hex, out, "--records", "65537"},
         "velmo-font: merge: --records takes a number from 0 to 65536, not '65537'"},
        {{"merge", font, hex, out, "--range", "U+0500-U+0400"},
         "velmo-font: merge: --range takes FIRST-LAST, such as U+0400-U+04FF, not 'U+0500-U+0400'"},
        {{"merge", font, hex, out, "--range"},
         "velmo-font: merge: --range needs a value (FIRST-LAST)"},
        {{"merge", font, hex, unnamed, "--range", "0-1"},
         "velmo-font: merge: cannot tell the format of " + unnamed + " from its name; give --to" +
             written},
        {{"merge", font, hex, out, "--range", "0-1", "--from", "bmp"},
         "velmo-font: merge: unknown format 'bmp' for --from" + formats},
        {{"merge", font, hex, out, "--range", "0-1", "--to", "bmp"},
         "velmo-font: merge: unknown format 'bmp' for --to" + formats},
        {{"merge", font, hex, out, "--range", "0-1", "--show"},
         "velmo-font: merge: unknown option --show"},

        {{"diff", font}, "velmo-font: diff: 2 arguments needed (A B), 1 given"},
        {{"diff", font, font, "--from", "bmp"},
         "velmo-font: diff: unknown format 'bmp' for --from" + formats},
        {{"diff", font, font, "--to", "fot"}, "velmo-font: diff: unknown option --to"},

        {{"render", font, "A"},
         "velmo-font: render: 3 arguments needed (FONT TEXT OUT.png), 2 given"},
        {{"render", font, "A", png, "--advance", "20"},
         "velmo-font: render: --advance is 8 or 16, not '20'"},
        {{"render", font, "A", png, "--advance", "12"},
         "velmo-font: render: --advance is 8 or 16, not '12'"},
        {{"render", font, "A", png, "--scale", "0"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '0'"},
        {{"render", font, "A", png, "--scale", "17"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '17'"},
        {{"render", font, "A", png, "--scale", "99999999999"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '99999999999'"},
        {{"render", font, "A", png, "--from", "bmp"},
         "velmo-font: render: unknown format 'bmp' for --from" + formats},
        {{"render", font, "\xFF", png}, "velmo-font: render: the text is not valid UTF-8"},
        {{"render", font, "A", png, "--range", "0-1"},
         "velmo-font: render: unknown option --range"},

        {{"thumbnail", "128", font},
         "velmo-font: thumbnail: 3 arguments needed (SIZE FONT OUT.png), 2 given"},
        {{"thumbnail", "15", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '15'"},
        {{"thumbnail", "12x", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '12x'"},
        {{"thumbnail", "", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not ''"},
        {{"thumbnail", "--", "-128", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '-128'"},
        {{"thumbnail", "128", font, png, "--from", "fot"},
         "velmo-font: thumbnail: unknown option --from"},
        {{"thumbnail", "128", "--font", "DejaVu Sans", png},
         "velmo-font: thumbnail: unknown option --font"},
    };
    // Only the count of names is compared afterwards, so any new file, temporary or not, makes a
    // case fail.
    const auto before = dir.names();
    for (const auto& c : cases) {
        std::string shown;
        // The joined arguments serve only to name the failing case in the test output.
        for (const auto& a : c.arguments) shown += " " + a;
        const Outcome run = velmoFont(c.arguments);
        EXPECT_EQ(run.status, 2) << shown;
        // Only the first line is compared because some messages are followed by the command's
        // usage line.
        EXPECT_EQ(firstLine(run.err), c.firstLine) << shown;
        EXPECT_TRUE(run.out.empty()) << shown;
        std::size_t messages = 0;
        // The ++at in the loop moves the search one character past each match, so the same
        // occurrence is never counted twice.
        for (std::size_t at = 0; (at = run.err.find("velmo-font:", at)) != std::string::npos; ++at)
            ++messages;
        // Zero is allowed because the bare usage case prints no "velmo-font:" prefix at all.
        EXPECT_LE(messages, 1u) << shown << "\n" << run.err;
        EXPECT_EQ(dir.names().size(), before.size()) << shown << ": nothing is written";
    }
}

// After "--" every word is an argument, so files named like options need no "./"; a help
// request stops there too.
TEST(Cli, DoubleDashEndsTheOptions) {
    TempDir dir;
    // The shell gets the directory as $0 and the program and its arguments as "$@", so it changes
    // into the temporary directory first; relative names such as "-h" then mean files there, and
    // exec keeps the program's own exit status.
    const auto inDir = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                        dir.path().string(), VELMO_FONT_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(all);
    };
    // The two files hold 2 and 3 records, so the record count printed by info tells which of them
    // was read.
    writeBytes(dir.file("-h"), patternedFont(2));
    writeBytes(dir.file("--x"), patternedFont(3));
    const std::string records = "\nformat: fot, tcc (records)\nrecords: ";
    // After "--", "-h" and "--x" are read as file names.
    EXPECT_EQ(inDir({"info", "--", "-h"}).out.rfind("file: -h" + records + "2\n", 0), 0u);
    EXPECT_EQ(inDir({"info", "--", "--x"}).out.rfind("file: --x" + records + "3\n", 0), 0u);
    // Without "--", "-h" is a help request and stdout begins with the usage text.
    EXPECT_EQ(inDir({"info", "-h"}).out.rfind("Usage: velmo-font info FILE", 0), 0u);
    // A help request before "--" is still honoured, even though a file argument follows it.
    EXPECT_EQ(inDir({"info", "--help", "--", "-h"}).out.rfind("Usage: velmo-font info", 0), 0u);

    // Copying "--x" onto "-h" overwrites the 2-record font with the 3-record one, which the next
    // check reads back.
    const Outcome copied = inDir({"copy", "--", "--x", "-h"});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(readBytes(dir.file("-h")), patternedFont(3));

    // TEXT "-h" after "--" is drawn, not taken for help: one cell, 16 wide.
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // Options before "--" are still parsed, so --scale 2 takes effect while "-h" becomes TEXT and
    // "--x.png" becomes OUT.
    const Outcome rendered = inDir({"render", "--scale", "2", "FONT.FOT", "--", "-h", "--x.png"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const auto png = readBytes(dir.file("--x.png"));
    ASSERT_GT(png.size(), 24u);
    // In a PNG the width sits big-endian in bytes 16 to 19, after the 8-byte signature and the
    // IHDR length and type, so byte 19 is its low byte; this holds while the width stays under
    // 256. The expected value is the width multiplied by --scale 2.
    EXPECT_EQ(png[16 + 3], (8 + 16) * 2);
}

namespace {

// How a test may mount a small tmpfs of its own for velmo-font alone: in a mount namespace
// (unshare -m as root, unshare -rm as a user where user namespaces are allowed), or not at all.
std::vector<std::string> mountNamespace(const std::string& folder) {
    // Each probe tries to mount a 64 KiB tmpfs in a namespace that ends with the probe itself, so
    // the real folder is left untouched. The root form -m is tried before the user-namespace form
    // -rm.
    for (const char* flags : {"-m", "-rm"}) {
        const Outcome probe = runProgram({"/usr/bin/unshare", flags, "/bin/sh", "-c",
                                          "mount -t tmpfs -o size=64k tmpfs " + folder});
        // The first flags that work become the prefix that each later mounted run is started with.
        if (probe.status == 0) return {"/usr/bin/unshare", flags};
    }
    // An empty prefix tells the caller that no mount namespace can be made here, and the mount
    // cases are then skipped.
    return {};
}

}  // namespace

// Every output says why it cannot be written in the system's words, a record file's too (the
// editor keeps its codes: "File access denied", "I/O error 1028"): a device or a FIFO is not a
// regular file, a read-only mount and a full one say so. The mounts are a tmpfs of 64 KiB in a
// mount namespace of velmo-font's own, skipped where none can be made.
TEST(Cli, EveryOutputSaysWhyItCannotBeWrittenInWords) {
    TempDir dir;
    const std::string font = dir.file("FONT.FOT");
    writeBytes(font, fontWithLetterA());
    // A FIFO serves as a target that is not a regular file; the check at the end confirms that the
    // program did not replace it.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("mnt"));
    const std::vector<std::string> unshare = mountNamespace(dir.file("mnt"));
    // Each command that writes, with IN and OUT for the font and the target.
    const std::vector<std::string> outputs[] = {
        {"copy", "IN", "OUT"},
        {"convert", "IN", "OUT", "--to", "fot"},
        {"convert", "IN", "OUT", "--to", "hex"},
        {"convert", "IN", "OUT", "--to", "bdf"},
        {"convert", "IN", "OUT", "--to", "psf2"},
        {"convert", "IN", "OUT", "--to", "png"},
        {"render", "IN", "A", "OUT"},
        {"thumbnail", "128", "IN", "OUT"},
    };
    const std::string mounted = dir.file("mnt") + "/OUT";
    const struct {
        std::string target, words;
        // An empty string means the target needs no mount.
        std::string mount = "";  // the options of a tmpfs mounted for the run
        bool fill = false;       // filled before the run
    } targets[] = {
        {"/dev/full", "Not a regular file"},
        {dir.file("fifo"), "Not a regular file"},
        {mounted, "Read-only file system", "ro,size=64k"},
        {mounted, "No space left on device", "size=64k", true},
    };
    for (const auto& t : targets) {
        // Only the mount cases depend on a namespace; /dev/full and the FIFO run everywhere.
        if (!t.mount.empty() && unshare.empty()) {
            std::cout << "[  SKIPPED ] " << t.words
                      << ": no mount namespace can be made here (unshare -m or -rm)\n";
            continue;
        }
        for (const auto& output : outputs) {
            std::vector<std::string> run = {VELMO_FONT_PROGRAM};
            std::string name;
            for (const std::string& word : output) {
                // The IN and OUT placeholders become the font and the current target, and every
                // other word is passed as it stands.
                run.push_back(word == "IN" ? font : word == "OUT" ? t.target : word);
                name += (name.empty() ? "" : " ") + word;
            }
            if (!t.mount.empty()) {
                std::vector<std::string> wrapped = unshare;
                // The 1M of zeros is more than the 64k mount holds, so the filesystem is full
                // before velmo-font runs; the error from head is discarded.
                const std::string fill =
                    t.fill ? "head -c 1M /dev/zero > " + dir.file("mnt") + "/fill 2>/dev/null; "
                           : "";
                // Inside the namespace the script mounts the tmpfs, fills it if asked, then execs
                // "$@". The trailing "sh" fills $0, so the velmo-font command line becomes "$@". A
                // failed mount exits 99, which can never match the expected status 1.
                wrapped.insert(wrapped.end(),
                               {"/bin/sh", "-c",
                                "mount -t tmpfs -o " + t.mount + " tmpfs " + dir.file("mnt") +
                                    " || exit 99; " + fill + "exec \"$@\"",
                                "sh"});
                // The namespace prefix and the script go in front of the program, which follows
                // them as the script's arguments.
                run.insert(run.begin(), wrapped.begin(), wrapped.end());
            }
            const Outcome outcome = runProgram(run);
            EXPECT_EQ(outcome.status, 1) << name << " " << t.words << ": " << outcome.err;
            // The whole stderr must be one line: the target's name and the system's words for the
            // failure.
            EXPECT_EQ(outcome.err, "velmo-font: " + t.target + ": " + t.words + "\n") << name;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
    // The mounts lived only in the short-lived namespaces, so the folder must still be empty
    // afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("mnt"))) << "a mount was left behind";
}

// Output that cannot be written fails the command, as the core utilities do: exit 1, or 2 for
// diff, whose 1 means that the fonts differ.
TEST(Cli, WriteErrorsOnStandardOutputFail) {
    TempDir dir;
    const std::string font = dir.file("FONT.FOT"), other = dir.file("OTHER.FOT");
    writeBytes(font, fontWithLetterA());
    writeBytes(other, patternedFont(100));
    // Every command that writes to stdout must report its failed write with this one message.
    const std::string full = "velmo-font: write error: No space left on device\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--help"}, 1, full},
        {{"--version"}, 1, full},
        {{"info", "--help"}, 1, full},
        {{"diff", "-h"}, 2, full},
        {{"info", font}, 1, full},
        {{"show", font, "A"}, 1, full},
        {{"diff", font, other}, 2, full},
        {{"diff", font, other, "--show"}, 2, full},
        {{"diff", font, font}, 0, ""},  // nothing to write, nothing lost
        // Its one line on stderr, what it wrote, is written.
        {{"convert", font, dir.file("OUT.hex")},
         0,
         "velmo-font: " + dir.file("OUT.hex") +
             ": 2 codes written with ink; left out: Common 0 of 33 and Latin 0 of 1\n"},
        {{"info", dir.file("NONE.FOT")},
         1,
         "velmo-font: " + dir.file("NONE.FOT") + ": File not found\n"},
    };
    for (const auto& c : cases) {
        // Standard output is /dev/full, where every write fails with "No space left on device", as
        // the expected messages show; stderr stays writable.
        const Outcome run = velmoFont(c.arguments, "/dev/full");
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << run.err;
        EXPECT_EQ(run.err, c.err) << c.arguments[0];
    }
}

// Out of memory is a message and exit status 1 for every command, never an abort.
TEST(Cli, OutOfMemoryIsAnOrdinaryFailure) {
#ifdef VELMO_SANITIZE
    // Under the sanitizers the address-space limit would stop the program before any command runs.
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // 40 MB leave room for the program but not for the 64 MiB atlas.
    const Outcome info = velmoFontWithin(40000, {"info", dir.file("FONT.FOT")});
    // info must still succeed under the same limit, so the limit alone does not stop the program;
    // the failures of show and copy below come from their own larger allocations.
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* command : {"show", "copy"}) {
        // Building a std::string makes this compare by content rather than by pointer.
        const std::vector<std::string> arguments =
            command == std::string("show")
                ? std::vector<std::string>{"show", dir.file("FONT.FOT"), "A"}
                : std::vector<std::string>{"copy", dir.file("FONT.FOT"), dir.file("COPY.FOT")};
        const Outcome run = velmoFontWithin(40000, arguments);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "velmo-font: not enough memory\n") << command;
    }
    // The largest picture render makes (256 MB) under a 100 MB limit: refused, nothing written.
    const Outcome render =
        velmoFontWithin(100000, {"render", dir.file("FONT.FOT"), std::string(7811, 'A'),
                                 dir.file("A.png"), "--scale", "16"});
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, "velmo-font: not enough memory\n");
    // Only the input font remains: no partial or empty A.png is left behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"FONT.FOT"});
}

TEST(Cli, TerminalSafeEscapesControlsAndInvalidBytes) {
    // Printable ASCII, backslash and valid UTF-8 pass unchanged. Control bytes (ESC, BEL, tab,
    // newline, DEL, NUL and the C1 range) and every byte of an invalid, overlong, cut or surrogate
    // sequence become \x followed by two lowercase hex digits.
    const std::pair<std::string, std::string> cases[] = {
        {"FONT.FOT", "FONT.FOT"},
        {"шрифт € 😀", "шрифт € 😀"},
        {"a\\b:c", "a\\b:c"},
        {"\x1b]0;title\a", "\\x1b]0;title\\x07"},
        {"tab\there\nnew", "tab\\x09here\\x0anew"},
        {"del\x7f", "del\\x7f"},
        {"csi\xC2\x9B"
         "2J",
         "csi\\xc2\\x9b2J"},                  // C1 control U+009B in UTF-8
        {"bad\xFF\xC3", "bad\\xff\\xc3"},     // an invalid byte, a cut sequence
        {"\xC0\xAF", "\\xc0\\xaf"},           // overlong '/'
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {std::string("nul\0end", 7), "nul\\x00end"},
    };
    // The std::string holding "nul\0end" is built with length 7, so the NUL and the text after it
    // reach TerminalSafe.
    for (const auto& [text, shown] : cases) EXPECT_EQ(velmo::cli::TerminalSafe(text), shown);
}

// A file's name and content reach the terminal only escaped: a hex line holding an OSC title
// sequence and a screen clear is quoted harmlessly.
TEST(Cli, FileNamesAndQuotedContentAreEscaped) {
    TempDir dir;
    // The file name itself carries an OSC title sequence, so both the name and the file's content
    // have to be escaped.
    const std::string name = dir.file("evil\x1b]0;owned\a.hex");
    const std::string content = "\x1b]0;pwned\a\x1b[2J\n";
    writeBytes(name, {content.begin(), content.end()});
    const std::string shownName = dir.file("evil\\x1b]0;owned\\x07.hex");
    const Outcome run = velmoFont({"convert", name, dir.file("OUT.FOT")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmo-font: " + shownName +
                           ":1: expected CODE:DIGITS, found '\\x1b]0;pwned\\x07\\x1b[2J'\n");

    const std::string font = dir.file("evil\x1b]0;owned\a.FOT");
    writeBytes(font, patternedFont(1));
    // info echoes the file name on stdout, and it must be escaped there just as it is on stderr.
    const Outcome info = velmoFont({"info", font});
    EXPECT_EQ(info.out.rfind("file: " + dir.file("evil\\x1b]0;owned\\x07.FOT") + "\n", 0), 0u)
        << info.out;
    // This name starts with a lone C1 byte and an invalid byte; even a File not found message
    // escapes both.
    const Outcome missing = velmoFont({"show", dir.file("\x9b\xff.FOT"), "A"});
    EXPECT_EQ(missing.err, "velmo-font: " + dir.file("\\x9b\\xff.FOT") + ": File not found\n");
    // An unknown command is echoed in its message, so the command word is escaped too.
    const Outcome unknown = velmoFont({"\x1b[2J"});
    EXPECT_EQ(firstLine(unknown.err), "velmo-font: unknown command '\\x1b[2J'");
    // The last check over all four runs: no raw ESC byte reaches stderr, whatever the path.
    for (const Outcome& each : {run, info, missing, unknown})
        EXPECT_EQ(each.err.find('\x1b'), std::string::npos) << each.err;
}

TEST(Cli, AFileSizeLimitIsAFailedWriteThatLeavesNothingBehind) {
    TempDir dir;
    // At 3200 bytes for 100 records, each record is 32 bytes. So the limits 1024 and 2048 fall on
    // a record boundary, while 1000 and 2047 fall inside a record.
    writeBytes(dir.file("IN.FOT"), patternedFont(100));  // 3200 bytes
    // Each target holds this smaller font before its run, so a failed write that truncates or
    // replaces the file would show up.
    const auto old = patternedFont(3);
    // Every output says the system's words, a record file's too, on a record boundary or inside
    // a record, where the editor says "I/O error 1027" and "Disk full". (The limit holds for
    // stderr too: it must leave room for the message.)
    const struct {
        std::vector<std::string> arguments;
        rlim_t limit;
        std::string message;
    } cases[] = {
        {{"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 1024, "File too large"},
        {{"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 1000, "File too large"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 2048, "File too large"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 2047, "File too large"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.hex")}, 1024, "File too large"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.bdf")}, 1000, "File too large"},
    };
    for (const auto& [arguments, limit, message] : cases) {
        const std::string& target = arguments[2];
        writeBytes(target, old);
        // The limit goes to the program as a file size limit, so its own write of a larger output
        // fails.
        const Outcome run = velmoFont(arguments, limit);
        EXPECT_EQ(run.status, 1) << target << " " << limit;
        EXPECT_EQ(run.err, "velmo-font: " + target + ": " + message + "\n") << limit;
        // The old content must survive unchanged, so the output is never written over the target
        // in place.
        EXPECT_EQ(readBytes(target), old) << target << " " << limit;
        // Only IN.FOT and the target may exist: no temporary file is left behind.
        EXPECT_EQ(dir.names().size(), 2u) << target << " " << limit << ": no temporary file";
        // The target is removed so that each case starts again from just IN.FOT.
        std::filesystem::remove(target);
    }
}
