#pragma once

// Whether the SSE2 paths are compiled: wherever the compiler offers SSE2, unless the build asks
// for the portable code alone (VELMO_NO_SSE2), so that the code other processors run is built
// and tested too.
#if defined(__SSE2__) && !defined(VELMO_NO_SSE2)
#define VELMO_USE_SSE2 1
#else
#define VELMO_USE_SSE2 0
#endif
