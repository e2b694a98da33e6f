/*
 * Buffers an ostream's output in a 64 KiB array and writes it to a file descriptor with
 * font::WriteAll when the buffer fills or the stream is flushed, keeping the first error so finish
 * can report it.
 */
#include "OutputFile.h"

#include <unistd.h>

#include <cerrno>

#include "font/WriteAll.h"

namespace velmo::cli {

OutputFile::Buffer::Buffer(int descriptor) : descriptor_(descriptor) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

// Once error_ is set, later calls write nothing but still empty the buffer. Output after a failure
// is therefore dropped, and every further call returns false.
bool OutputFile::Buffer::writeOut() {
    if (error_ == 0) {
        const font::Written written =
            font::WriteAll(descriptor_, pbase(), std::size_t(pptr() - pbase()));
        // A descriptor that takes nothing, and says no more, fails as EIO.
        if (!written.all) error_ = written.error ? written.error : EIO;
    }
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0;
}

// Called when the buffer is full. The buffer is written out first, then c goes into the emptied
// buffer; an EOF c only writes out. A failed write returns EOF, which makes the stream bad.
OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
    if (!writeOut()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputFile::Buffer::sync() {
    return writeOut() ? 0 : -1;
}

// buffer_ is not yet built when the std::ostream base is constructed, so the base gets no buffer
// and rdbuf attaches buffer_ afterwards.
OutputFile::OutputFile(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
    rdbuf(&buffer_);
}

// flush reaches sync, which writes the last partly filled buffer before the error is read.
int OutputFile::finish() {
    flush();
    return buffer_.error();
}

}  // namespace velmo::cli
