#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace velmo::cli {

// An output stream on a file descriptor that keeps the errno of its first failed write, so that
// a command can say why its output was lost ("No space left on device") instead of exiting as if
// all was well. After a failure the stream is bad and writes nothing more.
class OutputFile : public std::ostream {
  public:
    explicit OutputFile(int descriptor);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes what is buffered; returns the errno of the first failed write, or 0.
    int finish();

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(int descriptor);
        int error() const { return error_; }

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        bool writeOut();

        int descriptor_;
        int error_ = 0;
        std::array<char, 65536> bytes_;
    };

    Buffer buffer_;
};

}  // namespace velmo::cli
