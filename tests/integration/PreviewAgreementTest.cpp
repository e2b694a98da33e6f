// The editor's test-string preview and `velmo-font render` draw the same strip: the same glyph
// at the same place, 8 or 16 pixels apart, a later glyph over an earlier one, the grey of a
// code the font does not hold. They live in layers that may not use each other (ui/ sees only
// font/), so this test holds them together: the real window, headless, against render/.

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "UiTestSupport.h"
#include "formats/FontFormats.h"
#include "render/TestString.h"

using namespace velmo;
using namespace velmo::testing;

class PreviewAgreementTest : public MainFormTest {};

TEST_F(PreviewAgreementTest, TheEditorsPreviewIsTheStripRenderDraws) {
    loadFont("FONT.FOT", 300);
    const glyphs::GlyphTable table = formats::ReadFont(dir.file("FONT.FOT"), nullptr);
    // Latin from the font, a code past its 300 records, and one repeated.
    const std::u16string text = u"Ag\u0410Ab";
    for (const int advance : {8, 16}) {
        QTest::mouseClick(
            child<QRadioButton>(advance == 16 ? "Width16RadioButton" : "Width8RadioButton"),
            Qt::LeftButton);
        child<QLineEdit>("TextPreviewField")->setText(QString::fromStdU16String(text));
        const render::GrayImage strip = render::RenderTestString(table, text, advance, 1);
        ASSERT_EQ(strip.height, 16);
        ASSERT_LE(strip.width, form->previewBitmap().width());
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < strip.width; ++x) {
                const font::Color32 shown = form->previewBitmap().getPixelS(x, y);
                const std::uint8_t drawn =
                    strip.pixels[std::size_t(y) * std::size_t(strip.width) + std::size_t(x)];
                const std::uint8_t expected = shown == font::White   ? 255
                                              : shown == font::Black ? 0
                                                                     : render::MissingGrey;
                if (drawn != expected ||
                    (expected == render::MissingGrey && shown != font::BackgroundColor))
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << "advance " << advance;
    }
}
