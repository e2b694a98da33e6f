/*
 * Builds the window's fonts: RegisterFonts adds Wine's Tahoma file when present, and each font
 * comes from withPixelSize with an ordered family list. Calling RegisterFonts first lets the
 * "Tahoma" family resolve to that file; otherwise a later family is used.
 */
#include "UiFonts.h"

#include <QFile>
#include <QFontDatabase>

namespace velmo::ui {

namespace {

const char* const WineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

QFont withPixelSize(const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

void RegisterFonts() {
    // A missing file is skipped quietly.
    if (QFile::exists(QString::fromLatin1(WineTahoma)))
        QFontDatabase::addApplicationFont(QString::fromLatin1(WineTahoma));
}

QFont WindowFont() {
    return TahomaFont(11);
}

QFont TahomaFont(int pixelSize) {
    return withPixelSize(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Unifont")},
        pixelSize);
}

QFont TestStringFont() {
    QFont font = withPixelSize({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                                QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Unifont")},
                               13);
    // Replaces the SansSerif hint that withPixelSize set.
    font.setStyleHint(QFont::Monospace);
    return font;
}

}  // namespace velmo::ui
