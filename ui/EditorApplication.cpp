/*
 * The base constructed first installs keepQuiet, which drops every Qt message except fatal ones;
 * those go to the previous handler or, failing that, to stderr.
 */
#include "EditorApplication.h"

#include <cstdio>

#include "ApplicationSetup.h"

namespace velmo::ui {

namespace {

QtMessageHandler qtsOwnHandler = nullptr;

void keepQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) return;
    if (qtsOwnHandler)
        qtsOwnHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

detail::QuietQtMessages::QuietQtMessages() {
    QtMessageHandler previous = qInstallMessageHandler(keepQuiet);
    // Guards a second install from saving keepQuiet as its own fallback.
    if (previous != keepQuiet) qtsOwnHandler = previous;
}

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    PrepareApplication();
}

}  // namespace velmo::ui
