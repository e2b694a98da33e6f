// The glyph editor: each press toggles one pixel, in the editor's copy and in the atlas.

#include "AtlasView.h"
#include "BitmapViews.h"
#include "TMainForm.h"

namespace velmo::ui {

void TMainForm::EditImageMouseDown(int x, int y) {
    if (CurrentSymbol == -1) return;
    // A press outside the 256 x 256 pixels (while the control holds the mouse) changes nothing.
    if (x < 0 || y < 0 || x >= 16 * GlyphEditorView::Zoom || y >= 16 * GlyphEditorView::Zoom)
        return;
    const int px = x / GlyphEditorView::Zoom;
    const int py = y / GlyphEditorView::Zoom;
    const font::Color32 old = editorBitmap_.getPixelS(px, py);
    const font::Color32 now = old == font::White ? font::BitColors[0] : font::BitColors[1];
    editorBitmap_.setPixelT(px, py, now);
    atlas_->bitmap().setPixelT(CellOriginX + px, CellOriginY + py, now);
    EditImage->glyphPixelChanged(px, py);
    ImgView->updateAtlasRect(CellOriginX + px, CellOriginY + py, 1, 1);
    TextPreviewFieldChange();
}

}  // namespace velmo::ui
