/*
 * Checks the form's text preview, a 541 x 16 strip, by reading its pixels. Without a font each
 * character is a BackgroundColor square; with one, strip columns must equal columns of the
 * characters' atlas cells, and everything past the text stays black.
 */
#include <QLineEdit>
#include <QRadioButton>

#include "UiTestSupport.h"

using namespace velmo::testing;
using namespace velmo::ui;
using namespace velmo::font;

class PreviewTest : public MainFormTest {
  protected:
    QLineEdit* text() { return child<QLineEdit>("TextPreviewField"); }
    // Row 5 by default, a row inside the strip's 16.
    Color32 strip(int x, int y = 5) { return form->previewBitmap().getPixelS(x, y); }
    // Whether strip columns from..to hold glyph columns of code, starting at glyphColumn.
    bool showsGlyph(int from, int to, SymbolCode code, int glyphColumn = 0) {
        // Strip column x is compared with cell column glyphColumn + x - from over all 16 rows, so
        // showsGlyph(8, 23, 'B') checks cell columns 0..15 of B.
        const PixelPosition at = cellOrigin(code);
        for (int x = from; x <= to; ++x)
            for (int y = 0; y < 16; ++y)
                if (strip(x, y) !=
                    form->atlas().bitmap().getPixelS(at.x + glyphColumn + x - from, at.y + y))
                    return false;
        return true;
    }
    bool blackFrom(int from) {
        // 541 is the strip's width, which the first test checks.
        for (int x = from; x < 541; ++x)
            for (int y = 0; y < 16; ++y)
                if (strip(x, y) != Black) return false;
        return true;
    }
    void selectWidth(int width) {
        QTest::mouseClick(
            child<QRadioButton>(width == 16 ? "Width16RadioButton" : "Width8RadioButton"),
            Qt::LeftButton);
    }
};

TEST_F(PreviewTest, WithoutAFontEveryCharacterIsAGreySquare) {
    EXPECT_EQ(form->previewBitmap().width(), 541);
    EXPECT_EQ(form->previewBitmap().height(), 16);
    text()->setText("AB");
    EXPECT_EQ(strip(0), BackgroundColor);
    EXPECT_EQ(strip(23), BackgroundColor);
    EXPECT_TRUE(blackFrom(24));
    selectWidth(16);
    EXPECT_EQ(strip(31), BackgroundColor);
    EXPECT_TRUE(blackFrom(32));
    text()->clear();
    EXPECT_TRUE(blackFrom(0));
}

TEST_F(PreviewTest, CharactersStandEightOrSixteenPixelsApart) {
    loadFont("FONT.FOT", 300);
    text()->setText("AB");
    EXPECT_TRUE(showsGlyph(0, 7, 'A'));
    EXPECT_TRUE(showsGlyph(8, 23, 'B'));
    EXPECT_TRUE(blackFrom(24));
    selectWidth(16);
    EXPECT_TRUE(showsGlyph(0, 15, 'A'));
    EXPECT_TRUE(showsGlyph(16, 31, 'B'));
    EXPECT_TRUE(blackFrom(32));
}

TEST_F(PreviewTest, ThirtyTwoUnitsFitAndCodesBeyondTheFontAreGrey) {
    loadFont("FONT.FOT", 300);
    // 40 units go in and 32 stay; at 16 pixels each the last one starts at 31 x 16 = 496, which
    // leaves 512..540 black.
    text()->setText(QString(40, u'a'));
    EXPECT_EQ(text()->text().size(), 32);
    selectWidth(16);
    EXPECT_TRUE(showsGlyph(496, 511, 'a'));
    EXPECT_TRUE(blackFrom(512));
    text()->setText(QStringLiteral("Aя"));
    EXPECT_EQ(strip(16), BackgroundColor) << "я (1103) is beyond a 300-symbol font";
}

TEST_F(PreviewTest, PressingTheCheckedButtonAgainRedrawsNothing) {
    loadFont("FONT.FOT", 300);
    text()->setText("A");
    // Change the atlas behind the preview's back, so that a redraw would show.
    const PixelPosition at = cellOrigin(SymbolCode('A'));
    auto& atlas = const_cast<Bitmap32&>(form->atlas().bitmap());
    const Color32 old = atlas.getPixelS(at.x, at.y);
    // Inverting one pixel of A's cell makes any redraw visible at strip (0, 0); width 8 is already
    // checked, so only the press of 16 is expected to redraw.
    atlas.setPixelT(at.x, at.y, old == White ? Black : White);
    selectWidth(8);
    EXPECT_EQ(strip(0, 0), old);
    selectWidth(16);
    EXPECT_NE(strip(0, 0), old);
}
