#pragma once

#include <stdexcept>

namespace velmo::systemfonts {

// What fontconfig could not do for the fonts of this machine, as one line to show the user: no
// path of ours is involved, so nothing is added to it.
class SystemFontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A pattern fontconfig cannot read, such as "Sans:weight=heavyish".
class FontPatternError : public SystemFontError {
  public:
    using SystemFontError::SystemFontError;
};

// A pattern fontconfig reads, of a family no installed font has: the machine lacks the font
// the command line names.
class NoSuchFontError : public SystemFontError {
  public:
    using SystemFontError::SystemFontError;
};

}  // namespace velmo::systemfonts
