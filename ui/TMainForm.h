#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "font/Bitmap32.h"
#include "font/SymbolAtlas.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QRadioButton;
class QToolBar;

namespace velmo::ui {

class AtlasView;
class BitmapView;
class GlyphEditorView;

// The editor's one window. It owns every control and all the data: the atlas with the loaded
// font, the editor's 16 x 16 copy of the current glyph with its grid overlay, and the preview
// strip. Handlers keep the names their controls and events give them; each command handler ends
// in the error box when it fails, so no exception leaves an event handler.
class TMainForm : public QWidget {
    Q_OBJECT
  public:
    // Creates every control, then runs FormCreate; throws std::bad_alloc when the atlas cannot
    // be had.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Font files (throw font::EInOutError).
    void LoadFontFile(const QString& fileName);
    void SaveFontFile(const QString& fileName);

    // Navigation.
    void NavigateToSymbol(int code);
    void ScrollToSymbol(int code);
    void ImgViewMouseDown(int x, int y);
    void SearchFieldChange();
    void SearchFieldKeyDown();

    // The glyph editor.
    void EditImageMouseDown(int x, int y);

    // The test-string preview.
    void RenderText(const QString& text, font::Bitmap32& bitmap, int advance) const;
    void TextPreviewFieldChange();

    // Commands.
    void Action1Execute();  // Load
    void Action2Execute();  // Save
    void Action3Execute();  // About
    void Action4Execute();  // Exit
    void Action5Execute();  // Help
    void Image1Click();     // the maker's web site

    const font::SymbolAtlas& atlas() const { return *atlas_; }
    int SymbolCount() const { return atlas_->SymbolCount; }
    const font::Bitmap32& editorBitmap() const { return editorBitmap_; }
    const font::Bitmap32& gridOverlay() const { return gridOverlay_; }
    const font::Bitmap32& previewBitmap() const { return previewBitmap_; }

    // The two file dialogs, made when first needed and kept for the window's life.
    QFileDialog* openDialog();
    QFileDialog* saveDialog();

    int CurrentSymbol = -1;
    int CellOriginX = 0;
    int CellOriginY = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class ProgressPanel;

    void createControls();
    void createBars();
    void FormCreate();
    void FormShow();
    void setUpGridOverlay();
    void bringEditorInLineWithAtlas();
    void setSymbolLabels(const QString& symbol, const QString& code);
    // Runs a handler; an error it raises ends in the error box.
    void runHandler(const std::function<void()>& handler);
    void showCaptionFor(const QString& path);

    std::unique_ptr<font::SymbolAtlas> atlas_;
    font::Bitmap32 editorBitmap_;
    font::Bitmap32 gridOverlay_;
    font::Bitmap32 previewBitmap_;

    QString openFileName_;
    QString openFilter_;
    QString saveFileName_;
    QString saveFolder_;
    QString saveFilter_;
    bool busy_ = false;
    bool closePending_ = false;
    bool shown_ = false;

  public:
    // The controls, by the names tests and handlers use.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* CodeLabel = nullptr;
    QLabel* SymbolLabel = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Image1 = nullptr;
    AtlasView* ImgView = nullptr;
    QLineEdit* TextPreviewField = nullptr;
    BitmapView* TextPreviewImage = nullptr;
    QRadioButton* Width8RadioButton = nullptr;
    QRadioButton* Width16RadioButton = nullptr;
    GlyphEditorView* EditImage = nullptr;
    QLineEdit* SearchField = nullptr;
    QFrame* InfoPanel = nullptr;
    QLabel* InfoLabel = nullptr;
    QProgressBar* InfoProgressBar = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    QToolBar* ActionToolBar1 = nullptr;
    QAction* Action1 = nullptr;
    QAction* Action2 = nullptr;
    QAction* Action3 = nullptr;
    QAction* Action4 = nullptr;
    QAction* Action5 = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;
};

}  // namespace velmo::ui
