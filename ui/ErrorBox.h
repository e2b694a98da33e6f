#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace velmo::ui {

// The message as the error box shows it: a full stop appended when the message is not empty
// and the code of its last character is above that of '.' (46).
QString ErrorBoxText(const QString& message);

// Shows a caught error as the application's default error box: the application title as
// caption, the stop icon, one OK button, modal over the active window.
void ShowErrorBox(const std::exception& error);

}  // namespace velmo::ui
