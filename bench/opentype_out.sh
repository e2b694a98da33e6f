#!/usr/bin/env bash
# The OpenType writers against the record file, whole processes writing the whole of Unifont
# (57,000-odd glyphs), taken in turn, medians of RUNS: as OTB, the strike alone (target: at most
# 1.5 times the record file), and as TrueType, every glyph's pixels traced into outlines with the
# strike beside them (target: at most 3 times). Exit status 1 when one is over. Beside each, the
# floor: HarfBuzz's face builder alone assembling the same tables again and the font written in
# place (bench/HarfBuzzFloor.cpp), what no writer through it can go below.
#   bench/opentype_out.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
floor=$build/bench/harfbuzz_floor
[[ -x $floor ]] || { echo "$floor missing: build the target harfbuzz_floor" >&2; exit 1; }
source "$(dirname "$0")/timing.sh"
unifont=/usr/share/unifont/unifont.hex
[[ -f $unifont ]] || { echo "$unifont missing: run scripts/setup.sh" >&2; exit 1; }
# In memory where there is such a folder: the flush of each save would outweigh the writing,
# and a 13 MB TrueType font more than a 2 MB record file.
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT

as() {
  case $1 in
    floor-*) "$floor" "$work/U.${1#floor-}" "$work/F.${1#floor-}" ;;
    *) "$velmo" convert "$unifont" "$work/U.$1" 2>/dev/null ;;
  esac
}
formats=(fot otb ttf floor-otb floor-ttf)
declare -A times
for format in "${formats[@]}"; do as "$format"; done  # one warming run of each
for _ in $(seq "$runs"); do
  for format in "${formats[@]}"; do times[$format]+="$(microseconds as "$format") "; done
done
for format in otb ttf; do
  [[ $(head -c 4 "$work/U.$format" | od -An -tx1 | tr -d ' ') == 00010000 ]] ||
    { echo "U.$format is no sfnt" >&2; exit 1; }
done
declare -A median_of
for format in "${formats[@]}"; do
  read -ra each <<< "${times[$format]}"
  median_of[$format]=$(printf '%s\n' "${each[@]}" | median)
done
over=0
for pair in otb:1.5 ttf:3; do
  format=${pair%:*} target=${pair#*:}
  awk -v f="$format" -v a="${median_of[$format]}" -v b="${median_of[fot]}" -v t="$target" \
    -v r="$runs" -v floor="${median_of[floor-$format]}" 'BEGIN {
    printf "Unifont as %s, median of %d runs: %.1f ms against %.1f ms as FOT: ratio %.2f (target <= %s)\n",
      f, r, a / 1000, b / 1000, a / b, t
    printf "  floor, HarfBuzz alone assembling its tables and writing them: %.1f ms, ratio %.2f\n",
      floor / 1000, floor / b
    exit (a / b > t) }' || over=1
done
exit $over
