#include "ApplicationSetup.h"

#include <QApplication>

#include "SvgPictures.h"
#include "UiFonts.h"

namespace velmo::ui {

void PrepareApplication() {
    // The application title is the message boxes' caption; it is not given to Qt as a display
    // name, which Qt would append to the window's caption.
    QApplication::setApplicationName(QStringLiteral("velmo-font-editor"));
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/images/icon.svg"), QSize(32, 32)));
    RegisterFonts();
}

}  // namespace velmo::ui
