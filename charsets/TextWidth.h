#pragma once

namespace velmo::charsets {

// How many columns of text a code takes, as the C library's wcwidth() gives it in the C.UTF-8
// locale: 2 for CJK ideographs, kana, Hangul and fullwidth forms, 1 for other printable
// characters, 0 for combining marks and format characters, -1 for what is not printable (and
// for surrogates). Read once into a table, so that it serves every thread without a locale.
int TextWidthOf(unsigned code);

}  // namespace velmo::charsets
