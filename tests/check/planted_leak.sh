#!/usr/bin/env bash
# scripts/check.sh holds on the tree and fails on a leak planted in a copy of part of it: an
# include of the command line from glyphs/, FreeType from render/, an unformatted line; each
# named with its file and the rule it breaks.
#   tests/check/planted_leak.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
"$source/scripts/check.sh" "$source" >/dev/null

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$source/glyphs" "$source/render" "$source/.clang-format" "$copy/"
mkdir -p "$copy/scripts"
cp "$source/scripts/check.sh" "$copy/scripts/"
"$copy/scripts/check.sh" "$copy" >/dev/null || { echo "FAIL: a clean copy does not pass"; exit 1; }

echo '#include "cli/FontArguments.h"' >>"$copy/glyphs/Compare.h"
echo '#include <ft2build.h>' >>"$copy/render/TestString.h"
printf 'int  planted ;\n' >>"$copy/glyphs/Compose.cpp"
if output=$("$copy/scripts/check.sh" "$copy" 2>&1); then
  echo "FAIL: the planted leaks passed"
  exit 1
fi
status=0
for expected in \
  'glyphs/Compare.h:[0-9]*: #include "cli/FontArguments.h": glyphs/ may include only font, glyphs' \
  'render/TestString.h:[0-9]*: #include <ft2build.h>: FreeType belongs to formats, not render/' \
  'glyphs/Compose.cpp: not as clang-format writes it' \
  'check: 3 problems'; do
  grep -q "^$expected" <<<"$output" || { echo "FAIL: no line '$expected' in:"; echo "$output"; status=1; }
done
exit $status
