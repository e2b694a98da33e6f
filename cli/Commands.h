#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmo::cli {

// Runs velmo-font with its arguments (the program name excluded) and returns the exit status:
// 0 done, 1 the work failed, 2 the command line was wrong.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace velmo::cli
