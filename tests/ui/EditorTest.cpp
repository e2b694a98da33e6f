/*
 * Drives the glyph editor of the main form: the grid overlay, the 16 x 16-pixel blocks that show
 * each pixel of the current symbol, toggling by mouse presses, and what a toggle does to the
 * atlas, the preview and a saved file. Each test loads a font, picks a symbol with
 * NavigateToSymbol, then reads pixels back from the editor bitmap, the atlas bitmap or the
 * composed editor image. For code 65 the cell sits at atlas (16, 64), so editor pixel (px, py)
 * matches atlas pixel (16 + px, 64 + py).
 */
#include <QLabel>
#include <QLineEdit>

#include "UiTestSupport.h"
#include "ui/AtlasView.h"
#include "ui/BitmapViews.h"

using namespace velmo::testing;
using namespace velmo::ui;
using namespace velmo::font;

class EditorTest : public MainFormTest {
  protected:
    GlyphEditorView* editor() { return child<GlyphEditorView>("EditImage"); }
    Color32 atlasPixel(int x, int y) { return form->atlas().bitmap().getPixelS(x, y); }
    Color32 editorPixel(int x, int y) { return form->editorBitmap().getPixelS(x, y); }
};

TEST_F(EditorTest, TheGridOverlayHasGreyLinesRedMiddleLinesAndTheCrossingRule) {
    // Lines fall on every 16th column and row, with column 128 and row 128 red. Where the red
    // middle line crosses a grey one, red wins up to 128 (at 0, 112, 128) and grey wins past it
    // (at 144, 240). Coordinate 255 is not a line, so (128, 255) is red only from column 128 and
    // (255, 1) is clear.
    const Color32 grey = 0x80808080, red = 0x80FF0000, clear = 0;
    const std::tuple<int, int, Color32> cases[] = {
        {0, 0, grey},     {16, 1, grey},     {1, 16, grey},     {255, 0, grey},  {240, 240, grey},
        {128, 144, grey}, {144, 128, grey},  {128, 240, grey},  {128, 0, red},   {0, 128, red},
        {128, 128, red},  {128, 112, red},   {112, 128, red},   {128, 255, red}, {17, 17, clear},
        {255, 1, clear},  {255, 255, clear}, {127, 127, clear},
    };
    for (auto [x, y, color] : cases)
        EXPECT_EQ(form->gridOverlay().getPixelS(x, y), color) << x << "," << y;
}

TEST_F(EditorTest, TheEditorShowsEachPixelAsABlockUnderTheBlendedGrid) {
    loadFont("FONT.FOT", 100);
    form->NavigateToSymbol(65);
    const QImage& shown = editor()->composed();
    // Mixes the value under a line with the line at weight 128/256; grey 0x80 over white gives 255
    // + (128 - 255) * 128 / 256 = 255 - 63 = 192, the integer division dropping the half that
    // EXPECT_NEAR allows for.
    const auto halfway = [](int under, int line) { return under + (line - under) * 128 / 256; };
    for (int py : {0, 7, 8, 15})
        for (int px : {0, 7, 8, 15}) {
            const Color32 pixel = editorPixel(px, py);
            // Inside the block: the pixel itself.
            for (int y = 16 * py + 1; y < 16 * py + 16; y += 7)
                for (int x = 16 * px + 1; x < 16 * px + 16; x += 7)
                    ASSERT_EQ(shown.pixel(x, y), pixel) << x << "," << y;
            // On the block's left column: the line half-way over the pixel.
            const int under = pixel == White ? 255 : 0;
            // Row offset 5 lies off every horizontal line, so only the block's vertical line at x
            // = 16 * px blends in; block column 8 starts at x = 128, the red middle line, and
            // every other column's line is grey.
            const QColor line = QColor::fromRgb(shown.pixel(16 * px, 16 * py + 5));
            const int red = px == 8 ? 255 : 0x80;
            const int green = px == 8 ? 0 : 0x80;
            EXPECT_NEAR(line.red(), halfway(under, red), 1) << px << "," << py;
            EXPECT_NEAR(line.green(), halfway(under, green), 1) << px << "," << py;
        }
}

TEST_F(EditorTest, APressTogglesOnePixelInTheEditorAndTheAtlas) {
    loadFont("FONT.FOT", 100);
    form->NavigateToSymbol(65);
    // Code 65 is column 65 % 16 = 1 and row 65 / 16 = 4 of the atlas, hence the origin (16, 64).
    ASSERT_EQ(form->CellOriginX, 16);
    ASSERT_EQ(form->CellOriginY, 64);
    struct Case {
        QPoint at;
        int px, py;
        Qt::MouseButton button;
    };
    // A press maps to a pixel by dividing by 16: (16, 15) is pixel (1, 0) and (47, 15) is (2, 0).
    // The press at (32, 0) hits (2, 0) again, and since before is read afresh on each pass it
    // expects the toggle back. All three buttons toggle.
    const Case cases[] = {
        {{1, 1}, 0, 0, Qt::LeftButton},     {{255, 255}, 15, 15, Qt::RightButton},
        {{16, 15}, 1, 0, Qt::MiddleButton}, {{15, 16}, 0, 1, Qt::LeftButton},
        {{47, 15}, 2, 0, Qt::LeftButton},   {{32, 0}, 2, 0, Qt::RightButton},
    };
    for (const Case& c : cases) {
        const Color32 before = editorPixel(c.px, c.py);
        const Color32 expected = before == White ? Black : White;
        pressAt(editor(), c.at, c.button);
        EXPECT_EQ(editorPixel(c.px, c.py), expected) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(atlasPixel(16 + c.px, 64 + c.py), expected);
        EXPECT_EQ(editor()->composed().pixel(16 * c.px + 8, 16 * c.py + 8), expected);
    }
}

TEST_F(EditorTest, ADoubleClickTogglesTwiceAndLeavesThePixel) {
    loadFont("FONT.FOT", 100);
    form->NavigateToSymbol(65);
    const Color32 before = editorPixel(3, 3);
    // A real double click: press, release, then the second press as a double-click event.
    pressAt(editor(), {50, 50});
    EXPECT_NE(editorPixel(3, 3), before);
    QTest::mouseDClick(editor(), Qt::LeftButton, Qt::NoModifier, {50, 50});
    EXPECT_EQ(editorPixel(3, 3), before);
    EXPECT_EQ(atlasPixel(16 + 3, 64 + 3), before);
}

TEST_F(EditorTest, WithoutASymbolPressesDoNothing) {
    loadFont("FONT.FOT", 100);
    child<QLineEdit>("TextPreviewField")->setText("A");
    const Color32 atlasBefore = atlasPixel(0, 0);
    pressAt(editor(), {5, 5});
    // With text in the preview field but no symbol chosen, the editor bitmap stays zero and the
    // atlas is left as it was.
    EXPECT_EQ(editorPixel(0, 0), 0u);
    EXPECT_EQ(atlasPixel(0, 0), atlasBefore);
    // Outside the 256 x 256 pixels, as while the control holds the mouse.
    form->NavigateToSymbol(65);
    const Color32 edge = editorPixel(0, 0);
    form->EditImageMouseDown(-5, 3);
    form->EditImageMouseDown(300, 3);
    EXPECT_EQ(editorPixel(0, 0), edge);
}

TEST_F(EditorTest, AToggleRedrawsThePreviewAndSavesAsExactlyThatBit) {
    const auto bytes = loadFont("FONT.FOT", 100);
    child<QLineEdit>("TextPreviewField")->setText("A");
    form->NavigateToSymbol(65);
    const Color32 before = editorPixel(0, 0);
    pressAt(editor(), {3, 3});
    EXPECT_EQ(form->previewBitmap().getPixelS(0, 0), before == White ? Black : White);

    form->SaveFontFile(QString::fromStdString(dir.file("EDITED.FOT")));
    auto expected = bytes;
    // Pixel (0, 0) of symbol 65 is the low bit of byte 65 * 32 = 2080, so the saved file must
    // differ from the loaded bytes in that bit and nowhere else.
    expected[65 * 32] ^= 0x01;
    EXPECT_EQ(readBytes(dir.file("EDITED.FOT")), expected);
}

TEST_F(EditorTest, ALoadBringsTheEditorInLineWithTheNewFont) {
    loadFont("A.FOT", 400);
    child<QLineEdit>("TextPreviewField")->setText(QString(QChar(300)));
    form->NavigateToSymbol(300);
    ASSERT_EQ(form->CurrentSymbol, 300);

    // Still in the new font: its new cell, labels kept.
    loadFont("B.FOT", 500);
    // Code 300 is still below the 500 symbols of B.FOT, so the selection and labels stay while the
    // editor and preview are refilled from the new atlas.
    EXPECT_EQ(form->CurrentSymbol, 300);
    EXPECT_EQ(child<QLabel>("CodeLabel")->text(), "300 (012C)");
    const PixelPosition at = cellOrigin(SymbolCode(300));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(editorPixel(x, y), atlasPixel(at.x + x, at.y + y));
    EXPECT_EQ(form->previewBitmap().getPixelS(5, 5), atlasPixel(at.x + 5, at.y + 5));

    // Beyond the new font: no symbol, and a press writes nothing.
    loadFont("C.FOT", 100);
    // C.FOT has only 100 symbols, so code 300 lies beyond it and the selection drops to -1.
    EXPECT_EQ(form->CurrentSymbol, -1);
    EXPECT_EQ(child<QLabel>("CodeLabel")->text(), "-");
    EXPECT_EQ(child<QLabel>("SymbolLabel")->text(), "-");
    EXPECT_EQ(editorPixel(3, 3), 0u);
    EXPECT_EQ(form->previewBitmap().getPixelS(5, 5), BackgroundColor)
        << "the preview shows the new atlas";
    pressAt(editor(), {50, 50});
    // The press finds no symbol, so the atlas cell that held 300 keeps the background colour.
    EXPECT_EQ(atlasPixel(at.x + 3, at.y + 3), BackgroundColor);
}
