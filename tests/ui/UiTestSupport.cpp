/*
 * Drives the real main form in an offscreen application. A modal box or dialog blocks the test
 * inside its exec(), so answers are queued beforehand as 5 ms timers that act once the modal
 * shows. Each test gets a freshly shown form. TearDown destroys it and deletes the leftover
 * watcher timers, failing for any still waiting. In main, a watchdog fails and rejects any modal
 * left unanswered for three seconds.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "ui/UiFonts.h"

namespace velmo::testing {

// Must be called before the step that opens the modal: that step does not return until the modal
// closes, and the timer keeps firing inside the modal's own event loop.
void whenModalShows(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("modalWatcher"));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopping makes the action run once, and an inactive timer is what TearDown counts as
        // answered; deleteLater is used because the timer's own timeout is still being handled.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

void answerFileDialog(const QString& path) {
    whenModalShows([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // ASSERT returns from the lambda only, so a wrong modal stays open until the watchdog
        // rejects it.
        ASSERT_NE(dialog, nullptr) << "expected a file dialog";
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        dialog->selectFile(path);
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void answerMessageBox(const QString& button, SeenBox* seen) {
    whenModalShows([button, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "expected a message box";
        if (seen) {
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            // Appends, so a SeenBox used for two boxes collects both boxes' buttons.
            for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        // No button text matched, so the box is rejected to let its exec() return.
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
}

void typeUnit(QWidget* widget, char16_t unit, Qt::Key key) {
    const QString text(1, QChar(unit));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously and straight to the widget, whether or not it has the
    // focus.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void pressAt(QWidget* widget, QPoint at, Qt::MouseButton button) {
    QTest::mousePress(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
}

namespace {

class ShowWatcher : public QObject {
  public:
    explicit ShowWatcher(std::function<void()> action) : action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // The action is cleared before it runs, so it runs once even if it causes another Show;
        // returning false lets the panel still handle the event.
        if (event->type() == QEvent::Show && action_) std::exchange(action_, nullptr)();
        return false;
    }

  private:
    std::function<void()> action_;
};

}  // namespace

void MainFormTest::whenPanelShows(std::function<void()> action) {
    auto* watcher = new ShowWatcher(std::move(action));
    // Owned by the form, so it goes when TearDown resets the form.
    watcher->setParent(form.get());
    form->InfoPanel->installEventFilter(watcher);
}

void MainFormTest::SetUp() {
    form = std::make_unique<ui::TMainForm>();
    form->show();
    // Waits until the window is exposed, so geometry and painting are real before the test starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void MainFormTest::TearDown() {
    form.reset();
    // A watcher left over would answer the next test's box.
    for (QTimer* timer : qApp->findChildren<QTimer*>(QStringLiteral("modalWatcher"))) {
        // A timer that is still active never saw its modal, so the dialog the test prepared for
        // never appeared.
        if (timer->isActive()) ADD_FAILURE() << "a box or dialog the test waited for never showed";
        delete timer;
    }
}

std::vector<unsigned char> MainFormTest::loadFont(const std::string& name, std::size_t records) {
    const auto bytes = patternedFont(records);
    writeBytes(dir.file(name), bytes);
    answerFileDialog(QString::fromStdString(dir.file(name)));
    // The dialog answer was queued above because trigger blocks in the file dialog; the loaded
    // count must equal the records written.
    form->Action1->trigger();
    EXPECT_EQ(form->SymbolCount(), int(records));
    return bytes;
}

}  // namespace velmo::testing

namespace {

// A modal box or dialog that no test answers would hang the suite: fail and close it instead.
class ForgottenModalWatchdog : public QObject {
  public:
    explicit ForgottenModalWatchdog(QObject* parent) : QObject(parent) {
        connect(&timer_, &QTimer::timeout, this, &ForgottenModalWatchdog::check);
        timer_.start(200);
    }

  private:
    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        // A new modal, or none, restarts the clock. QPointer turns null when the widget is
        // deleted, so a new modal after a deleted one also counts as a change.
        if (modal != seen_.data()) {
            seen_ = modal;
            since_.start();
            return;
        }
        // A check every 200 ms: a box still active 3000 ms after it was first seen is failed and
        // closed.
        if (!modal || since_.elapsed() < 3000) return;
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "unanswered " << modal->metaObject()->className() << " "
                      << text.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }

    QTimer timer_;
    QPointer<QWidget> seen_;
    QElapsedTimer since_;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so no real window system is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    velmo::ui::RegisterFonts();
    // Owned by the application, so it keeps watching through every test.
    new ForgottenModalWatchdog(&application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
