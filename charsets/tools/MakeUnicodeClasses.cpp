// Writes the table of charsets/UnicodeClasses.cpp from ICU's character database at build time,
// so that the program itself needs no ICU (its data alone maps 30 MB into every process).
// Each line is a range of code points that Unicode classes alike.

#include <unicode/uchar.h>

#include <cstdio>

namespace {

// The bits of a class, as UnicodeClasses.cpp reads them.
constexpr unsigned Control = 1;        // Cc
constexpr unsigned ExpectedBlank = 2;  // White_Space, Cc, Default_Ignorable_Code_Point, U+2800
constexpr unsigned Letter = 4;         // L: Lu, Ll, Lt, Lm, Lo

unsigned classOf(UChar32 point) {
    const auto type = u_charType(point);
    unsigned bits = 0;
    if (type == U_CONTROL_CHAR) bits |= Control;
    if (type == U_CONTROL_CHAR || u_hasBinaryProperty(point, UCHAR_WHITE_SPACE) ||
        u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || point == 0x2800)
        bits |= ExpectedBlank;
    if (U_GET_GC_MASK(point) & U_GC_L_MASK) bits |= Letter;
    return bits;
}

}  // namespace

int main() {
    std::printf("// Made by charsets/tools/MakeUnicodeClasses.cpp from ICU %s (Unicode %s).\n",
                U_ICU_VERSION, U_UNICODE_VERSION);
    UChar32 first = 0;
    unsigned bits = classOf(0);
    for (UChar32 point = 1; point <= 0x110000; ++point) {
        const unsigned next = point <= 0x10FFFF ? classOf(point) : ~0u;
        if (next == bits) continue;
        if (bits) std::printf("{0x%X, 0x%X, %u},\n", unsigned(first), unsigned(point - 1), bits);
        first = point;
        bits = next;
    }
    return 0;
}
