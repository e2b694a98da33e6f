#pragma once

#include <string>
#include <vector>

#include "support/Process.h"

namespace velmo::testing {

// Runs the built velmo-font as a user would.
inline Outcome velmoFont(const std::vector<std::string>& arguments,
                         const std::string& stdoutPath = "") {
    std::vector<std::string> all = {VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all, stdoutPath);
}

// The same under a limit to the size of the files it writes.
inline Outcome velmoFont(const std::vector<std::string>& arguments, rlim_t fileSizeLimit) {
    std::vector<std::string> all = {VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all, "", fileSizeLimit);
}

// Runs velmo-font, killed (status 137) should it still run after that many seconds: for the
// inputs that once made it wait for ever.
inline Outcome velmoFontKilledAfter(int seconds, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/usr/bin/timeout", "-s", "KILL", std::to_string(seconds),
                                    VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all);
}

// Runs velmo-font in a shell whose address space is limited to kilobytes (ulimit -v).
inline Outcome velmoFontWithin(long kilobytes, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/bin/sh", "-c",
                                    "ulimit -v " + std::to_string(kilobytes) + "; exec \"$@\"",
                                    "sh", VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all);
}

}  // namespace velmo::testing
