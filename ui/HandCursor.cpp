#include "HandCursor.h"

#include <QGuiApplication>

#include "SvgPictures.h"

namespace velmo::ui {

QCursor HandCursor(bool desktopHasHandCursor) {
    if (desktopHasHandCursor) return QCursor(Qt::PointingHandCursor);
    // The fingertip is the hot spot.
    return QCursor(RenderSvg(QStringLiteral(":/images/hand.svg"), QSize(32, 32)), 5, 0);
}

bool DesktopHasHandCursor() {
    // Every windowing platform Qt drives has a themed hand; the headless ones draw no cursor.
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

}  // namespace velmo::ui
