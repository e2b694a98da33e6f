#pragma once

// Work shared out in chunks between the reading thread and a few helpers, for rendering and
// fitting alike: what a chunk holds and what it writes is the work's, so that the result is the
// same however the threads share the chunks.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace velmo::formats::freetype {

// The chunks of `items` items, `size` at a time, each handed out once, the next not yet taken:
// a thread that starts late, or whose items cost more, takes fewer, so that no thread waits
// long for another at the end. Once stopped, none is handed out.
class Chunks {
  public:
    struct Chunk {
        std::size_t index, from, to;  // the chunk's place among the chunks, its items
    };
    Chunks(std::size_t items, std::size_t size) : items_(items), size_(size) {}
    Chunks(const Chunks&) = delete;
    Chunks& operator=(const Chunks&) = delete;

    std::size_t count() const { return (items_ + size_ - 1) / size_; }
    // Any thread: takes the next chunk; false where none is left.
    bool next(Chunk& chunk) {
        if (stopped_.load(std::memory_order_relaxed)) return false;
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= count()) return false;
        chunk = {index, index * size_, std::min(items_, (index + 1) * size_)};
        return true;
    }
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

  private:
    std::size_t items_, size_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
};

// Runs work(thread, chunks) on the calling thread (thread 0) and on up to `helpers` threads
// more (1 to helpers), each taking chunks until none is left; where a helper cannot start (no
// room for its stack), those started take its share. Every thread is joined before it returns.
// What stopped a thread stops the handing out of chunks, and is rethrown once all are joined:
// the calling thread's first, then the helpers' in order.
template <class Work>
void RunInChunks(Chunks& chunks, std::size_t helpers, const Work& work) {
    std::vector<std::exception_ptr> thrown(helpers + 1);
    const auto run = [&](std::size_t thread) {
        try {
            work(thread, chunks);
        } catch (...) {
            thrown[thread] = std::current_exception();
            chunks.stop();
        }
    };
    {
        struct Joined {
            std::vector<std::thread> threads;
            ~Joined() {
                for (std::thread& thread : threads) thread.join();
            }
        } joined;
        joined.threads.reserve(helpers);
        for (std::size_t thread = 1; thread <= helpers; ++thread) try {
                joined.threads.emplace_back(run, thread);
            } catch (const std::system_error&) {
                break;
            }
        run(0);
    }
    for (const std::exception_ptr& failure : thrown)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace velmo::formats::freetype
