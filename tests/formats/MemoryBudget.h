#pragma once

// Runs a piece of work in a child process whose address space may grow only by a given budget,
// so that a reader which keeps far more than its input fails the test instead of the machine.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace velmo::testing {

// AddressSanitizer reserves terabytes of shadow memory, and its allocator maps from its own
// reserve: an address-space limit means nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryBudgetsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryBudgetsWork = false;
#else
constexpr bool MemoryBudgetsWork = true;
#endif
#else
constexpr bool MemoryBudgetsWork = true;
#endif

// "ok" when work returned true in a child limited to its current address space plus budget
// bytes; otherwise what went wrong.
inline std::string withinMemoryBudget(std::size_t budget, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + budget;
        const rlimit bound{limit, limit};
        int status = 4;
        if (pages > 0 && setrlimit(RLIMIT_AS, &bound) == 0) {
            try {
                status = work() ? 0 : 1;
            } catch (const std::bad_alloc&) {
                status = 2;
            } catch (...) {
                status = 3;
            }
        }
        _exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "waitpid failed";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
        case 0:
            return "ok";
        case 1:
            return "wrong result";
        case 2:
            return "out of memory";
        case 3:
            return "an unexpected exception";
        default:
            return "no limit could be set";
    }
}

}  // namespace velmo::testing
