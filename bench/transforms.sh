#!/usr/bin/env bash
# What each transform of the glyphs read adds to a conversion of the whole of Unifont (hex to a
# record file of 57,000-odd glyphs), as whole processes taken in turn, medians of RUNS: the
# conversion with the transform against the same conversion without it (target: at most 20 ms
# more). Exit status 1 when one is over.
#   bench/transforms.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
source "$(dirname "$0")/timing.sh"
unifont=/usr/share/unifont/unifont.hex
[[ -f $unifont ]] || { echo "$unifont missing: run scripts/setup.sh" >&2; exit 1; }
# In memory where there is such a folder: the flush of each save would outweigh the transforms.
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT

plain_side() { "$velmo" convert "$unifont" "$work/A.fot" 2>/dev/null; }
over=0
for transform in --bold --italic "--stretch 2x2" --mirror --flip --invert --outline; do
  # shellcheck disable=SC2086 # the option and its value are two words
  transformed_side() { "$velmo" convert "$unifont" "$work/B.fot" $transform 2>/dev/null; }
  read -r plain transformed < <(paired_medians "$runs" plain_side transformed_side)
  cmp -s "$work/A.fot" "$work/B.fot" && { echo "$transform changed nothing" >&2; exit 1; }
  awk -v t="$transform" -v a="$plain" -v b="$transformed" -v r="$runs" 'BEGIN {
    printf "%-14s median of %d runs: %.1f ms against %.1f ms without: %+.1f ms (target <= 20 ms)\n",
      t, r, b / 1000, a / 1000, (b - a) / 1000 }'
  if ((transformed - plain > 20000)); then over=1; fi
done
exit $over
