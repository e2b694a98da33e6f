/*
 * Checks the main form right after start and its fixed furniture: caption, size, the place of each
 * listed control, the menus and toolbar, focus and tab order, scrolling of the atlas view,
 * tooltips, cursors and fonts. The MainFormTest cases find widgets by object name with child<>()
 * and, where input matters, send events or QTest clicks. The HandCursor test needs no form and
 * checks only the cursor factory.
 */
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "UiTestSupport.h"
#include "ui/AppTexts.h"
#include "ui/AtlasView.h"
#include "ui/BitmapViews.h"
#include "ui/HandCursor.h"

using namespace velmo::testing;
using namespace velmo::ui;

// Without a font SymbolCount and CurrentSymbol are -1, both labels show "-", and of the five
// actions only Action2, the save, is disabled.
TEST_F(MainFormTest, StartsWithTheCaptionSizeAndNoFont) {
    EXPECT_EQ(form->windowTitle(), AppTitle);
    EXPECT_EQ(form->size(), QSize(548, 459));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
    // Minimising stays allowed while maximising does not.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form->SymbolCount(), -1);
    EXPECT_EQ(form->CurrentSymbol, -1);
    EXPECT_EQ(child<QLabel>("CodeLabel")->text(), "-");
    EXPECT_EQ(child<QLabel>("SymbolLabel")->text(), "-");
    EXPECT_FALSE(child<QWidget>("InfoPanel")->isVisible());
    EXPECT_EQ(child<QProgressBar>("InfoProgressBar")->value(), 0);
    EXPECT_FALSE(form->Action2->isEnabled());
    for (QAction* action : {form->Action1, form->Action3, form->Action4, form->Action5})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // The atlas is 256 pixels wide and 65536 tall, room for 65536 cells of 16 x 16 in 16 columns;
    // before any load its first and its last pixel both hold the background colour.
    EXPECT_EQ(form->atlas().bitmap().getPixelS(0, 0), velmo::font::BackgroundColor);
    EXPECT_EQ(form->atlas().bitmap().getPixelS(255, 65535), velmo::font::BackgroundColor);
    EXPECT_TRUE(child<QRadioButton>("Width8RadioButton")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("Width16RadioButton")->isChecked());
}

TEST_F(MainFormTest, ControlsStandWhereTheLayoutPutsThem) {
    const std::pair<const char*, QRect> fixed[] = {
        {"Image1", {366, 2, 180, 50}},
        {"ImgView", {4, 72, 273, 257}},
        {"TextPreviewField", {4, 404, 274, 24}},
        {"TextPreviewImage", {4, 440, 541, 16}},
        {"Width8RadioButton", {304, 408, 81, 17}},
        {"Width16RadioButton", {408, 408, 81, 17}},
        {"EditImage", {288, 72, 256, 256}},
        {"SearchField", {252, 341, 25, 24}},
        {"InfoPanel", {96, 192, 321, 65}},
        {"InfoProgressBar", {8, 32, 305, 25}},
        {"ActionMainMenuBar1", {0, 0, 361, 24}},
        {"ActionToolBar1", {0, 24, 361, 26}},
        {"Bevel1", {4, 376, 541, 9}},
    };
    for (const auto& [name, rect] : fixed)
        EXPECT_EQ(child<QWidget>(name)->geometry(), rect) << name;
    const std::pair<const char*, QPoint> labels[] = {
        {"Label1", {4, 384}},      {"Label2", {304, 384}},      {"Label3", {8, 56}},
        {"Label4", {288, 56}},     {"Label5", {288, 344}},      {"Label7", {408, 344}},
        {"CodeLabel", {448, 344}}, {"SymbolLabel", {352, 336}}, {"Label6", {4, 344}},
        {"InfoLabel", {8, 8}},
    };
    for (const auto& [name, at] : labels) EXPECT_EQ(child<QWidget>(name)->pos(), at) << name;
    // The bars are 17 pixels thick around the 256 x 240 viewport, whatever the style's own
    // thickness, and their arrow buttons are square.
    auto* view = child<AtlasView>("ImgView");
    // The 256 x 240 viewport shows 16 columns and 15 rows of cells at a time.
    EXPECT_EQ(view->viewport()->geometry(), QRect(0, 0, 256, 240));
    // Keeps a part's size and maps its top-left into the view's coordinates, so both bars are
    // compared in one frame.
    const auto inView = [view](QWidget* part) {
        return QRect(part->mapTo(view, QPoint(0, 0)), part->size());
    };
    EXPECT_EQ(inView(view->verticalScrollBar()), QRect(256, 0, 17, 240));
    EXPECT_EQ(inView(view->horizontalScrollBar()), QRect(0, 240, 256, 17));
    // Builds a slider style option by hand to ask the style where it puts the arrow buttons; each
    // must come out 17 x 17 on both bars.
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        for (auto button : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine})
            EXPECT_EQ(
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, button, bar).size(),
                QSize(17, 17));
    }
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    // One step is a row of cells and one page the viewport height; the maximum 65296 = 65536 - 240
    // stops the last row at the viewport's bottom, and nothing scrolls sideways.
    EXPECT_EQ(view->verticalScrollBar()->singleStep(), 16);
    EXPECT_EQ(view->verticalScrollBar()->pageStep(), 240);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 65296);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // Labels fit their texts: nothing is cut.
    for (const char* name : {"Label1", "Label2", "Label6", "CodeLabel", "SymbolLabel"}) {
        auto* text = child<QLabel>(name);
        // A label at least as wide as its size hint shows its whole text.
        EXPECT_GE(text->width(), text->sizeHint().width()) << name;
    }
}

TEST_F(MainFormTest, MenusAndToolbarHoldTheCommands) {
    auto* bar = child<QMenuBar>("ActionMainMenuBar1");
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "Файл");
    EXPECT_EQ(bar->actions()[1]->text(), "Справка");
    // Lists a menu's items by text, writing "|" for a separator so separators are compared in
    // place.
    const auto items = [](QAction* menu) {
        QStringList texts;
        for (QAction* item : menu->menu()->actions())
            texts << (item->isSeparator() ? QStringLiteral("|") : item->text());
        return texts;
    };
    EXPECT_EQ(items(bar->actions()[0]),
              (QStringList{"Загрузить шрифт", "Сохранить шрифт", "|", "Выход"}));
    EXPECT_EQ(items(bar->actions()[1]), (QStringList{"Помощь", "О программе"}));

    auto* toolbar = child<QToolBar>("ActionToolBar1");
    const QList<QAction*> buttons = toolbar->actions();
    // The toolbar carries Action1, Action2, a separator and Action5, as icons only; Action3 and
    // Action4 are not on it.
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0], form->Action1);
    EXPECT_EQ(buttons[1], form->Action2);
    EXPECT_TRUE(buttons[2]->isSeparator());
    EXPECT_EQ(buttons[3], form->Action5);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);

    for (QAction* action :
         {form->Action1, form->Action2, form->Action3, form->Action4, form->Action5}) {
        // No action has a keyboard shortcut or an "&" mnemonic marker in its text.
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(action->text().contains(u'&')) << action->text().toStdString();
    }
    for (QAction* action : {form->Action1, form->Action2, form->Action4, form->Action5})
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_TRUE(form->Action3->icon().isNull());
    // The disabled save action must also grey out its toolbar button.
    EXPECT_FALSE(qobject_cast<QToolButton*>(toolbar->widgetForAction(form->Action2))->isEnabled());
}

TEST_F(MainFormTest, FocusStartsInTheSearchFieldAndTabSkipsThePictures) {
    // The window must be active for focusWidget to report where the focus starts.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* search = child<QLineEdit>("SearchField");
    auto* text = child<QLineEdit>("TextPreviewField");
    auto* width8 = child<QRadioButton>("Width8RadioButton");
    EXPECT_EQ(QApplication::focusWidget(), search);

    // A press on the atlas, the editor or the strip leaves the focus where it was.
    auto* view = child<AtlasView>("ImgView");
    pressAt(view->viewport(), {10, 10});
    pressAt(child<QWidget>("EditImage"), {10, 10});
    pressAt(child<QWidget>("TextPreviewImage"), {10, 10});
    EXPECT_EQ(QApplication::focusWidget(), search);

    // Tab cycles over three stops only: search field, test-string field, the 8-pixel width button,
    // and back; the unchecked 16-pixel button of the radio group is not a stop.
    QTest::keyClick(search, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), width8);
    QTest::keyClick(width8, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), search);

    // None of the pictures, the atlas view with its viewport and bars, or the info panel may take
    // focus at all.
    for (QWidget* never :
         {static_cast<QWidget*>(view), view->viewport(),
          static_cast<QWidget*>(view->verticalScrollBar()),
          static_cast<QWidget*>(view->horizontalScrollBar()), child<QWidget>("EditImage"),
          child<QWidget>("TextPreviewImage"), child<QWidget>("InfoPanel")})
        EXPECT_EQ(never->focusPolicy(), Qt::NoFocus) << never->objectName().toStdString();
}

TEST_F(MainFormTest, TheSearchFieldIsNotSelectedWhenEnteredByTab) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* search = child<QLineEdit>("SearchField");
    auto* text = child<QLineEdit>("TextPreviewField");
    auto* width8 = child<QRadioButton>("Width8RadioButton");
    search->setText(QStringLiteral("A"));
    // The text starts unselected, so any selection seen later comes from entering the field.
    search->deselect();
    // Round by Tab, and back by Backtab from the test-string field.
    QTest::keyClick(search, Qt::Key_Tab);
    QTest::keyClick(text, Qt::Key_Tab);
    QTest::keyClick(width8, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), search);
    EXPECT_FALSE(search->hasSelectedText()) << "entered by Tab";
    QTest::keyClick(search, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), search);
    EXPECT_FALSE(search->hasSelectedText()) << "entered by Backtab";
    EXPECT_EQ(search->text(), "A");
}

TEST_F(MainFormTest, TheAtlasViewScrollsOnlyByItsBar) {
    auto* view = child<AtlasView>("ImgView");
    // A wheel turn over the viewport, another over the scroll bar and a PageDown key all leave the
    // position at 0; only the bar's own actions scroll.
    QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    QWheelEvent onBar(QPointF(5, 50), view->mapToGlobal(QPointF(5, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->verticalScrollBar(), &onBar);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->scrollPosition(), 0);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->scrollPosition(), 16);
    // The page step adds 240 to the 16 already scrolled, giving 256.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->scrollPosition(), 256);
}

TEST_F(MainFormTest, OnlyTheLogoShowsATooltip) {
    // Sends a tooltip help event at (5, 5) and reads back what QToolTip shows, hiding it before
    // and after so one probe cannot leak into the next.
    auto tooltipOf = [](QWidget* widget) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    auto* toolbar = child<QToolBar>("ActionToolBar1");
    EXPECT_TRUE(tooltipOf(toolbar->widgetForAction(form->Action1)).isEmpty());
    EXPECT_TRUE(tooltipOf(toolbar->widgetForAction(form->Action5)).isEmpty());
    EXPECT_TRUE(tooltipOf(child<QWidget>("ImgView")).isEmpty());
    EXPECT_EQ(tooltipOf(child<QWidget>("Image1")), WebAddress);
    // The logo's cursor must have the shape HandCursor picks for this desktop.
    EXPECT_EQ(child<QWidget>("Image1")->cursor().shape(),
              HandCursor(DesktopHasHandCursor()).shape());
}

TEST(HandCursor, TheDesktopsHandOrOurOwn) {
    EXPECT_EQ(HandCursor(true).shape(), Qt::PointingHandCursor);
    const QCursor own = HandCursor(false);
    // Without a desktop hand the cursor is a 32 x 32 bitmap of its own with the hot spot at (5,
    // 0).
    EXPECT_EQ(own.shape(), Qt::BitmapCursor);
    EXPECT_EQ(own.hotSpot(), QPoint(5, 0));
    EXPECT_EQ(own.pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
}

TEST_F(MainFormTest, TheWindowUsesTheTahomaCompatibleFace) {
    // Skipped where the Tahoma-compatible face file is not installed, since the family check would
    // then fail.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    EXPECT_EQ(QFontInfo(form->font()).family(), "Tahoma");
    EXPECT_EQ(QFontInfo(form->font()).pixelSize(), 11);
    // The symbol label uses a larger 27-pixel face and the test-string field a monospaced one.
    EXPECT_EQ(QFontInfo(child<QLabel>("SymbolLabel")->font()).pixelSize(), 27);
    EXPECT_EQ(QFontInfo(child<QLineEdit>("TextPreviewField")->font()).family(), "Liberation Mono");
}
