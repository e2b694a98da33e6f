#include "charsets/UnicodeClasses.h"

#include <unicode/uchar.h>

namespace velmo::charsets {

bool IsControl(char32_t point) {
    return u_charType(UChar32(point)) == U_CONTROL_CHAR;
}

bool IsBlankByNature(char32_t point) {
    const auto type = u_charType(UChar32(point));
    return type == U_SPACE_SEPARATOR || type == U_FORMAT_CHAR;
}

}  // namespace velmo::charsets
