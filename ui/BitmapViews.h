#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "font/Bitmap32.h"

namespace velmo::ui {

// Shows a bitmap at scale 1 from the top-left corner, opaque: the alpha bytes play no part.
class BitmapView : public QWidget {
    Q_OBJECT
  public:
    explicit BitmapView(QWidget* parent);
    void setBitmap(const font::Bitmap32* bitmap);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const font::Bitmap32* bitmap_ = nullptr;
};

// The glyph editor's surface: a 16 x 16 bitmap stretched 16 times by nearest neighbour, opaque,
// with a 256 x 256 overlay composed over it by the overlay's alpha. Every press of any button,
// each press of a double click included, is reported; it never takes the keyboard focus.
class GlyphEditorView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int Zoom = 16;

    explicit GlyphEditorView(QWidget* parent);
    void setBitmaps(const font::Bitmap32* glyph, const font::Bitmap32* overlay);

    // Recompose everything after the glyph changed as a whole, or the block of one glyph
    // pixel after a single write; each asks for the repaint of what it recomposed.
    void glyphChanged();
    void glyphPixelChanged(int px, int py);

    // The picture as shown, pixel for pixel.
    const QImage& composed() const { return composed_; }

    std::function<void(int x, int y)> onMouseDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const font::Bitmap32* glyph_ = nullptr;
    const font::Bitmap32* overlay_ = nullptr;
    QImage composed_;

    void composeBlock(int px, int py);
};

}  // namespace velmo::ui
