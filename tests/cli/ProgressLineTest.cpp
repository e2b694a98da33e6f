// The line of progress: on a terminal only, after a second, redrawn in place, cleared at the end.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "cli/ProgressLine.h"
#include "support/TestFiles.h"

using velmo::cli::ProgressLine;
using namespace std::chrono_literals;

namespace {

// A clock the test moves.
struct TestClock {
    std::chrono::steady_clock::time_point now{};
    ProgressLine::Clock clock() {
        return [this] { return now; };
    }
};

}  // namespace

TEST(ProgressLine, ShowsOneLineInPlaceOnlyOnATerminalAfterASecond) {
    const std::string clear = "\r\x1b[K";
    const struct {
        bool terminal;
        std::string shown;
    } cases[] = {
        {false, ""},
        // Drawn, redrawn, cleared for a message, drawn again, cleared at the end.
        {true, clear + "files scanned: 7 of 10" + clear + "files scanned: 9 of 10" + clear + clear +
                   "files scanned: 12" + clear},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        TestClock time;
        {
            ProgressLine progress("files scanned", err, c.terminal, time.clock());
            const auto report = progress.callback();
            report(1, 10);  // quick work says nothing
            time.now += 1100ms;
            report(7, 10);
            time.now += 50ms;
            report(8, 10);  // not redrawn within a tenth of a second
            time.now += 100ms;
            report(9, 10);
            progress.clear();  // for a message; the next update draws the line again
            report(12, 0);     // a total not known
        }
        EXPECT_EQ(err.str(), c.shown) << c.terminal;
    }
}

// Only the standard error of a terminal counts as one: a pseudo-terminal does, a stream of the
// program's own does not, nor standard error sent to a pipe.
TEST(ProgressLine, TellsATerminalFromAnythingElse) {
    EXPECT_FALSE(ProgressLine::OnTerminal(std::ostringstream()));
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(ProgressLine::OnTerminal(std::cerr) ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t piped = ::fork();
    ASSERT_GE(piped, 0);
    if (piped == 0) {
        ::dup2(channel[1], STDERR_FILENO);
        ::_exit(ProgressLine::OnTerminal(std::cerr) ? 0 : 1);
    }
    ::close(channel[1]);
    ::waitpid(piped, &status, 0);
    ::close(channel[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// A conversion that takes seconds shows how many glyphs are rendered of how many on a terminal,
// and clears the line before its messages; piped, its standard error holds only the messages.
TEST(ProgressLine, AConversionOfSecondsShowsItsGlyphsOnATerminal) {
#ifdef VELMO_SANITIZE
    GTEST_SKIP() << "the sanitizers make the costly font's conversion take minutes";
#endif
    velmo::testing::TempDir dir;
    const std::string font = VELMO_SOURCE_DIR "/tests/fuzz/costly/freetype/wide-glyphs-500.ttf";
    const std::string out = dir.file("OUT.FOT");
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(VELMO_FONT_PROGRAM, VELMO_FONT_PROGRAM, "convert", font.c_str(), out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    const std::size_t line = shown.find("\r\x1b[Kglyphs rendered: ");
    ASSERT_NE(line, std::string::npos) << shown;
    EXPECT_NE(shown.find(" of ", line), std::string::npos) << shown;
    const std::size_t message = shown.find("velmo-font: ", line);
    ASSERT_NE(message, std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("\r\x1b[K", message), message - 4) << "cleared before the messages";
}
