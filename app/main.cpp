// The editor's entry point: start-up only. It takes no arguments and reads no settings.

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "ErrorBox.h"
#include "SvgPictures.h"
#include "TMainForm.h"
#include "UiFonts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The application title is the message boxes' caption; it is not given to Qt as a display
    // name, which Qt would append to the window's caption.
    QApplication::setApplicationName(QStringLiteral("velmo-font-editor"));
    QApplication::setWindowIcon(
        velmo::ui::SvgIcon(QStringLiteral(":/images/icon.svg"), QSize(32, 32)));
    velmo::ui::RegisterFonts();
    std::unique_ptr<velmo::ui::TMainForm> form;
    try {
        form = std::make_unique<velmo::ui::TMainForm>();
    } catch (const std::bad_alloc&) {
        // Without its atlas the window would be half-built: say why and stop.
        velmo::ui::ShowErrorBox(
            std::runtime_error("Not enough memory for the 64 MiB symbol atlas"));
        return EXIT_FAILURE;
    }
    form->show();
    return application.exec();
}
