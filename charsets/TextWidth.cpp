#include "charsets/TextWidth.h"

#include <locale.h>
#include <wchar.h>

#include <array>
#include <cstdint>

#include "font/SymbolRecord.h"

namespace velmo::charsets {

namespace {

using Widths = std::array<std::int8_t, font::MaxSymbolCount>;

// wcwidth() of every 16-bit code in C.UTF-8, in this thread's locale only, as the readers may
// run on threads of their own.
Widths readWidths() {
    Widths widths{};
    widths.fill(-1);
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8 == locale_t(0)) return widths;
    const locale_t before = ::uselocale(utf8);
    for (unsigned code = 0; code <= font::LastCode; ++code)
        if (code < 0xD800 || code > 0xDFFF) widths[code] = std::int8_t(::wcwidth(wchar_t(code)));
    ::uselocale(before);
    ::freelocale(utf8);
    return widths;
}

}  // namespace

int TextWidthOf(unsigned code) {
    static const Widths widths = readWidths();
    return code <= font::LastCode ? widths[code] : -1;
}

}  // namespace velmo::charsets
