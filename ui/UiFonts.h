#pragma once

#include <QFont>

namespace velmo::ui {

// Registers the Tahoma-compatible face that Wine ships outside fontconfig's folders.
void RegisterFonts();

// Tahoma at 11 pixels: the window's font, which every control uses unless it has its own.
QFont WindowFont();
// Tahoma at the given pixel size, falling back to a face that covers the whole 16-bit range.
QFont TahomaFont(int pixelSize);
// Courier New at 13 pixels, by its metric-compatible free face.
QFont TestStringFont();

}  // namespace velmo::ui
