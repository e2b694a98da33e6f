/*
 * Checks how errors reach the user: ErrorBoxText adds a full stop, and ShowErrorBox opens a box
 * that answerMessageBox answers while recording its caption, text, icon and buttons.
 */
#include <QMessageBox>
#include <stdexcept>

#include "UiTestSupport.h"
#include "ui/AppTexts.h"
#include "ui/ErrorBox.h"

using namespace velmo::testing;
using namespace velmo::ui;

TEST(ErrorBoxText, AFullStopFollowsALastCharacterAboveTheFullStop) {
    // A stop is added only when the last character's code is above that of '.': '/', digits and
    // letters get one, while '!', ')', '-', a space and the empty string are left as they are.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"File not found", "File not found."},
        {"I/O error 1028", "I/O error 1028."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"a-", "a-"},
        {"trailing ", "trailing "},
        {"path/", "path/."},
        {"ошибка", "ошибка."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
}

TEST(ErrorBox, ShowsTheMessageWithTheStopIconAndOk) {
    SeenBox seen;
    answerMessageBox("OK", &seen);
    ShowErrorBox(std::runtime_error("File access denied"));
    EXPECT_EQ(seen.caption, ApplicationTitle);
    EXPECT_EQ(seen.text, "File access denied.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}
