#!/usr/bin/env bash
# Checks what the compiler does not: that each layer includes only the layers it may use and
# the libraries that are its own, and that clang-format would change no source. Names each
# include that breaks a rule (file, line, the include and the rule) and each unformatted file.
#   scripts/check.sh [ROOT]       (ROOT: the tree to check, by default this one)
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
cd "$root"

# The layers each folder may include, its own among them (ARCHITECTURE.md draws the same).
declare -A may=(
  [font]="font"
  [glyphs]="font glyphs"
  [charsets]="font glyphs charsets"
  [formats]="font glyphs charsets formats"
  [render]="font glyphs charsets formats render"
  [ui]="font ui"
  [app]="font ui"
  [cli]="font glyphs charsets formats render cli"
)
# Libraries with headers of their own, and the only layers that may include them.
declare -A library_of=(
  [Q]="Qt" [ft2build.h]="FreeType" [png.h]="libpng" [zlib.h]="zlib" [iconv.h]="iconv"
  [fontconfig/]="fontconfig" [taglib/]="TagLib"
)
declare -A library_may=(
  [Qt]="ui app" [FreeType]="formats" [libpng]="formats" [zlib]="formats" [iconv]="charsets"
  [fontconfig]="charsets cli" [TagLib]="cli"
)

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# A source file's layer: its top folder, or for a test the folder under tests/ it mirrors.
layer_of() {
  local path=$1
  [[ $path == tests/* ]] && path=${path#tests/}
  echo "${path%%/*}"
}

# The sources of every folder that holds code, found without git (a machine may not have it).
folders=()
for folder in font glyphs charsets formats render ui app cli resources tests bench; do
  [[ -d $folder ]] && folders+=("$folder")
done
sources=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
for file in $sources; do
  layer=$(layer_of "$file")
  [[ -n ${may[$layer]:-} ]] || continue
  while IFS=: read -r line text; do
    if [[ $text =~ \#include\ \"([a-z]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      [[ -n ${may[$target]:-} ]] || continue
      [[ " ${may[$layer]} " == *" $target "* ]] ||
        fail "$file:$line: $text: $layer/ may include only ${may[$layer]// /, }"
    elif [[ $text =~ \#include\ \<([^>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      library=
      for prefix in "${!library_of[@]}"; do
        if [[ $prefix == Q && $header =~ ^Q[A-Z] ]] || [[ $prefix != Q && $header == "$prefix"* ]]; then
          library=${library_of[$prefix]}
        fi
      done
      [[ -z $library || " ${library_may[$library]} " == *" $layer "* ]] ||
        fail "$file:$line: $text: $library belongs to ${library_may[$library]// /, }, not $layer/"
    fi
  done < <(grep -n '^#include' "$file" || true)
done

clang_format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $clang_format ]]; then
  fail "clang-format missing: run scripts/setup.sh"
else
  # shellcheck disable=SC2086
  while read -r file; do
    fail "$file: not as clang-format writes it (clang-format -i $file)"
  done < <("$clang_format" --dry-run --Werror $sources 2>&1 |
             sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
             sort -u)
fi

if [[ $failures -gt 0 ]]; then
  echo "check: $failures problem$([[ $failures -eq 1 ]] || echo s)" >&2
  exit 1
fi
echo "check: layers and formatting hold"
