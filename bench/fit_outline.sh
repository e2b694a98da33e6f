#!/usr/bin/env bash
# Fitting outline fonts to the cells, as whole processes: velmo-font convert of DejaVu Sans with
# no options (sizes and baseline chosen from the ink, glyphs narrowed, moved and drawn smaller)
# against the same conversion with --no-fit, taken in turn; medians of RUNS.
#   bench/fit_outline.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[[ -f $font ]] || { echo "$font missing: apt-get install fonts-dejavu-core" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

source "$(dirname "$0")/timing.sh"
fitted() { "$build/cli/velmo-font" convert "$font" "$out/FITTED.FOT" 2>/dev/null; }
as_drawn() { "$build/cli/velmo-font" convert --no-fit "$font" "$out/DRAWN.FOT" 2>/dev/null; }

read -r f d < <(paired_medians "$runs" fitted as_drawn)
awk -v f="$f" -v d="$d" -v n="$runs" 'BEGIN {
  printf "DejaVu Sans, median of %d runs: fitted %.1f ms, --no-fit %.1f ms\n", n, f / 1000, d / 1000
  printf "  fitted / --no-fit: %.2fx (target <= 1.5)\n", f / d }'
