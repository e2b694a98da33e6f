// Starts as the editor does (or, built as the baseline, shows a bare window of the same size)
// and exits once the window has painted its first frame: timed as a whole process by
// bench/startup.sh. Given --stay, it stays open instead, for bench/startup_window.sh, which
// watches for the window from outside.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#ifdef VELMO_STARTUP_EDITOR
#include "ui/EditorApplication.h"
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
#ifdef VELMO_STARTUP_EDITOR
    velmo::ui::EditorApplication application(argc, argv);
    auto window = std::make_unique<velmo::ui::TMainForm>();
#else
    QApplication application(argc, argv);
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(548, 459);
    window->setWindowTitle(QStringLiteral("VELMO Font Editor 1.0"));
#endif
    FirstPaint probe;
    if (!(argc > 1 && qstrcmp(argv[1], "--stay") == 0)) window->installEventFilter(&probe);
    window->show();
    return application.exec();
}
