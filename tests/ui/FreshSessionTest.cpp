// A session of the editor in a fresh process, under the conditions of a first start on a bare
// desktop (see FreshSessionChild.cpp): it writes nothing under the home folder and prints
// nothing.

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "support/TestFiles.h"

namespace {

using velmo::testing::TempDir;

// Holds what the child session left behind; exitCode stays -1 unless the child exited normally, so
// a timeout or a crash fails every test through SetUp.
struct SessionResult {
    int exitCode = -1;
    QString output;
    QString errors;
    std::vector<std::string> leftInHome;
};

class FreshSession : public ::testing::Test {
  protected:
    // One session serves every test of the suite.
    static void SetUpTestSuite() {
        TempDir work;
        const std::filesystem::path home = work.path() / "home";
        const std::filesystem::path noPrograms = work.path() / "no-programs";
        std::filesystem::create_directory(home);
        std::filesystem::create_directory(noPrograms);
        // The child loads this 300-symbol font and saves it as SAVED.FOT beside it, outside the
        // home folder.
        velmo::testing::writeBytes(work.file("FONT.FOT"), velmo::testing::patternedFont(300));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing the display, session bus, runtime and browser variables, and forcing the
        // offscreen platform, makes the child start as on a bare desktop.
        for (const char* name :
             {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "BROWSER",
              "DEFAULT_BROWSER", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        // HOME and XDG_CONFIG_HOME both point into the empty home folder, so any settings or cache
        // the session wrote would show up in leftInHome.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString((home / ".config").string()));
        // No xdg-open, no browser: the shell has nothing to open the help page or the site with.
        environment.insert(QStringLiteral("PATH"), QString::fromStdString(noPrograms.string()));

        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(QString::fromStdString(work.path().string()));
        child.start(QStringLiteral(VELMO_SESSION_CHILD),
                    {QString::fromStdString(work.file("FONT.FOT")),
                     QString::fromStdString(work.file("SAVED.FOT"))});
        result_ = new SessionResult;
        // After two minutes the child is killed and the note goes first in output, ahead of
        // whatever it printed.
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            result_->output = QStringLiteral("the session did not end\n");
        } else if (child.exitStatus() == QProcess::NormalExit) {
            result_->exitCode = child.exitCode();
        }
        result_->output += QString::fromLocal8Bit(child.readAllStandardOutput());
        result_->errors = QString::fromLocal8Bit(child.readAllStandardError());
        // Lists every file and folder under home, recursively, as paths relative to it; an empty
        // list means the session wrote nothing there.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            result_->leftInHome.push_back(entry.path().lexically_relative(home).string());
    }
    static void TearDownTestSuite() {
        delete result_;
        result_ = nullptr;
    }
    // Each test first demands a clean exit, showing the child's stdout and stderr when there was
    // none, so the checks only judge a finished session.
    void SetUp() override {
        ASSERT_EQ(result_->exitCode, 0)
            << result_->output.toStdString() << result_->errors.toStdString();
    }

    static SessionResult* result_;
};

SessionResult* FreshSession::result_ = nullptr;

TEST_F(FreshSession, WritesNothingUnderTheHomeFolder) {
    EXPECT_EQ(result_->leftInHome, std::vector<std::string>{});
}

TEST_F(FreshSession, PrintsNothing) {
    EXPECT_EQ(result_->errors.toStdString(), "");
    EXPECT_EQ(result_->output.toStdString(), "");
}

}  // namespace
