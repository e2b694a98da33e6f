// The window's hot paths, headless: a full-font load through TMainForm with its progress panel
// against filling the 64 MiB atlas once; one pixel toggle and one scroll step, each with the
// repaints it asks for rendered into the offscreen backing store, against a memcpy of as many
// pixels as the step repaints.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchFont.h"
#include "MedianRatios.h"
#include "ui/AtlasView.h"
#include "ui/TMainForm.h"

using namespace velmo;

namespace {

struct Window {
    Window() {
        form.show();
        QCoreApplication::processEvents();
        form.LoadFontFile(QString::fromStdString(font()));
        form.TextPreviewField->setText(QStringLiteral("VELMO Font Editor 1.0, all 32 ch"));
        form.NavigateToSymbol('V');
        QCoreApplication::processEvents();
    }
    std::string font() const { return files.font(); }

    BenchFont files;
    ui::TMainForm form;
};

// Made after and destroyed before the application object.
std::unique_ptr<Window> instance;

Window& window() {
    return *instance;
}

void FillAtlas(benchmark::State& state) {
    font::Bitmap32 block(font::AtlasWidth, font::AtlasHeight);
    font::Color32 color = font::BackgroundColor;
    for (auto _ : state) {
        std::fill_n(block.bits(), std::size_t(font::AtlasWidth) * font::AtlasHeight, color);
        benchmark::ClobberMemory();
        color ^= 1;
    }
}

void LoadThroughWindow(benchmark::State& state) {
    const QString path = QString::fromStdString(window().font());
    for (auto _ : state) window().form.LoadFontFile(path);
    window().form.NavigateToSymbol('V');
}

void memcpyPixels(benchmark::State& state, std::size_t pixels) {
    std::vector<font::Color32> from(pixels, font::White), to(pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * sizeof(font::Color32));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// What a toggle repaints at most: the editor, the atlas viewport and the preview strip.
void CopyTogglePixels(benchmark::State& state) {
    memcpyPixels(state, 256 * 256 + 256 * 240 + 541 * 16);
}
void CopyViewportPixels(benchmark::State& state) {
    memcpyPixels(state, 256 * 240);
}

void TogglePixel(benchmark::State& state) {
    ui::TMainForm& form = window().form;
    int i = 0;
    for (auto _ : state) {
        form.EditImageMouseDown(16 * (i % 16) + 3, 16 * ((i / 16) % 16) + 3);
        QCoreApplication::processEvents();
        ++i;
    }
}

void ScrollStep(benchmark::State& state) {
    ui::AtlasView* view = window().form.ImgView;
    int position = 0;
    for (auto _ : state) {
        position = position + 16 > ui::AtlasView::MaxScroll ? 0 : position + 16;
        view->scrollTo(position);
        QCoreApplication::processEvents();
    }
}

}  // namespace

BENCHMARK(FillAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyTogglePixels)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(TogglePixel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyViewportPixels)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    instance = std::make_unique<Window>();
    const int status = RunWithRatios(argc, argv,
                                     {{"LoadThroughWindow", "FillAtlas", 2.0},
                                      {"TogglePixel", "CopyTogglePixels", 4.0},
                                      {"ScrollStep", "CopyViewportPixels", 4.0}});
    instance.reset();
    return status;
}
