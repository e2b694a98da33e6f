#!/usr/bin/env bash
# Checks what the compiler does not: that each source includes only the layers its row in
# cmake/layers.txt allows and only the libraries that row's folder may use, that no include
# climbs with .. or names an absolute path (either would step around the include path CMake
# gives each target from the same rows), and that clang-format would change no source. Names
# each include that breaks a rule (file, line, the include and the rule) and each unformatted file.
#   scripts/check.sh [ROOT]       (ROOT: the tree to check, by default this one)
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
cd "$root"
table=cmake/layers.txt

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# The rows: may[FOLDER] the layers its sources may include; library_globs[NAME] the patterns
# of a library's headers, library_may[NAME] the folders that may include them.
declare -A may=() library_globs=() library_may=()
libraries=()
[[ -f $table ]] || { echo "check: no $table in $root" >&2; exit 1; }
while IFS= read -r row; do
  row=${row%%#*}
  if [[ $row =~ ^([a-z0-9/]+):(.*)$ ]]; then
    read -ra layers <<<"${BASH_REMATCH[2]}"
    may[${BASH_REMATCH[1]}]="${layers[*]}"
  elif [[ $row =~ ^library\ +([^ ]+)\ +(.*):(.*)$ ]]; then
    libraries+=("${BASH_REMATCH[1]}")
    library_globs[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    read -ra folders <<<"${BASH_REMATCH[3]}"
    library_may[${BASH_REMATCH[1]}]="${folders[*]}"
  elif [[ $row =~ [^[:space:]] ]]; then
    fail "$table: not a row: $row"
  fi
done <"$table"

# Each layer a row names is a folder with a row of its own.
for row in "${!may[@]}"; do
  for layer in ${may[$row]}; do
    [[ -n ${may[$layer]+set} && $layer != */* ]] || fail "$table: $row: $layer is no layer with a row"
  done
done
for library in "${libraries[@]}"; do
  for folder in ${library_may[$library]}; do
    [[ -n ${may[$folder]+set} ]] || fail "$table: $library: $folder has no row"
  done
done

# A source file's row: that of the deepest folder it lies in that has one; for a test with no
# row of its own, that of the folder it mirrors. Empty when there is none.
row_of() {
  local folder=${1%/*} mirrored
  while [[ $folder == */* && -z ${may[$folder]+set} ]]; do folder=${folder%/*}; done
  if [[ -z ${may[$folder]+set} && $1 == tests/*/* ]]; then
    mirrored=${1#tests/}
    folder=${mirrored%/*}
    while [[ $folder == */* && -z ${may[$folder]+set} ]]; do folder=${folder%/*}; done
  fi
  [[ -n ${may[$folder]+set} ]] && echo "$folder"
  return 0
}

# Whether the words of $2 hold $1.
holds() { [[ " $2 " == *" $1 "* ]]; }
# The words of $1, separated by commas, or "no layer".
listed() { [[ -n $1 ]] && echo "${1// /, }" || echo "no layer"; }

# The sources of every folder a row names, found without git (a machine may not have it).
folders=()
for row in "${!may[@]}"; do
  if [[ -d ${row%%/*} ]] && ! holds "${row%%/*}" "${folders[*]}"; then folders+=("${row%%/*}"); fi
done
sources=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
for file in $sources; do
  layer=$(row_of "$file")
  if [[ -z $layer ]]; then
    fail "$file: its folder has no row in $table"
    continue
  fi
  while IFS=: read -r line text; do
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]*)[\"\>] ]]; then
      header=${BASH_REMATCH[1]}
    else
      continue # an include through a macro, such as FreeType's FT_FREETYPE_H
    fi
    if [[ $header == ..* || $header == */..* ]]; then
      fail "$file:$line: $text: climbs with ..; name the layer's folder (\"font/...\")"
    elif [[ $header == /* ]]; then
      fail "$file:$line: $text: an absolute path; name the layer's folder (\"font/...\")"
    elif [[ $text =~ \" && $header == */* ]]; then
      target=${header%%/*}
      if [[ $target == support ]]; then
        [[ $file == tests/* ]] || fail "$file:$line: $text: support/ belongs to tests/"
      elif [[ -n ${may[$target]+set} && $target != */* ]]; then
        holds "$target" "${may[$layer]}" ||
          fail "$file:$line: $text: $layer/ may include only $(listed "${may[$layer]}")"
      fi
    else
      for library in "${libraries[@]}"; do
        read -ra globs <<<"${library_globs[$library]}"
        for glob in "${globs[@]}"; do
          # shellcheck disable=SC2053
          if [[ $header == $glob ]]; then
            holds "$layer" "${library_may[$library]}" ||
              fail "$file:$line: $text: $library belongs to $(listed "${library_may[$library]}"), not $layer/"
            break 2
          fi
        done
      done
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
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
