#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TestFiles.h"

extern char** environ;

namespace velmo::testing {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the most resident memory the process held
};

// Runs a program with its arguments, capturing its output, exit status and peak resident
// memory. Standard output goes to stdoutPath when one is given (such as /dev/full). With a limit
// to the size of the files it writes, as "ulimit -f" sets one, and SIGXFSZ at its default, so
// that only the program itself can keep the limit from killing it.
inline Outcome runProgram(const std::vector<std::string>& all, const std::string& stdoutPath = "",
                          rlim_t fileSizeLimit = RLIM_INFINITY) {
    TempDir capture;
    const std::string outPath = stdoutPath.empty() ? capture.file("out") : stdoutPath;
    const std::string errPath = capture.file("err");
    std::vector<std::string> words = all;
    std::vector<char*> argv;
    for (auto& a : words) argv.push_back(a.data());
    argv.push_back(nullptr);
    Outcome run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit fileSize{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    if (pid > 0) {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peakKilobytes = usage.ru_maxrss;
    }
    if (stdoutPath.empty()) run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

}  // namespace velmo::testing
