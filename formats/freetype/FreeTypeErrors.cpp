/*
 * Gives FreeType's message for an error code, else a numbered text.
 */
#include "formats/freetype/FreeTypeErrors.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace velmo::formats {

std::string FreeTypeErrorText(int error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "FreeType error " + std::to_string(error);
}

}  // namespace velmo::formats
