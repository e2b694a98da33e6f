#pragma once

#include <QImage>

#include "font/Bitmap32.h"

namespace velmo::ui {

// Rows first to end - 1 of one of our bitmaps as a QImage, without a copy: a Color32 is
// 0xAARRGGBB in a uint32_t, which is QImage's 32-bit layout. The image is valid while the
// bitmap's pixels are; every pixel is opaque, so it is drawn as RGB32.
inline QImage ImageOfRows(const font::Bitmap32& bitmap, int first, int end) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.scanLines(first, end)), bitmap.width(),
                  end - first, qsizetype(bitmap.width()) * qsizetype(sizeof(font::Color32)),
                  QImage::Format_RGB32);
}

inline QImage ImageOf(const font::Bitmap32& bitmap) {
    return ImageOfRows(bitmap, 0, bitmap.height());
}

}  // namespace velmo::ui
