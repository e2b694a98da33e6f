#pragma once

#include <QCursor>

namespace velmo::ui {

// The desktop's pointing-hand cursor, or our own "IE_HAND" picture on a platform that has none.
QCursor HandCursor(bool desktopHasHandCursor);

// Whether the running platform supplies a pointing-hand cursor of its own.
bool DesktopHasHandCursor();

}  // namespace velmo::ui
