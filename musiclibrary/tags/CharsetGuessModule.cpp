// uchardet's judgement of the set of some bytes, in the tags module: uchardet brings the shared
// C++ runtime, as TagLib does.

#include <uchardet.h>

#include <cstring>

#include "TagReaderModule.h"

extern "C" __attribute__((visibility("default"))) void velmo_guess_charset(const char* bytes,
                                                                           size_t size,
                                                                           VelmoPut put, void* to) {
    uchardet_t detector = nullptr;
    const char* named = "";
    // Nothing of uchardet's runtime may leave the module: out of memory, it cannot tell.
    try {
        detector = uchardet_new();
        if (detector && uchardet_handle_data(detector, bytes, size) == 0) {
            uchardet_data_end(detector);
            if (const char* found = uchardet_get_charset(detector)) named = found;
        }
    } catch (...) {
        named = "";
    }
    // The detector owns the name: given before it goes.
    put(to, named, std::strlen(named));
    if (detector) uchardet_delete(detector);
}
