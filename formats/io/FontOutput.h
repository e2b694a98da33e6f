#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "font/SafeSaveFile.h"

namespace velmo::formats {

// Where a written font goes: a file, through a temporary file that replaces it only when
// complete, or standard output for "-".
class FontOutput {
  public:
    explicit FontOutput(const std::string& path);

    static bool IsStandardOutput(const std::string& path) { return path == "-"; }
    const std::string& name() const { return name_; }

    // Whole 32-byte records; a file's refused write reads as the editor's save reports it.
    void writeRecords(const void* data, std::size_t bytes);
    // Bytes of any other format; a refusal carries the system's own text.
    void write(const void* data, std::size_t bytes);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // Puts a file in place; throws font::EInOutError, or FormatError for standard output.
    void commit();

  private:
    std::string name_;
    std::optional<font::SafeSaveFile> file_;
};

}  // namespace velmo::formats
