#!/usr/bin/env bash
# The thumbnail a file manager asks for, of a full 65,536-record font (2 MiB), as a whole
# process, against "velmo-font --version" in the same run (target: at most 2): drawing it is
# start-up, a bounded read and one small PNG. Medians of RUNS, the two taken in turn, at the
# normal (128) and large (256) sizes.
#   bench/thumbnail.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-51}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ink in every record, so that the sample glyphs are drawn, not looked for.
head -c $((65536 * 32)) /dev/urandom > "$work/FONT.FOT"

version() { "$velmo" --version > /dev/null; }
thumb128() { "$velmo" thumbnail 128 "$work/FONT.FOT" "$work/thumb.png"; }
thumb256() { "$velmo" thumbnail 256 "$work/FONT.FOT" "$work/thumb.png"; }

compare() {  # NAME COMMAND: median(COMMAND) / median(--version)
  local name=$1 command=$2
  local am bm
  read -r am bm < <(paired_medians "$runs" "$command" version)
  awk -v n="$name" -v a="$am" -v b="$bm" -v r="$runs" 'BEGIN {
    printf "%s, median of %d runs: %.2f ms against --version %.2f ms: ratio %.2f (target <= 2)\n", n, r, a / 1000, b / 1000, a / b }'
}

compare "thumbnail 128 of a 65,536-record font" thumb128
compare "thumbnail 256 of a 65,536-record font" thumb256
