#pragma once

#include <stdexcept>

namespace velmo::musiclibrary {

// A library, text or the tags module that cannot be read at all, as one line naming it:
// "PATH: REASON". What cannot be read inside a library is counted instead (NeededCharacters).
class LibraryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmo::musiclibrary
