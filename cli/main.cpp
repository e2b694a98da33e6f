#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    velmo::cli::OutputFile out(STDOUT_FILENO);
    return velmo::cli::RunCommandLine(arguments, out, std::cerr);
}
