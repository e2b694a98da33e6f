#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace velmo::glyphs {

// A font that cannot be read or written as it is, or a text that cannot serve: why, and where
// as far as it is known. A reader gives the reason and the line; whoever opened the file adds
// its path (formats' ReadFont and WriteFont), so that every message names the file once, the
// same way: "PATH:LINE: REASON", "PATH: REASON", or the reason alone where no file is meant.
class FormatError : public std::exception {
  public:
    explicit FormatError(std::string reason) : reason_(std::move(reason)) { compose(); }
    static FormatError AtLine(std::size_t line, std::string reason) {
        FormatError error(std::move(reason));
        error.line_ = line;
        error.compose();
        return error;
    }

    // Names the file, unless a place nearer the fault named one already.
    FormatError& inFile(const std::string& path) {
        if (path_.empty()) {
            path_ = path;
            compose();
        }
        return *this;
    }

    // Marks a refusal that only says the bytes are of no format the reader knows, so that a
    // caller that took the format from the file's name can say the name promised wrongly.
    FormatError& asUnknownFormat(bool unknown = true) {
        unknownFormat_ = unknown;
        return *this;
    }
    bool unknownFormat() const { return unknownFormat_; }

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    std::optional<std::size_t> line() const { return line_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    void compose() {
        message_ = path_.empty()
                       ? reason_
                       : path_ + (line_ ? ":" + std::to_string(*line_) : "") + ": " + reason_;
    }

    std::string path_;
    std::string reason_;
    std::optional<std::size_t> line_;
    bool unknownFormat_ = false;
    std::string message_;
};

}  // namespace velmo::glyphs
