#!/usr/bin/env bash
# What mapping a legacy character set to Unicode adds to a conversion, as whole processes taken
# in turn, medians of RUNS (target: at most 1.1): a font through its character set against the
# same font whose properties name Unicode instead, so that both read the same glyphs and only
# the mapping differs:
#  - xfonts-intl-japanese's j90-16 (JIS X 0208, 6,879 glyphs), as a PCF read through FreeType;
#  - Terminus's ter-u16n_koi8-r, as the BDF pcf2bdf makes of it;
# and the README's walkthrough, Terminus for every code it has and Unifont for the rest, on
# its own clock (target: well under a second).
#   bench/charset_and_merge.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
source "$(dirname "$0")/timing.sh"
misc=/usr/share/fonts/X11/misc
for font in "$misc/j90-16.pcf.gz" "$misc/ter-u16n_koi8-r.pcf.gz" "$misc/ter-u16n_unicode.pcf.gz" \
  /usr/share/unifont/unifont.hex; do
  [[ -f $font ]] || { echo "$font missing: run scripts/setup.sh" >&2; exit 1; }
done
for tool in pcf2bdf bdftopcf; do
  command -v $tool >/dev/null || { echo "$tool missing: run scripts/setup.sh" >&2; exit 1; }
done
# In memory where there is such a folder: the flush of each save would outweigh a small font.
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT

# NAME SOURCE: NAME.bdf as pcf2bdf gives it, and NAME-unicode.bdf naming Unicode instead.
as_bdf() {
  zcat "$2" | pcf2bdf -o "$work/$1.bdf"
  sed -e 's/^CHARSET_REGISTRY .*/CHARSET_REGISTRY "ISO10646"/' \
    -e 's/^CHARSET_ENCODING .*/CHARSET_ENCODING "1"/' \
    -e 's/^FONT -.*/FONT -bench-unicode-medium-r-normal--16-160-75-75-c-160-iso10646-1/' \
    "$work/$1.bdf" > "$work/$1-unicode.bdf"
}
as_bdf j90 "$misc/j90-16.pcf.gz"
bdftopcf -o "$work/j90.pcf" "$work/j90.bdf"
bdftopcf -o "$work/j90-unicode.pcf" "$work/j90-unicode.bdf"
as_bdf koi8 "$misc/ter-u16n_koi8-r.pcf.gz"

compare() {  # NAME MAPPED UNICODE: median(convert MAPPED) / median(convert UNICODE)
  local name=$1 mapped=$2 unicode=$3
  # Hex holds only the glyphs a font has: a record file would grow with the highest code, which
  # the mapping changes.
  mapped_side() { "$velmo" convert "$mapped" "$work/A.hex" 2>/dev/null; }
  unicode_side() { "$velmo" convert "$unicode" "$work/B.hex" 2>/dev/null; }
  local am bm
  read -r am bm < <(paired_medians "$runs" mapped_side unicode_side)
  "$velmo" info "$mapped" | grep -q '^character set: ' ||
    { echo "$name: $mapped is read without its character set" >&2; exit 1; }
  awk -v n="$name" -v a="$am" -v b="$bm" -v r="$runs" 'BEGIN {
    printf "%s, median of %d runs: %.2f ms mapped against %.2f ms as Unicode: ratio %.3f (target <= 1.1)\n", n, r, a / 1000, b / 1000, a / b }'
}

compare "j90-16 (PCF, JIS X 0208)" "$work/j90.pcf" "$work/j90-unicode.pcf"
compare "ter-u16n_koi8-r (BDF, KOI8-R)" "$work/koi8.bdf" "$work/koi8-unicode.bdf"

walkthrough() {
  "$velmo" merge "$misc/ter-u16n_unicode.pcf.gz" /usr/share/unifont/unifont.hex "$work/FONT.FOT" \
    --fill --align --records 65536 2>/dev/null
}
walkthrough
times=()
for _ in $(seq "$runs"); do times+=("$(microseconds walkthrough)"); done
w=$(printf '%s\n' "${times[@]}" | median)
awk -v w="$w" -v r="$runs" 'BEGIN {
  printf "the walkthrough merge, median of %d runs: %.1f ms (target: well under 1000 ms)\n", r, w / 1000 }'
