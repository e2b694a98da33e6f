#pragma once

// The module that compresses a TrueType font as WOFF2 through Google's library, loaded by
// velmo-font only when it writes one: that library brings the shared C++ runtime, whose loading
// would slow every other command's start. Its interface is C, so that nothing of either C++
// runtime crosses it.

#include <stddef.h>

extern "C" {

// Receives the compressed font.
typedef void (*VelmoPutBytes)(void* to, const unsigned char* bytes, size_t size);
// Compresses the TrueType font at the Brotli quality given (0 to 11), giving the WOFF2 file to
// put. Returns non-zero when done; zero where the library refused the font or ran out of memory.
typedef int (*VelmoCompressWoff2)(const unsigned char* truetype, size_t size, int quality,
                                  VelmoPutBytes put, void* to);
}
