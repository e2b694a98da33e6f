#pragma once

#include <QString>

class QMessageBox;

namespace velmo::ui {

// A text as a Windows message box lays it out: a CR LF or an LF CR pair is one line break, as
// is a lone CR or LF. (Qt breaks at each of LF, CR LF and a lone CR, so LF CR LF CR would make
// two empty lines where Windows shows one.)
QString WindowsLineBreaks(const QString& text);

// Draws the box's text with Windows line breaks, each line whole, as a Windows message box that
// has room for it does (Qt would break a long line, even at the hyphen of an address); the box's
// text() stays exactly as given.
void DrawWithWindowsLineBreaks(QMessageBox& box);

}  // namespace velmo::ui
