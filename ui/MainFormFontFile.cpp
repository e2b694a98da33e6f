// Loading and saving through the font layer, with the progress panel over the window.

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include "AppTexts.h"
#include "AtlasView.h"
#include "TMainForm.h"
#include "font/FontFile.h"

namespace velmo::ui {

// Shows InfoPanel while an operation runs. Drawing the bar for every value would cost several
// times the whole decode, so it is drawn at most once a frame, and for the last value.
class TMainForm::ProgressPanel : public font::FontFileObserver {
  public:
    static constexpr int FrameMilliseconds = 16;

    explicit ProgressPanel(TMainForm& form) : form_(form) {}

    bool started() const { return started_; }

    font::AtlasRows visibleAtlasRows() const override { return form_.ImgView->visibleRows(); }

    void operationStarted(font::FontOperation operation) override {
        started_ = true;
        form_.InfoLabel->setText(operation == font::FontOperation::Loading ? LoadingText
                                                                           : SavingText);
        form_.InfoLabel->adjustSize();
        form_.InfoPanel->show();
        form_.InfoPanel->raise();
        // One pass to paint the panel and the cleared atlas; input waits until the end, since
        // a Save handled here would encode a half-cleared atlas.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // setValue repaints at once; that is left to progressChanged.
        form_.InfoProgressBar->setUpdatesEnabled(false);
        shownValue_ = form_.InfoProgressBar->value();
        sinceFrame_.start();
    }

    void progressChanged(int percent) override {
        // Called for every record: the bar is asked only when the value moves.
        if (percent == shownValue_) return;
        shownValue_ = percent;
        form_.InfoProgressBar->setValue(percent);
        pending_ = true;
        if (sinceFrame_.elapsed() >= FrameMilliseconds) drawBar();
    }

    // The view goes to the top and shows the new font, whether or not it moved.
    void loadCompleted() override {
        form_.ImgView->scrollTo(0);
        form_.ImgView->viewport()->update();
    }

    void operationEnded() override {
        if (pending_) drawBar();
        form_.InfoProgressBar->setUpdatesEnabled(true);
        form_.InfoPanel->hide();
    }

  private:
    void drawBar() {
        QProgressBar* bar = form_.InfoProgressBar;
        bar->setUpdatesEnabled(true);
        bar->repaint();
        bar->setUpdatesEnabled(false);
        pending_ = false;
        sinceFrame_.restart();
    }

    TMainForm& form_;
    QElapsedTimer sinceFrame_;
    bool started_ = false;
    bool pending_ = false;
    int shownValue_ = -1;
};

namespace {

// Marks the window busy for as long as an operation runs, however it ends.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

}  // namespace

void TMainForm::LoadFontFile(const QString& fileName) {
    ProgressPanel panel(*this);
    try {
        BusyScope busy(busy_);
        font::LoadFontFile(QFile::encodeName(fileName).toStdString(), *atlas_, &panel);
    } catch (...) {
        // The atlas no longer holds the font that could have been saved.
        if (panel.started()) {
            Action2->setEnabled(false);
            bringEditorInLineWithAtlas();
        }
        throw;
    }
    bringEditorInLineWithAtlas();
}

void TMainForm::SaveFontFile(const QString& fileName) {
    ProgressPanel panel(*this);
    BusyScope busy(busy_);
    font::SaveFontFile(QFile::encodeName(fileName).toStdString(), *atlas_, &panel);
}

}  // namespace velmo::ui
