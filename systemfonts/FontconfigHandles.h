#pragma once

// fontconfig's objects, each destroyed by its own function, held as unique_ptrs.

#include <fontconfig/fontconfig.h>

#include <memory>

namespace velmo::systemfonts {

// Calls the function that destroys the object.
template <auto Destroy>
struct DestroyedBy {
    template <class Object>
    void operator()(Object* object) const {
        Destroy(object);
    }
};

using Config = std::unique_ptr<FcConfig, DestroyedBy<FcConfigDestroy>>;
using CharSet = std::unique_ptr<FcCharSet, DestroyedBy<FcCharSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, DestroyedBy<FcFontSetDestroy>>;
using Pattern = std::unique_ptr<FcPattern, DestroyedBy<FcPatternDestroy>>;
using StrSet = std::unique_ptr<FcStrSet, DestroyedBy<FcStrSetDestroy>>;
using StrList = std::unique_ptr<FcStrList, DestroyedBy<FcStrListDone>>;

}  // namespace velmo::systemfonts
