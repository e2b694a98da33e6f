// The test string set in the font being edited, 8 or 16 pixels per character.

#include <QLineEdit>
#include <QRadioButton>

#include "TMainForm.h"

namespace velmo::ui {

void TMainForm::RenderText(const QString& text, font::Bitmap32& bitmap, int advance) const {
    bitmap.clear(font::Black);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const font::PixelPosition cell = font::cellOrigin(font::SymbolCode(text.at(i).unicode()));
        bitmap.draw(advance * int(i), 0,
                    {cell.x, cell.y, cell.x + font::CellSize, cell.y + font::CellSize},
                    atlas_->bitmap());
    }
}

void TMainForm::TextPreviewFieldChange() {
    const int advance = Width16RadioButton->isChecked() ? 16 : 8;
    RenderText(TextPreviewField->text(), previewBitmap_, advance);
}

}  // namespace velmo::ui
