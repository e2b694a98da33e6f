#!/usr/bin/env bash
# scripts/check.sh holds on the tree and fails on leaks planted in a copy of part of it, each
# named with its file and the rule it breaks: an include of a layer the wrong way (from a layer,
# its tests, tests/support and bench/; glyphs/ in charsets/, which is below it), one that
# climbs with .., one by absolute path, a library outside its folders (Qt in either spelling,
# fontconfig or TagLib in cli/), a source of a folder with no row, an unformatted line. The copy has its own cmake/layers.txt, so a row changed there is what the check obeys.
#   tests/check/planted_leak.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
"$source/scripts/check.sh" "$source" >/dev/null

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts" "$copy/cmake" "$copy/tests"
cp -r "$source/charsets" "$source/glyphs" "$source/render" "$source/cli" "$source/app" "$source/bench" \
  "$source/.clang-format" "$copy/"
cp -r "$source/tests/glyphs" "$source/tests/support" "$copy/tests/"
cp "$source/scripts/check.sh" "$copy/scripts/"
cp "$source/cmake/layers.txt" "$copy/cmake/"
"$copy/scripts/check.sh" "$copy" >/dev/null || { echo "FAIL: a clean copy does not pass"; exit 1; }

# FILE|LINE PLANTED|THE RULE THE REFUSAL BEGINS WITH, AFTER "FILE:LINE: LINE PLANTED: "
planted=(
  'glyphs/Compare.h|#include "cli/FontArguments.h"|glyphs/ may include only font, charsets, glyphs'
  'glyphs/Compare.cpp|#include "../cli/NeededCharacters.h"|climbs with ..'
  'glyphs/Compose.h|#include "glyphs/../cli/Messages.h"|climbs with ..'
  'glyphs/CellPlacer.h|#include "/usr/include/stdio.h"|an absolute path'
  'glyphs/GlyphTable.h|#include <QtCore/QString>|Qt belongs to ui, resources, tests/integration, bench, not glyphs/'
  'app/main.cpp|#include <QWidget>|Qt belongs to ui, resources, tests/integration, bench, not app/'
  'render/TestString.h|#include <ft2build.h>|FreeType belongs to formats, bench, not render/'
  'tests/glyphs/CompareTest.cpp|#include "formats/Bdf.h"|glyphs/ may include only font, charsets, glyphs'
  'charsets/Charsets.h|#include "glyphs/GlyphTable.h"|charsets/ may include only font, charsets'
  'cli/Messages.cpp|#include <fontconfig/fontconfig.h>|fontconfig belongs to systemfonts, not cli/'
  'cli/commands/InfoCommand.cpp|#include <taglib/fileref.h>|TagLib belongs to musiclibrary/tags, bench, not cli/'
  'tests/support/Refusal.h|#include "cli/Messages.h"|tests/support/ may include only font, glyphs'
  'bench/BenchFont.h|#include "render/TestString.h"|bench/ may include only font, ui'
  'render/GlyphText.cpp|#include "support/TestFiles.h"|support/ belongs to tests/'
)
for case in "${planted[@]}"; do
  IFS='|' read -r file text _ <<<"$case"
  echo "$text" >>"$copy/$file"
done
mkdir "$copy/tests/nowhere"
touch "$copy/tests/nowhere/Stray.cpp"
printf 'int  planted ;\n' >>"$copy/render/GlyphText.h"

if output=$("$copy/scripts/check.sh" "$copy" 2>&1); then
  echo "FAIL: the planted leaks passed"
  exit 1
fi
expected=()
for case in "${planted[@]}"; do
  IFS='|' read -r file text rule <<<"$case"
  expected+=("$file:$(wc -l <"$copy/$file"): $text: $rule")
done
expected+=("tests/nowhere/Stray.cpp: its folder has no row in cmake/layers.txt"
           "render/GlyphText.h: not as clang-format writes it"
           "check: $((${#planted[@]} + 2)) problems")
# Whether a line of the output begins with $1.
named() {
  local out
  while IFS= read -r out; do [[ $out == "$1"* ]] && return 0; done <<<"$output"
  return 1
}
status=0
for line in "${expected[@]}"; do
  named "$line" || { echo "FAIL: no line beginning '$line'"; status=1; }
done
[[ $status -eq 0 ]] || { echo "in:"; echo "$output"; }

# The rows are read from the table: once glyphs may include cli, that include passes.
sed -i 's|^glyphs: font charsets glyphs$|glyphs: font charsets glyphs cli|' "$copy/cmake/layers.txt"
output=$("$copy/scripts/check.sh" "$copy" 2>&1) || true
if grep -q '^glyphs/Compare.h:.*"cli/FontArguments.h"' <<<"$output"; then
  echo "FAIL: a row widened in cmake/layers.txt still refuses what it allows:"
  echo "$output"
  status=1
fi
exit $status
