/*
 * Draws a counter on one line of a terminal's standard error, rewriting it in place with a
 * carriage return and an erase-line escape, and wipes it before messages and on destruction. Time
 * comes from a callable clock, so tests can drive it.
 */
#include "ProgressLine.h"

#include <unistd.h>

#include <iostream>

namespace velmo::cli {

namespace {

using namespace std::chrono_literals;

// Work shorter than this says nothing of its progress.
constexpr auto QuietStart = 1s;
constexpr auto RedrawEvery = 100ms;
// Back to the start of the line, and the line cleared.
constexpr const char* ClearLine = "\r\x1b[K";

}  // namespace

// Delegates with the real steady clock and the real terminal test.
ProgressLine::ProgressLine(std::string label, std::ostream& err)
    : ProgressLine(std::move(label), err, OnTerminal(err),
                   [] { return std::chrono::steady_clock::now(); }) {}

bool ProgressLine::OnTerminal(const std::ostream& err) {
    // Only the actual std::cerr can count: any other stream is never a terminal, even when
    // descriptor 2 is one.
    return &err == &std::cerr && ::isatty(STDERR_FILENO);
}

ProgressLine::ProgressLine(std::string label, std::ostream& err, bool terminal, Clock clock)
    : label_(std::move(label)), err_(err), terminal_(terminal), clock_(std::move(clock)) {
    // start_ is read only when terminal_ is true, so it is set only then.
    if (terminal_) start_ = clock_();
}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::operator()(std::size_t done, std::size_t total) {
    if (!terminal_) return;
    const auto now = clock_();
    // With start_ at 0 s, a call at 0.5 s draws nothing, the call at 1.0 s draws first, one at
    // 1.05 s is skipped and one at 1.1 s redraws.
    if (now - start_ < QuietStart || (shown_ && now - drawn_ < RedrawEvery)) return;
    drawn_ = now;
    shown_ = true;
    err_ << ClearLine << label_ << ": " << done;
    if (total) err_ << " of " << total;
    err_.flush();
}

void ProgressLine::relabel(std::string label) {
    label_ = std::move(label);
}

void ProgressLine::clear() {
    if (!shown_) return;
    shown_ = false;
    // The escape returns to the line start and erases it, so the next output begins on a blank
    // line.
    err_ << ClearLine;
    err_.flush();
}

}  // namespace velmo::cli
