#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OutputFile.h"

namespace velmo::cli {

// Runs velmo-font with its arguments (the program name excluded) and returns the exit status:
// 0 done, 1 the work failed, 2 the command line was wrong (diff: 1 the fonts differ, 2 any
// trouble). What is printed goes to out, whose write errors fail the command.
int RunCommandLine(const std::vector<std::string>& arguments, OutputFile& out, std::ostream& err);

// The commands, each in a file of its own.
extern const Command InfoCommand;
extern const Command CopyCommand;
extern const Command ShowCommand;
extern const Command ConvertCommand;
extern const Command MergeCommand;
extern const Command DiffCommand;
extern const Command CoverageCommand;
extern const Command CompleteCommand;
extern const Command RenderCommand;
extern const Command ThumbnailCommand;

}  // namespace velmo::cli
