#pragma once

#include "formats/FontFormats.h"

namespace velmo::formats {

// The players' record files as the converters read and write them: 32-byte records, one per
// code from 0 up, every code below the count defined. (The editor loads them through font/.)
extern const FormatRow RecordsFormat;

}  // namespace velmo::formats
