#include "FontFile.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <vector>

#include "InOutError.h"
#include "RecordFile.h"
#include "SafeSaveFile.h"
#include "SymbolCodec.h"

namespace velmo::font {

namespace {

// Records moved per system call; 64 KiB keeps a full font to 32 reads.
constexpr int BlockRecords = 2048;
static_assert(BlockRecords % CellsPerRow == 0);

// Ends the operation an observer shows (hides the panel) however the scope is left. Only that:
// closing the file can fail, and a destructor must not throw.
class OperationEnd {
  public:
    explicit OperationEnd(FontFileObserver& observer) : observer_(observer) {}
    OperationEnd(const OperationEnd&) = delete;
    OperationEnd& operator=(const OperationEnd&) = delete;
    ~OperationEnd() { observer_.operationEnded(); }

  private:
    FontFileObserver& observer_;
};

void checkRecordCount(std::int64_t records) {
    if (records > MaxSymbolCount)
        throw EInOutError(SystemErrorBase + EFBIG,
                          "The font file holds " + std::to_string(records) +
                              " records, more than the " + std::to_string(MaxSymbolCount) +
                              " the editor can keep");
}

// Reads and decodes the records in code order; throws at the first record that cannot be read,
// after the ones before it were decoded.
void decodeRecords(RecordFile& file, const std::string& fileName, int count, SymbolAtlas& atlas,
                   FontFileObserver& observer, int& decoded) {
    std::vector<SymbolRecord> block(std::size_t(std::min(count, BlockRecords)));
    while (decoded < count) {
        const int wanted = std::min(BlockRecords, count - decoded);
        const auto result = file.read(block.data(), std::size_t(wanted) * RecordSize);
        const int got = int(result.bytes / RecordSize);
        // Whole cell rows at a time, each record's progress reported before it is decoded.
        for (int i = 0; i < got;) {
            const CellPosition cell = cellOf(SymbolCode(decoded));
            const int run = std::min(got - i, CellsPerRow - cell.column);
            for (int k = 0; k < run; ++k)
                observer.progressChanged(ProgressValue(decoded + k, count));
            if (cell.column == 0)
                DrawSymbolRow(&block[std::size_t(i)], run, atlas.bitmap(), cell.row);
            else
                for (int k = 0; k < run; ++k)
                    DrawSymbolBitmap(block[std::size_t(i + k)], atlas.bitmap(), cell.column + k,
                                     cell.row);
            i += run;
            decoded += run;
        }
        if (got < wanted) {
            if (result.error != 0) ThrowForErrno(result.error, fileName);
            throw EInOutError(ReadBeyondEndOfFile);
        }
    }
}

}  // namespace

int ProgressValue(int index, int count) {
    const std::int64_t scaled = std::int64_t(index) * 100;
    const std::int64_t quotient = scaled / count;
    const std::int64_t twiceRemainder = 2 * (scaled % count);
    if (twiceRemainder > count || (twiceRemainder == count && quotient % 2 == 1))
        return int(quotient + 1);
    return int(quotient);
}

void LoadFontFile(const std::string& fileName, SymbolAtlas& atlas, FontFileObserver* observer) {
    FontFileObserver silent;
    FontFileObserver& shown = observer ? *observer : silent;
    RecordFile file = RecordFile::OpenForReading(fileName);
    const std::int64_t records = file.size() / std::int64_t(RecordSize);
    checkRecordCount(records);
    const int count = int(records);

    const OperationEnd ending(shown);
    // Cells from decoded to count are cleared when the load fails; none until decoding starts.
    int decoded = count;
    std::exception_ptr failure;
    try {
        // Cells about to be decoded are not cleared first (that would double the cost of a
        // load), except those on screen; whatever is not decoded in the end is cleared then.
        atlas.clearCells(count, MaxSymbolCount);
        const AtlasRows visible = shown.visibleAtlasRows();
        atlas.bitmap().fillRect({0, visible.begin, AtlasWidth, visible.end}, BackgroundColor);
        decoded = 0;
        shown.operationStarted(FontOperation::Loading);
        atlas.SymbolCount = -1;
        decodeRecords(file, fileName, count, atlas, shown, decoded);
        atlas.SymbolCount = count;
        shown.loadCompleted();
    } catch (...) {
        atlas.clearCells(decoded, count);
        failure = std::current_exception();
    }
    // A failed close takes the place of any error on its way.
    if (!file.close()) throw EInOutError(CloseFailed);
    if (failure) std::rethrow_exception(failure);
}

void SaveFontFile(const std::string& fileName, const SymbolAtlas& atlas, FontFileObserver* observer,
                  SaveOptions options) {
    FontFileObserver silent;
    FontFileObserver& shown = observer ? *observer : silent;
    SafeSaveFile file(fileName);
    const int count = atlas.SymbolCount;
    const OperationEnd ending(shown);
    shown.operationStarted(FontOperation::Saving);
    std::vector<SymbolRecord> block(std::size_t(std::clamp(count, 0, BlockRecords)));
    for (int first = 0; first < count;) {
        const int size = std::min(BlockRecords, count - first);
        // Blocks start on a cell row, as BlockRecords is a multiple of 16.
        for (int i = 0; i < size; i += CellsPerRow)
            UpdateSymbolRow(&block[std::size_t(i)], std::min(CellsPerRow, size - i), atlas.bitmap(),
                            (first + i) / CellsPerRow);
        file.writeRecords(block.data(), std::size_t(size) * RecordSize);
        for (int i = 0; i < size; ++i) shown.progressChanged(ProgressValue(first + i, count));
        first += size;
    }
    file.commit(options.syncToDisk);
}

FontFileInfo InspectFontFile(const std::string& fileName) {
    RecordFile file = RecordFile::OpenForReading(fileName);
    FontFileInfo info;
    info.size = file.size();
    info.recordCount = info.size / std::int64_t(RecordSize);
    info.trailingBytes = int(info.size % std::int64_t(RecordSize));
    if (!file.close()) throw EInOutError(CloseFailed);
    return info;
}

}  // namespace velmo::font
