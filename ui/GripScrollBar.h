#pragma once

#include <QScrollBar>

class QStyle;

namespace velmo::ui {

// A scroll bar drawn flat, with a grip on its thumb: the style's own drawing of a bar costs
// several times the repaint of the rows a scroll step brings into view. Layout and mouse
// handling stay the style's, except for the thickness, which is the bar's own (the style's
// extent would change the size of the view around it).
class GripScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    GripScrollBar(Qt::Orientation orientation, int thickness, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

  private:
    QRect thumbRect() const;

    QRect paintedThumb_;
};

}  // namespace velmo::ui
