// Starts as the editor does (or, built as the baseline, shows a bare window of the same size)
// and exits once the window has painted its first frame: timed as a whole process by
// bench/startup.sh.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#ifdef VELMO_STARTUP_EDITOR
#include "ui/ApplicationSetup.h"
#include "ui/TMainForm.h"
#endif

namespace {

class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Let the frame finish and reach the display, then leave.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
#ifdef VELMO_STARTUP_EDITOR
    velmo::ui::PrepareApplication();
    auto window = std::make_unique<velmo::ui::TMainForm>();
#else
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(548, 459);
    window->setWindowTitle(QStringLiteral("VELMO Font Editor 1.0"));
#endif
    FirstPaint probe;
    window->installEventFilter(&probe);
    window->show();
    return application.exec();
}
