#pragma once

// One line of progress on a terminal for work that takes a while, updated in place.

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace velmo::cli {

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A line "LABEL: DONE of TOTAL" (or "LABEL: DONE" where the total is not known) on err, shown
    // only when err is the standard error of a terminal and only once the work has run longer
    // than a second, so that quick work and redirected output see nothing of it.
    ProgressLine(std::string label, std::ostream& err);
    // The same with the clock and the terminal test given (for tests).
    ProgressLine(std::string label, std::ostream& err, bool terminal, Clock clock);
    // Clears the line if it was shown.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // How far the work is: done of total, total 0 where it is not known. Redrawn at most ten
    // times a second.
    void operator()(std::size_t done, std::size_t total);
    // What the numbers count from now on ("files found", then "files scanned").
    void relabel(std::string label);
    // Clears the line, so that a message can be printed; the next update draws it again.
    void clear();
    // Whether err is the standard error and that is a terminal.
    static bool OnTerminal(const std::ostream& err);
    // As a callback of the shape that long work reports through.
    std::function<void(std::size_t done, std::size_t total)> callback() {
        return [this](std::size_t done, std::size_t total) { (*this)(done, total); };
    }

  private:
    std::string label_;
    std::ostream& err_;
    bool terminal_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, drawn_;
    bool shown_ = false;
};

}  // namespace velmo::cli
