/*
 * Views that paint our bitmaps. BitmapView draws one bitmap unscaled over black. GlyphEditorView
 * keeps a 256 x 256 composed image: each glyph pixel is a 16 x 16 block, mixed with the overlay
 * where its alpha is above zero. paintEvent copies only the exposed part of that image.
 */
#include "BitmapViews.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "BitmapImage.h"

namespace velmo::ui {

namespace {

using font::Color32;

// Half-way for alpha 128: each channel becomes under + (over - under) x alpha / 256.
Color32 composeOver(Color32 under, Color32 over) {
    const int alpha = int(over >> 24);
    // A transparent overlay pixel leaves the glyph colour as it is, opaque.
    if (alpha == 0) return under;
    Color32 result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const int u = int((under >> shift) & 0xFF);
        const int o = int((over >> shift) & 0xFF);
        // Under 0, over 255, alpha 128: 0 + 255 x 128 / 256 = 127.
        result |= Color32(u + (o - u) * alpha / 256) << shift;
    }
    return result;
}

}  // namespace

BitmapView::BitmapView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BitmapView::setBitmap(const font::Bitmap32* bitmap) {
    bitmap_ = bitmap;
    update();
}

void BitmapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // A zero-width bitmap leaves just the black fill.
    if (!bitmap_ || bitmap_->width() == 0) return;
    painter.drawImage(QPoint(0, 0), ImageOf(*bitmap_));
}

GlyphEditorView::GlyphEditorView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    // 16 x 16 pixels at Zoom 16: 256 x 256, black until bitmaps are set.
    composed_ = QImage(16 * Zoom, 16 * Zoom, QImage::Format_RGB32);
    composed_.fill(Qt::black);
}

void GlyphEditorView::setBitmaps(const font::Bitmap32* glyph, const font::Bitmap32* overlay) {
    glyph_ = glyph;
    overlay_ = overlay;
    glyphChanged();
}

void GlyphEditorView::glyphChanged() {
    for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 16; ++px) composeBlock(px, py);
    update();
}

void GlyphEditorView::glyphPixelChanged(int px, int py) {
    composeBlock(px, py);
    // Only the glyph pixel's block is repainted: pixel (3, 2) is rect (48, 32, 16, 16).
    update(QRect(px * Zoom, py * Zoom, Zoom, Zoom));
}

void GlyphEditorView::composeBlock(int px, int py) {
    // Without a glyph the block is black; alpha is forced opaque either way.
    const Color32 pixel = (glyph_ ? glyph_->getPixelS(px, py) : 0) | 0xFF000000;
    // A smaller overlay would be read out of range, so it is left out.
    const bool withOverlay =
        overlay_ && overlay_->width() >= 16 * Zoom && overlay_->height() >= 16 * Zoom;
    for (int y = py * Zoom; y < (py + 1) * Zoom; ++y) {
        // Written straight into the RGB32 lines, whose 0xffRRGGBB words match Color32.
        auto* line = reinterpret_cast<Color32*>(composed_.scanLine(y)) + px * Zoom;
        if (!withOverlay) {
            std::fill_n(line, Zoom, pixel);
            continue;
        }
        const Color32* over = overlay_->scanLine(y) + px * Zoom;
        for (int x = 0; x < Zoom; ++x) line[x] = composeOver(pixel, over[x]);
    }
}

void GlyphEditorView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), composed_, event->rect());
}

void GlyphEditorView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (onMouseDown) onMouseDown(at.x(), at.y());
}

void GlyphEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace velmo::ui
