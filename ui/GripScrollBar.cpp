#include "GripScrollBar.h"

#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

namespace velmo::ui {

namespace {

// A small solid triangle pointing from the button's centre towards the given direction.
void drawArrow(QPainter& painter, const QRect& button, int dx, int dy, const QColor& color) {
    const QPoint c = button.center();
    const int s = std::max(2, std::min(button.width(), button.height()) / 4);
    QPolygon arrow;
    if (dx != 0)
        arrow << QPoint(c.x() + dx * s, c.y()) << QPoint(c.x() - dx * s, c.y() - s)
              << QPoint(c.x() - dx * s, c.y() + s);
    else
        arrow << QPoint(c.x(), c.y() + dy * s) << QPoint(c.x() - s, c.y() - dy * s)
              << QPoint(c.x() + s, c.y() - dy * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(arrow);
}

void drawRaised(QPainter& painter, const QRect& area, const QPalette& palette, bool down) {
    painter.fillRect(area, down ? palette.color(QPalette::Mid) : palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// The application's style with another bar thickness: the bar's size hint, which the scroll
// area lays its bars out by, and its square arrow buttons both follow it.
class BarThicknessStyle : public QProxyStyle {
  public:
    explicit BarThicknessStyle(int thickness) : thickness_(thickness) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return thickness_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

  private:
    int thickness_;
};

}  // namespace

GripScrollBar::GripScrollBar(Qt::Orientation orientation, int thickness, QWidget* parent)
    : QScrollBar(orientation, parent) {
    auto* style = new BarThicknessStyle(thickness);
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect GripScrollBar::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

// A step of 16 rows in 65536 seldom moves the thumb by a pixel: then nothing on the bar changes
// and it is not drawn again.
void GripScrollBar::sliderChange(SliderChange change) {
    if (change == SliderValueChange && thumbRect() == paintedThumb_) return;
    QScrollBar::sliderChange(change);
}

void GripScrollBar::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto part = [&](QStyle::SubControl control) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    const bool vertical = orientation() == Qt::Vertical;
    const QPalette& colors = palette();
    QPainter painter(this);
    painter.fillRect(rect(), colors.color(QPalette::Midlight));

    const QStyle::SubControls pressed = option.activeSubControls;
    const QRect subLine = part(QStyle::SC_ScrollBarSubLine);
    const QRect addLine = part(QStyle::SC_ScrollBarAddLine);
    const bool enabled = maximum() > minimum() && isEnabled();
    const QColor arrowColor =
        colors.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    drawRaised(painter, subLine, colors, pressed & QStyle::SC_ScrollBarSubLine && isSliderDown());
    drawRaised(painter, addLine, colors, pressed & QStyle::SC_ScrollBarAddLine && isSliderDown());
    drawArrow(painter, subLine, vertical ? 0 : -1, vertical ? -1 : 0, arrowColor);
    drawArrow(painter, addLine, vertical ? 0 : 1, vertical ? 1 : 0, arrowColor);
    if (!enabled) return;

    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    paintedThumb_ = thumb;
    drawRaised(painter, thumb, colors, isSliderDown());
    // The grip: three short ridges across the middle of the thumb.
    const QPoint c = thumb.center();
    for (int i = -1; i <= 1; ++i) {
        painter.setPen(colors.color(QPalette::Dark));
        if (vertical)
            painter.drawLine(c.x() - 3, c.y() + 3 * i, c.x() + 3, c.y() + 3 * i);
        else
            painter.drawLine(c.x() + 3 * i, c.y() - 3, c.x() + 3 * i, c.y() + 3);
    }
}

}  // namespace velmo::ui
