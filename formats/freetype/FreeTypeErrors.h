#pragma once

#include <string>

namespace velmo::formats {

// FreeType's own text for one of its error codes ("invalid stream operation"), which its
// library here is built without.
std::string FreeTypeErrorText(int error);

}  // namespace velmo::formats
