#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    // A file-size limit then fails the write like a full disk, and the temporary file goes.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    velmo::cli::OutputFile out(STDOUT_FILENO);
    return velmo::cli::RunCommandLine(arguments, out, std::cerr);
}
