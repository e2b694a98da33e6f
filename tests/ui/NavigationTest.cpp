/*
 * Tests how a symbol is chosen: by presses on the atlas viewport at any scroll position, by typing
 * in the search field and by direct NavigateToSymbol calls, checking the current code, cell
 * origin, labels and that the editor holds the chosen cell. One test reads the viewport back from
 * the screen after each scroll step to catch rows left undrawn. Fonts are loaded by symbol count,
 * and FULL.FOT fills all 65536 codes.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "UiTestSupport.h"
#include "ui/AtlasView.h"

using namespace velmo::testing;
using namespace velmo::ui;
using velmo::font::Bitmap32;

namespace {

// True when every pixel of the 16 x 16 editor bitmap equals the atlas pixel at the same offset
// inside the cell of code.
bool editorHoldsCell(const TMainForm& form, int code) {
    const auto at = velmo::font::cellOrigin(velmo::font::SymbolCode(code));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (form.editorBitmap().getPixelS(x, y) !=
                form.atlas().bitmap().getPixelS(at.x + x, at.y + y))
                return false;
    return true;
}

}  // namespace

class NavigationTest : public MainFormTest {
  protected:
    AtlasView* view() { return child<AtlasView>("ImgView"); }
    QLineEdit* search() { return child<QLineEdit>("SearchField"); }
    QString codeLabel() { return child<QLabel>("CodeLabel")->text(); }
    QString symbolLabel() { return child<QLabel>("SymbolLabel")->text(); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        pressAt(view()->viewport(), at, button);
    }
};

TEST_F(NavigationTest, APressSelectsTheCodeUnderItAtAnyScrollPosition) {
    loadFont("FULL.FOT", 65536);
    struct Case {
        int position;
        QPoint at;
        int code;
    };
    // The code under a press is ((position + y) / 16) * 16 + x / 16. At 1000, (37, 100) gives row
    // 1100 / 16 = 68 and column 2, so 68 * 16 + 2 = 1090; at 8, (17, 239) gives row 15 and column
    // 1, so 241; at 65296, (255, 239) reaches the last code 65535.
    const Case cases[] = {
        {0, {1, 1}, 0},          {0, {255, 239}, 239},       {0, {37, 100}, 98},
        {1000, {37, 100}, 1090}, {8, {17, 239}, 241},        {100, {0, 7}, 96},
        {65296, {1, 1}, 65296},  {65296, {255, 239}, 65535}, {65296, {130, 120}, 65416},
    };
    for (const Case& c : cases) {
        view()->scrollTo(c.position);
        press(c.at);
        EXPECT_EQ(form->CurrentSymbol, c.code) << c.position << " " << c.at.x() << "," << c.at.y();
        EXPECT_EQ(form->CellOriginX, (c.code % 16) * 16);
        EXPECT_EQ(form->CellOriginY, (c.code / 16) * 16);
        EXPECT_TRUE(editorHoldsCell(*form, c.code)) << c.code;
        EXPECT_EQ(view()->scrollPosition(), c.position) << "a press never scrolls";
    }
    view()->scrollTo(0);
    // Right and middle buttons select as well.
    press({40, 20}, Qt::RightButton);
    EXPECT_EQ(form->CurrentSymbol, 18);
    press({60, 20}, Qt::MiddleButton);
    EXPECT_EQ(form->CurrentSymbol, 19);
}

namespace {

// What the window shows of a widget, read back from the screen rather than drawn afresh.
QImage onScreen(QWidget* widget) {
    // Pending paint events are handled first so the grab shows the latest drawing.
    QCoreApplication::processEvents();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The first row where the viewport on screen differs from the atlas scrolled to top, or -1.
int firstStaleRow(const QImage& shown, const Bitmap32& atlas, int top) {
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < 256; ++x)
            if ((shown.pixel(x, y) | 0xFF000000u) != (atlas.getPixelS(x, top + y) | 0xFF000000u))
                return y;
    return -1;
}

}  // namespace

TEST_F(NavigationTest, TheScreenFollowsEveryScrollStepAndEdit) {
    loadFont("FULL.FOT", 65536);
    QScrollBar* bar = view()->verticalScrollBar();
    // Steps down and up (most move what is shown and draw the rows that come in), jumps, and
    // an edit of a pixel while scrolled.
    int position = 0;
    for (const int step : {16, 16, 16, 48, -16, -32, 4000, 160, -240, 65296, -16, -65296}) {
        // Positions are clamped to 0..MaxScroll: 3968 + 65296 stops at 65296, the next -16 gives
        // 65280, and -65296 returns to 0.
        position = std::clamp(position + step, 0, AtlasView::MaxScroll);
        view()->scrollTo(position);
        EXPECT_EQ(firstStaleRow(onScreen(view()->viewport()), form->atlas().bitmap(), position), -1)
            << "at " << position;
        // The bar is drawn again only when its thumb moves: what shows must still be current.
        EXPECT_EQ(onScreen(bar), bar->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "bar at " << position;
    }
    // At 1000 the press picks code 1090, whose cell is on screen, so editing it must redraw those
    // atlas rows in the viewport.
    view()->scrollTo(1000);
    press({37, 100});
    form->EditImageMouseDown(3, 3);
    EXPECT_EQ(firstStaleRow(onScreen(view()->viewport()), form->atlas().bitmap(), 1000), -1);
}

TEST_F(NavigationTest, PressesOffTheAtlasOrBeyondTheFontSelectNothing) {
    press({10, 10});
    EXPECT_EQ(form->CurrentSymbol, -1) << "no font loaded";
    EXPECT_EQ(codeLabel(), "-");

    loadFont("SMALL.FOT", 100);
    // Column 3 of row 6 is code 99, the last of a 100-symbol font; column 4 would be code 100.
    press({3 * 16 + 5, 6 * 16 + 5});
    EXPECT_EQ(form->CurrentSymbol, 99);
    press({4 * 16 + 5, 6 * 16 + 5});
    EXPECT_EQ(form->CurrentSymbol, 99) << "code 100 is beyond the font";
    loadFont("FULL.FOT", 65536);
    press({5, 5});
    ASSERT_EQ(form->CurrentSymbol, 0);
    // The corner square beside the bars, and points right of or below the atlas.
    pressAt(view(), {view()->width() - 3, view()->height() - 3});
    for (QPoint at : {QPoint(256, 10), QPoint(-1, 10), QPoint(10, 240), QPoint(10, -1)})
        form->ImgViewMouseDown(at.x(), at.y());
    EXPECT_EQ(form->CurrentSymbol, 0);
}

TEST_F(NavigationTest, TypingACharacterScrollsToItAndSelectsIt) {
    loadFont("FULL.FOT", 65536);
    typeUnit(search(), u'A', Qt::Key_A);
    // A is code 65 in row 4, so the view scrolls to 4 * 16 = 64 and the typed character is left
    // selected.
    EXPECT_EQ(view()->scrollPosition(), 64);
    EXPECT_EQ(codeLabel(), "65 (0041)");
    EXPECT_EQ(symbolLabel(), "A");
    EXPECT_EQ(form->CurrentSymbol, 65);
    EXPECT_EQ(form->CellOriginX, 16);
    EXPECT_EQ(form->CellOriginY, 64);
    EXPECT_TRUE(editorHoldsCell(*form, 65));
    EXPECT_EQ(search()->selectedText(), "A");

    // The same character again scrolls back to its row.
    view()->scrollTo(AtlasView::MaxScroll);
    typeUnit(search(), u'A', Qt::Key_A);
    EXPECT_EQ(view()->scrollPosition(), 64);
    EXPECT_EQ(search()->text(), "A");

    // я is code 1103 in row 68, so the view goes to 68 * 16 = 1088.
    typeUnit(search(), u'я');
    EXPECT_EQ(search()->text(), "я") << "a typed character replaces the one present";
    EXPECT_EQ(codeLabel(), "1103 (044F)");
    EXPECT_EQ(view()->scrollPosition(), 1088);

    // U+FFFD lies in row 4095, whose top 65520 exceeds MaxScroll, so the view stops at 65296.
    typeUnit(search(), u'\uFFFD');
    EXPECT_EQ(view()->scrollPosition(), AtlasView::MaxScroll) << "the last rows stop at the end";
    EXPECT_EQ(codeLabel(), "65533 (FFFD)");

    QTest::keyClick(search(), Qt::Key_Backspace);
    EXPECT_TRUE(search()->text().isEmpty());
    EXPECT_EQ(form->CurrentSymbol, 0xFFFD) << "an empty field selects nothing";
}

TEST_F(NavigationTest, TypingWithoutAFontChangesNothing) {
    // Without a font the field still takes and selects the character, but nothing is chosen and
    // the view stays put.
    typeUnit(search(), u'A', Qt::Key_A);
    EXPECT_EQ(codeLabel(), "-");
    EXPECT_EQ(symbolLabel(), "-");
    EXPECT_EQ(form->CurrentSymbol, -1);
    EXPECT_EQ(view()->scrollPosition(), 0);
    EXPECT_EQ(search()->text(), "A");
    EXPECT_EQ(search()->selectedText(), "A");
}

TEST_F(NavigationTest, CodesAreFormattedInDecimalAndFourHexDigits) {
    loadFont("FULL.FOT", 65536);
    const std::pair<int, const char*> cases[] = {
        {0, "0 (0000)"}, {65, "65 (0041)"}, {1103, "1103 (044F)"}, {65535, "65535 (FFFF)"}};
    for (auto [code, text] : cases) {
        form->NavigateToSymbol(code);
        EXPECT_EQ(codeLabel(), text);
        EXPECT_GE(child<QLabel>("CodeLabel")->width(),
                  child<QLabel>("CodeLabel")->sizeHint().width());
    }
    form->NavigateToSymbol(65536 + 66);
    EXPECT_EQ(form->CurrentSymbol, 66) << "wider codes are taken modulo 65536";
}
