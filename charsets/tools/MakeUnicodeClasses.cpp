// Writes the tables of charsets/UnicodeClasses.cpp from ICU's character database at build time,
// so that the program itself needs no ICU (its data alone maps 30 MB into every process).
// "classes": each line a range of code points that Unicode classes alike. "scripts": the table
// of the scripts' names and the one of their ranges (the Unknown of private use and unassigned
// points left out, as the reader takes it for any point of no range).

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bits of a class, as UnicodeClasses.cpp reads them.
constexpr unsigned Control = 1;        // Cc
constexpr unsigned ExpectedBlank = 2;  // White_Space, Cc, Default_Ignorable_Code_Point, U+2800
constexpr unsigned Letter = 4;         // L: Lu, Ll, Lt, Lm, Lo
// Shown other than written by one glyph a code, left to right; never an expected blank one.
constexpr unsigned RightToLeft = 8;     // Bidi_Class R or AL
constexpr unsigned Joining = 16;        // Joining_Type D, R, L or C
constexpr unsigned CombiningMark = 32;  // Mn, Mc

unsigned classOf(UChar32 point) {
    const auto type = u_charType(point);
    unsigned bits = 0;
    if (type == U_CONTROL_CHAR) bits |= Control;
    if (type == U_CONTROL_CHAR || u_hasBinaryProperty(point, UCHAR_WHITE_SPACE) ||
        u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || point == 0x2800)
        bits |= ExpectedBlank;
    if (U_GET_GC_MASK(point) & U_GC_L_MASK) bits |= Letter;
    // Unassigned points take their block's direction; they are no letter of anything.
    if ((bits & ExpectedBlank) || type == U_UNASSIGNED) return bits;
    const auto direction = u_charDirection(point);
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) bits |= RightToLeft;
    switch (u_getIntPropertyValue(point, UCHAR_JOINING_TYPE)) {
        case U_JT_DUAL_JOINING:
        case U_JT_RIGHT_JOINING:
        case U_JT_LEFT_JOINING:
        case U_JT_JOIN_CAUSING:
            bits |= Joining;
            break;
        default:
            break;
    }
    if (U_GET_GC_MASK(point) & (U_GC_MN_MASK | U_GC_MC_MASK)) bits |= CombiningMark;
    return bits;
}

// Ranges of code points alike in `of`, those alike in `none` left out.
template <class Of>
void printRanges(Of of, unsigned none) {
    UChar32 first = 0;
    unsigned value = of(0);
    for (UChar32 point = 1; point <= 0x110000; ++point) {
        const unsigned next = point <= 0x10FFFF ? of(point) : ~0u;
        if (next == value) continue;
        if (value != none)
            std::printf("{0x%X, 0x%X, %u},\n", unsigned(first), unsigned(point - 1), value);
        first = point;
        value = next;
    }
}

void printClasses() {
    printRanges(classOf, 0);
}

// The scripts numbered in the order they first occur, Unknown first (number 0); their names
// as Unicode spells them, with spaces for underscores ("Canadian Aboriginal").
void printScripts() {
    std::vector<int> numberOf(USCRIPT_CODE_LIMIT, -1);
    std::vector<UScriptCode> scripts = {USCRIPT_UNKNOWN};
    numberOf[USCRIPT_UNKNOWN] = 0;
    const auto scriptOf = [&](UChar32 point) {
        UErrorCode error = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(point, &error);
        if (U_FAILURE(error) || script < 0 || script >= USCRIPT_CODE_LIMIT)
            script = USCRIPT_UNKNOWN;
        if (numberOf[script] < 0) {
            numberOf[script] = int(scripts.size());
            scripts.push_back(script);
        }
        return unsigned(numberOf[script]);
    };
    for (UChar32 point = 0; point <= 0x10FFFF; ++point) scriptOf(point);
    std::printf("constexpr std::string_view ScriptNames[] = {\n");
    for (const UScriptCode script : scripts) {
        std::string name = uscript_getName(script);
        for (char& c : name)
            if (c == '_') c = ' ';
        std::printf("\"%s\",\n", name.c_str());
    }
    std::printf("};\nconstexpr ClassRange ScriptRanges[] = {\n");
    printRanges(scriptOf, 0);
    std::printf("};\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool scripts = argc > 1 && std::strcmp(argv[1], "scripts") == 0;
    if (argc > 1 && !scripts && std::strcmp(argv[1], "classes") != 0) {
        std::fprintf(stderr, "usage: %s [classes|scripts]\n", argv[0]);
        return 2;
    }
    std::printf("// Made by charsets/tools/MakeUnicodeClasses.cpp from ICU %s (Unicode %s).\n",
                U_ICU_VERSION, U_UNICODE_VERSION);
    if (scripts)
        printScripts();
    else
        printClasses();
    return 0;
}
