#pragma once

// Numbers stored least significant byte first, as DOS and PSF headers keep them. The caller
// has checked that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmo::formats {

inline std::uint16_t Uint16At(std::string_view bytes, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) |
                         static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline std::uint32_t Uint32At(std::string_view bytes, std::size_t at) {
    return Uint16At(bytes, at) | std::uint32_t(Uint16At(bytes, at + 2)) << 16;
}

}  // namespace velmo::formats
