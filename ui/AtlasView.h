#pragma once

#include <QAbstractScrollArea>
#include <functional>

#include "font/FontFile.h"
#include "font/SymbolAtlas.h"

namespace velmo::ui {

// The scrollable view of the whole atlas at scale 1: a 256 x 240 viewport, a vertical bar that
// steps one row of cells (16 pixels) and pages a viewport, and a horizontal bar with nothing to
// scroll. It scrolls only through its bar and scrollTo; wheel and keys do nothing, and it never
// takes the keyboard focus. Only the visible rows are painted, straight from atlas memory.
class AtlasView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int ViewportWidth = 256;
    static constexpr int ViewportHeight = 240;
    // Both bars, whatever the style: the view is 273 x 257 around its viewport.
    static constexpr int BarThickness = 17;
    static constexpr int MaxScroll = font::AtlasHeight - ViewportHeight;

    explicit AtlasView(QWidget* parent);

    void setAtlas(const font::SymbolAtlas* atlas);

    // The scroll position P: the atlas row at the top of the viewport.
    int scrollPosition() const;
    // Sets P, clamped to 0..MaxScroll; what comes into view is painted.
    void scrollTo(int position);
    // The atlas's top edge in view coordinates: -P.
    int bitmapTop() const { return -scrollPosition(); }
    // Repaints the part of an atlas rectangle that is on screen.
    void updateAtlasRect(int x, int y, int width, int height);
    // The atlas rows on screen, end excluded.
    font::AtlasRows visibleRows() const;

    // A press of any button (each press of a double click too) at viewport coordinates.
    std::function<void(int x, int y)> onMouseDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    const font::SymbolAtlas* atlas_ = nullptr;
};

}  // namespace velmo::ui
