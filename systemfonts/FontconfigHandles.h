#pragma once

// fontconfig's objects, each destroyed by its own function, held as unique_ptrs.

#include <fontconfig/fontconfig.h>

#include <memory>

namespace velmo::systemfonts {

struct ConfigDone {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct CharSetDone {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct FontSetDone {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct PatternDone {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct StrSetDone {
    void operator()(FcStrSet* set) const { FcStrSetDestroy(set); }
};
struct StrListDone {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

using Config = std::unique_ptr<FcConfig, ConfigDone>;
using CharSet = std::unique_ptr<FcCharSet, CharSetDone>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDone>;
using Pattern = std::unique_ptr<FcPattern, PatternDone>;
using StrSet = std::unique_ptr<FcStrSet, StrSetDone>;
using StrList = std::unique_ptr<FcStrList, StrListDone>;

}  // namespace velmo::systemfonts
