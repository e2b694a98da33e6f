#pragma once

#include <QApplication>

namespace velmo::ui {

namespace detail {

// Built before the application object (a base class listed first): installs the handler that
// keeps Qt's messages off stderr.
struct QuietQtMessages {
    QuietQtMessages();
};

}  // namespace detail

// The editor's application object. Nothing is logged: Qt's own messages (a warning about
// XDG_RUNTIME_DIR while this object is built, a shell that finds no program for the help page
// or the web address) go nowhere, from before Qt is built. A fatal message still reaches stderr:
// the program ends with it. Then the name, icon and fonts of PrepareApplication.
class EditorApplication : private detail::QuietQtMessages, public QApplication {
  public:
    EditorApplication(int& argc, char** argv);
};

}  // namespace velmo::ui
