#pragma once

// The bytes of an OpenType table: numbers most significant byte first, as sfnt keeps them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "font/FreshPages.h"

namespace velmo::formats::sfnt {

// A table's bytes: those of a whole font's strike or outlines in fresh pages.
using TableBytes = std::vector<std::uint8_t, font::FreshPageAllocator<std::uint8_t>>;

class BigEndian {
  public:
    void u8(unsigned value) { bytes_.push_back(std::uint8_t(value)); }
    void u16(unsigned value) {
        u8(value >> 8);
        u8(value);
    }
    void i16(int value) { u16(unsigned(value) & 0xFFFFu); }
    void u32(std::uint32_t value) {
        u16(value >> 16);
        u16(value & 0xFFFFu);
    }
    void i8(int value) { u8(unsigned(value) & 0xFFu); }
    void tag(std::string_view four) {
        for (const char c : four) u8(std::uint8_t(c));
    }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void append(const TableBytes& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    // Overwrites a 16- or 32-bit number written earlier, at its offset.
    void put16(std::size_t at, unsigned value) {
        bytes_[at] = std::uint8_t(value >> 8);
        bytes_[at + 1] = std::uint8_t(value);
    }
    void put32(std::size_t at, std::uint32_t value) {
        put16(at, value >> 16);
        put16(at + 2, value & 0xFFFFu);
    }
    void reserve(std::size_t count) { bytes_.reserve(count); }
    // Room for `count` bytes more, zero until written through the pointer.
    std::uint8_t* extend(std::size_t count) {
        bytes_.resize(bytes_.size() + count);
        return bytes_.data() + bytes_.size() - count;
    }
    std::size_t size() const { return bytes_.size(); }
    const TableBytes& bytes() const { return bytes_; }
    TableBytes take() { return std::move(bytes_); }

  private:
    TableBytes bytes_;
};

}  // namespace velmo::formats::sfnt
