#!/usr/bin/env bash
# Fitting the hostile outline fonts of tests/fuzz/costly/freetype/, as whole processes: each
# converted with no options (every glyph drawn again narrower and smaller) against the same
# conversion with --no-fit, taken in turn; medians of RUNS.
#   wide-glyph-2000-codes.ttf  2,000 codes sharing one zigzag of 400 points: fitted once for the
#                              half cell and once for the whole (targets: within a second, and
#                              a small ratio)
#   wide-glyphs-500.ttf        500 distinct such zigzags (target: within 10 times --no-fit)
#   bench/fit_hostile.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-5}
build=${2:-$(dirname "$0")/../build}
fonts=$(dirname "$0")/../tests/fuzz/costly/freetype
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

source "$(dirname "$0")/timing.sh"
fitted() { "$build/cli/velmo-font" convert "$font" "$out/FITTED.FOT" 2>/dev/null; }
as_drawn() { "$build/cli/velmo-font" convert --no-fit "$font" "$out/DRAWN.FOT" 2>/dev/null; }

report() {  # NAME RUNS TARGET FITTED_US DRAWN_US
  awk -v name="$1" -v n="$2" -v target="$3" -v f="$4" -v d="$5" 'BEGIN {
    printf "%s, median of %d runs: fitted %.1f ms, --no-fit %.1f ms\n", name, n, f / 1000, d / 1000
    printf "  fitted / --no-fit: %.1fx (%s)\n", f / d, target }'
}

font=$fonts/wide-glyph-2000-codes.ttf
read -r f d < <(paired_medians "$runs" fitted as_drawn)
report "2,000 codes, one glyph" "$runs" "target: fitted within 1000 ms" "$f" "$d"

font=$fonts/wide-glyphs-500.ttf
read -r f d < <(paired_medians "$runs" fitted as_drawn)
report "500 distinct glyphs" "$runs" "target <= 10" "$f" "$d"
