// A full font (65536 records) loaded and saved through the font layer, against the floor of
// filling the 64 MiB atlas once. Every side works on memory that is already touched, and the
// files sit in the page cache; the flush to disk of a save is timed on its own.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchFont.h"
#include "MedianRatios.h"
#include "font/FontFile.h"

using namespace velmo::font;

namespace {

struct Fixture {
    std::string font() const { return files.font(); }
    std::string copy() const { return files.file("COPY.FOT"); }

    BenchFont files;
    std::unique_ptr<SymbolAtlas> atlas = std::make_unique<SymbolAtlas>();
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void FillAtlas(benchmark::State& state) {
    Bitmap32& bitmap = fixture().atlas->bitmap();
    Color32 color = BackgroundColor;
    for (auto _ : state) {
        std::fill_n(bitmap.bits(), std::size_t(AtlasWidth) * AtlasHeight, color);
        benchmark::ClobberMemory();
        color ^= 1;
    }
}

void LoadFullFont(benchmark::State& state) {
    for (auto _ : state) {
        LoadFontFile(fixture().font(), *fixture().atlas);
        benchmark::ClobberMemory();
    }
}

void SaveFullFont(benchmark::State& state) {
    LoadFontFile(fixture().font(), *fixture().atlas);
    for (auto _ : state) SaveFontFile(fixture().copy(), *fixture().atlas, nullptr, {false});
}

// What the flush adds to a save: fsync of a freshly written 2 MiB font.
void FsyncSavedFont(benchmark::State& state) {
    LoadFontFile(fixture().font(), *fixture().atlas);
    for (auto _ : state) {
        state.PauseTiming();
        SaveFontFile(fixture().copy(), *fixture().atlas, nullptr, {false});
        const int fd = ::open(fixture().copy().c_str(), O_RDWR);
        state.ResumeTiming();
        ::fsync(fd);
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(FillAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFullFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveFullFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FsyncSavedFont)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv,
                         {{"LoadFullFont", "FillAtlas", 1.5}, {"SaveFullFont", "FillAtlas", 1.2}});
}
