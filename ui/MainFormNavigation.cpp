// Choosing the symbol to edit: by a press on its glyph in the atlas view, or by typing it.

#include <QLabel>
#include <QLineEdit>

#include "AtlasView.h"
#include "TMainForm.h"
#include "font/AtlasGeometry.h"

namespace velmo::ui {

namespace {

constexpr int CodeMask = 0xFFFF;

// "65 (0041)": the decimal code and its four uppercase hexadecimal digits.
QString codeText(int code) {
    return QStringLiteral("%1 (%2)").arg(code).arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void TMainForm::setSymbolLabels(const QString& symbol, const QString& code) {
    SymbolLabel->setText(symbol);
    SymbolLabel->adjustSize();
    CodeLabel->setText(code);
    CodeLabel->adjustSize();
}

void TMainForm::NavigateToSymbol(int code) {
    code &= CodeMask;
    if (!atlas_->isLoaded(code)) return;
    setSymbolLabels(QString(QChar(char16_t(code))), codeText(code));
    CurrentSymbol = code;
    const font::PixelPosition origin = font::cellOrigin(font::SymbolCode(code));
    CellOriginX = origin.x;
    CellOriginY = origin.y;
    editorBitmap_.draw(
        0, 0,
        {CellOriginX, CellOriginY, CellOriginX + font::CellSize, CellOriginY + font::CellSize},
        atlas_->bitmap());
}

void TMainForm::ScrollToSymbol(int code) {
    code &= CodeMask;
    if (!atlas_->isLoaded(code)) return;
    ImgView->scrollTo(font::cellOrigin(font::SymbolCode(code)).y);
}

void TMainForm::ImgViewMouseDown(int x, int y) {
    // Only a press on an atlas pixel selects: not the corner beside the bars, nor anything
    // right of or below the atlas.
    const int row = y - ImgView->bitmapTop();
    if (x < 0 || x >= font::AtlasWidth || y < 0 || y >= AtlasView::ViewportHeight || row < 0 ||
        row >= font::AtlasHeight)
        return;
    NavigateToSymbol(font::codeOfCell({x / font::CellSize, row / font::CellSize}));
}

void TMainForm::SearchFieldChange() {
    const QString text = SearchField->text();
    if (text.isEmpty()) return;
    const int code = text.at(0).unicode();
    ScrollToSymbol(code);
    NavigateToSymbol(code);
    SearchField->selectAll();
}

void TMainForm::SearchFieldKeyDown() {
    SearchField->selectAll();
}

// After a load the editor shows the new atlas: the current symbol's new cell while it is
// still in the font, else no symbol at all; the preview is drawn from the new atlas too.
void TMainForm::bringEditorInLineWithAtlas() {
    if (CurrentSymbol >= 0 && atlas_->isLoaded(CurrentSymbol)) {
        NavigateToSymbol(CurrentSymbol);
    } else {
        CurrentSymbol = -1;
        CellOriginX = 0;
        CellOriginY = 0;
        setSymbolLabels(QStringLiteral("-"), QStringLiteral("-"));
        editorBitmap_.fillRect({0, 0, font::CellSize, font::CellSize}, 0x00000000);
    }
    TextPreviewFieldChange();
}

}  // namespace velmo::ui
