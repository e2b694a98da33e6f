#pragma once

// Drives the real window headless: finds controls by name, answers modal boxes and dialogs from
// a timer, sends presses and typed characters as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

#include "support/TestFiles.h"
#include "ui/TMainForm.h"

// Rectangles and sizes in failure messages, in Qt's notation.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << "QSize(" << s.width() << ", " << s.height() << ")";
}

namespace velmo::testing {

// Runs action on the next modal widget that becomes active (a message box or a file dialog),
// once, from the event loop of whatever exec() is waiting for it.
void whenModalShows(std::function<void(QWidget*)> action);

// Answers the next file dialog with a path, or cancels it when the path is empty.
void answerFileDialog(const QString& path);

// Presses the button of the next message box whose text is given ("&Yes", "OK"), and records
// the box's caption, text and icon.
struct SeenBox {
    QString caption;
    QString text;
    int icon = -1;
    QStringList buttons;
};
void answerMessageBox(const QString& button, SeenBox* seen = nullptr);

// Types one UTF-16 code unit into the focused widget, as a key press with text.
void typeUnit(QWidget* widget, char16_t unit, Qt::Key key = Qt::Key_unknown);

// Presses (and releases) a mouse button at a point of the widget.
void pressAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename Widget>
    Widget* child(const char* name) {
        auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Writes a font file into the test's folder and loads it with the Load command.
    std::vector<unsigned char> loadFont(const std::string& name, std::size_t records);

    // Runs action once, when the progress panel next shows: inside a load or save, before
    // its single event pass and before any record is read or written.
    void whenPanelShows(std::function<void()> action);

    std::unique_ptr<ui::TMainForm> form;
    TempDir dir;
};

}  // namespace velmo::testing
