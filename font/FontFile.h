#pragma once

#include <cstdint>
#include <string>

#include "SymbolAtlas.h"

namespace velmo::font {

enum class FontOperation { Loading, Saving };

// A range of atlas pixel rows, end excluded.
struct AtlasRows {
    int begin = 0;
    int end = 0;
};

// What a window shows while a font loads or saves. Every call comes from the loading or saving
// thread, in this order: operationStarted, progressChanged once per record, loadCompleted (loads
// that read every record), operationEnded (always, however the operation ends; it runs while an
// error may be on its way and must not throw).
class FontFileObserver {
  public:
    virtual ~FontFileObserver() = default;
    // The atlas rows on screen: they are cleared before operationStarted, so that nothing shown
    // holds a glyph of the previous font.
    virtual AtlasRows visibleAtlasRows() const { return {}; }
    virtual void operationStarted(FontOperation) {}
    virtual void progressChanged(int /*percent*/) {}
    virtual void loadCompleted() {}
    virtual void operationEnded() {}
};

// The progress shown for record index of count: 100 x index / count, rounded to the nearest
// integer, a half to the even one.
int ProgressValue(int index, int count);

// Replaces the font in the atlas by the records of the named file (its length divided by 32,
// any remainder ignored). Throws EInOutError: before the atlas changes when the file cannot be
// opened, is no regular file or holds more than 65536 records; with the records before the
// failing one decoded, the rest grey and SymbolCount -1 when a read fails.
void LoadFontFile(const std::string& fileName, SymbolAtlas& atlas,
                  FontFileObserver* observer = nullptr);

struct SaveOptions {
    bool syncToDisk = true;  // flush the data to the disk before replacing the target
};

// Writes SymbolCount records encoded from the atlas as the named file, through a temporary file
// that replaces it only when complete. Throws EInOutError; the target is then as it was, except
// when only the flush of its folder failed, after the new font had replaced it.
void SaveFontFile(const std::string& fileName, const SymbolAtlas& atlas,
                  FontFileObserver* observer = nullptr, SaveOptions options = {});

struct FontFileInfo {
    std::int64_t size = 0;
    std::int64_t recordCount = 0;
    int trailingBytes = 0;  // after the last whole record; loading ignores them
};

// The record count of a font file, checked as a load checks it; throws EInOutError.
FontFileInfo InspectFontFile(const std::string& fileName);

}  // namespace velmo::font
