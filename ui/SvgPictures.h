#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace velmo::ui {

// A picture of our resources drawn at the given size in device-independent pixels.
QPixmap RenderSvg(const QString& resource, QSize size);
QIcon SvgIcon(const QString& resource, QSize size);

}  // namespace velmo::ui
