#!/usr/bin/env bash
# Reading PCF and FON fonts through FreeType against reading the same glyphs as Unifont hex, as
# whole processes taken in turn, medians of RUNS (target: at most 2). The hex of each font is
# made by velmo-font convert itself at the start and compressed as the font is, so that both
# sides inflate alike (or neither); both outputs must be the same record file.
#  - Terminus 16 (ter-u16n_unicode.pcf.gz, gzipped; a small glyph set);
#  - a FON of fonts-wine (sseriff.fon, plain; 224 glyphs);
#  - large PCFs, where reading outweighs starting the process: taipei16.pcf.gz (13503 glyphs)
#    and Unifont's whole 16-bit range built with hex2bdf and bdftopcf (plain).
# With a build of the benchmarks, the floor of FreeType alone on the largest of them, as hex.
#   bench/read_pcf_fon.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
source "$(dirname "$0")/timing.sh"
for tool in hex2bdf bdftopcf; do
  command -v $tool >/dev/null || { echo "$tool missing: run scripts/setup.sh" >&2; exit 1; }
done
# In memory where there is such a folder: the flush of each save to disk would otherwise weigh
# more than reading a small font.
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT

terminus=/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz
fon=/usr/share/wine/fonts/sseriff.fon
taipei=/usr/share/fonts/X11/misc/taipei16.pcf.gz
for font in "$terminus" "$fon" "$taipei" /usr/share/unifont/unifont.hex; do
  [[ -f $font ]] || { echo "$font missing: run scripts/setup.sh" >&2; exit 1; }
done
cp "$terminus" "$work/terminus.pcf.gz"
cp "$fon" "$work/sseriff.fon"
cp "$taipei" "$work/taipei16.pcf.gz"
hex2bdf /usr/share/unifont/unifont.hex > "$work/unifont.bdf"
bdftopcf -o "$work/unifont.pcf" "$work/unifont.bdf"

# NAME: FONT as hex (NAME.hex, gzipped as NAME.hex.gz when FONT is).
as_hex() {
  local name=$1 font=$2
  "$velmo" convert "$font" "$work/$name.hex" 2>/dev/null
  if [[ $font == *.gz ]]; then gzip -9 -n "$work/$name.hex"; fi
}
as_hex terminus "$work/terminus.pcf.gz"
as_hex sseriff "$work/sseriff.fon"
as_hex taipei16 "$work/taipei16.pcf.gz"
as_hex unifont "$work/unifont.pcf"

compare() {  # NAME FONT HEX: median(convert FONT) / median(convert HEX)
  local name=$1 font=$2 hex=$3
  font_side() { "$velmo" convert "$font" "$work/A.fot" 2>/dev/null; }
  hex_side() { "$velmo" convert "$hex" "$work/B.fot" 2>/dev/null; }
  local am bm
  read -r am bm < <(paired_medians "$runs" font_side hex_side)
  cmp -s "$work/A.fot" "$work/B.fot" || { echo "$name: the font and its hex differ" >&2; exit 1; }
  awk -v n="$name" -v a="$am" -v b="$bm" -v r="$runs" 'BEGIN {
    printf "%s, median of %d runs: %.2f ms against %.2f ms as hex: ratio %.2f (target <= 2)\n", n, r, a / 1000, b / 1000, a / b }'
}

compare "ter-u16n_unicode.pcf.gz" "$work/terminus.pcf.gz" "$work/terminus.hex.gz"
compare "sseriff.fon" "$work/sseriff.fon" "$work/sseriff.hex"
compare "taipei16.pcf.gz" "$work/taipei16.pcf.gz" "$work/taipei16.hex.gz"
compare "unifont.pcf (from hex2bdf, bdftopcf)" "$work/unifont.pcf" "$work/unifont.hex"

# What FreeType alone costs on the largest font: loading every glyph on two threads, one face
# each, writing nothing (bench/FreeTypeFloor.cpp), against the same hex; no reader built on
# FreeType can go below this.
if [[ -x $build/bench/freetype_floor ]]; then
  floor_side() { "$build/bench/freetype_floor" "$work/unifont.pcf" 2 >/dev/null; }
  hex_side() { "$velmo" convert "$work/unifont.hex" "$work/B.fot" 2>/dev/null; }
  read -r fm hm < <(paired_medians "$runs" floor_side hex_side)
  awk -v a="$fm" -v b="$hm" -v r="$runs" 'BEGIN {
    printf "unifont.pcf, FreeType alone, median of %d runs: %.2f ms against %.2f ms as hex: ratio %.2f\n", r, a / 1000, b / 1000, a / b }'
fi
