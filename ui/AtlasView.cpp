/*
 * Scrolls the atlas vertically inside a fixed 273 x 257 frame. A bar change reaches
 * scrollContentsBy, which shifts the viewport's pixels; paintEvent then draws only the exposed
 * rows, turning viewport rows into atlas rows by the scroll position. updateAtlasRect and
 * visibleRows use the same mapping the other way.
 */
#include "AtlasView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "BitmapImage.h"
#include "GripScrollBar.h"

namespace velmo::ui {

AtlasView::AtlasView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new GripScrollBar(Qt::Vertical, BarThickness, this));
    setHorizontalScrollBar(new GripScrollBar(Qt::Horizontal, BarThickness, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setRange(0, MaxScroll);
    verticalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setPageStep(ViewportHeight);
    // An empty range: the horizontal bar shows but never moves.
    horizontalScrollBar()->setRange(0, 0);
    for (QWidget* part :
         {static_cast<QWidget*>(this), viewport(), static_cast<QWidget*>(verticalScrollBar()),
          static_cast<QWidget*>(horizontalScrollBar())}) {
        part->setFocusPolicy(Qt::NoFocus);
    }
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    viewport()->setCursor(Qt::CrossCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // 256 + 17 by 240 + 17.
    setFixedSize(ViewportWidth + BarThickness, ViewportHeight + BarThickness);
}

void AtlasView::setAtlas(const font::SymbolAtlas* atlas) {
    atlas_ = atlas;
    viewport()->update();
}

int AtlasView::scrollPosition() const {
    return verticalScrollBar()->value();
}

void AtlasView::scrollTo(int position) {
    verticalScrollBar()->setValue(std::clamp(position, 0, MaxScroll));
}

void AtlasView::updateAtlasRect(int x, int y, int width, int height) {
    // The atlas y is moved by -P: at P = 32, atlas row 40 is viewport row 8.
    viewport()->update(QRect(x, y + bitmapTop(), width, height));
}

font::AtlasRows AtlasView::visibleRows() const {
    const int top = scrollPosition();
    return {top, std::min(top + viewport()->height(), font::AtlasHeight)};
}

void AtlasView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    if (!atlas_) {
        painter.fillRect(exposed, Qt::black);
        return;
    }
    // Only the exposed rows, wrapped without a copy; the atlas is opaque, so RGB32 paints it
    // without blending.
    const int top = scrollPosition();
    // At P = 100, an exposed viewport 0..239 gives atlas rows 100..339, drawn from viewport row 0.
    const int first = std::max(top + exposed.top(), 0);
    const int end = std::min(top + exposed.bottom() + 1, font::AtlasHeight);
    if (end > first)
        painter.drawImage(QPoint(0, first - top), ImageOfRows(atlas_->bitmap(), first, end));
}

void AtlasView::mousePressEvent(QMouseEvent* event) {
    // The scroll area passes its viewport's events here, so the point is in viewport coordinates.
    if (onMouseDown) onMouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void AtlasView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is reported like any press.
    mousePressEvent(event);
}

void AtlasView::wheelEvent(QWheelEvent* event) {
    // Accepted, so the wheel does nothing here and does not reach the parent either.
    event->accept();
}

void AtlasView::keyPressEvent(QKeyEvent* event) {
    // Ignored, so keys go on to the parent.
    event->ignore();
}

bool AtlasView::eventFilter(QObject* watched, QEvent* event) {
    // The bars scroll by their buttons, track and thumb only.
    if (event->type() == QEvent::Wheel) return true;
    return QAbstractScrollArea::eventFilter(watched, event);
}

void AtlasView::scrollContentsBy(int dx, int dy) {
    // A positive dy moves the old pixels down; the viewport then repaints only the strip left
    // uncovered.
    viewport()->scroll(dx, dy);
}

}  // namespace velmo::ui
