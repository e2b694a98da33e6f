#!/usr/bin/env bash
# Rasterising Debian's unifont.otf at 16 px into a record file, as whole processes: velmo-font
# convert against otf2bdf -r 72 -p 16 on the same file, and against the floor, FreeType alone
# rendering every glyph on two threads (bench/FreeTypeFloor.cpp); taken in turn, medians of RUNS.
#   bench/rasterise_unifont.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
otf=/usr/share/fonts/opentype/unifont/unifont.otf
command -v otf2bdf >/dev/null || { echo "otf2bdf missing: apt-get install otf2bdf" >&2; exit 1; }
[[ -x $build/bench/freetype_floor ]] || { echo "build $build with VELMO_BUILD_BENCH=ON" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

source "$(dirname "$0")/timing.sh"
ours() { "$build/cli/velmo-font" convert "$otf" "$out/UNIFONT.FOT" 2>/dev/null; }
# otf2bdf exits with status 8 even when it succeeds.
theirs() { otf2bdf -r 72 -p 16 -o "$out/unifont.bdf" "$otf" || true; }
floor() { "$build/bench/freetype_floor" "$otf" 2; }

ours; theirs; floor   # warm the caches
our_times=() their_times=() floor_times=()
for _ in $(seq "$runs"); do
  our_times+=("$(microseconds ours)")
  their_times+=("$(microseconds theirs)")
  floor_times+=("$(microseconds floor)")
done
o=$(printf '%s\n' "${our_times[@]}" | median)
t=$(printf '%s\n' "${their_times[@]}" | median)
f=$(printf '%s\n' "${floor_times[@]}" | median)
awk -v o="$o" -v t="$t" -v f="$f" -v n="$runs" 'BEGIN {
  printf "unifont.otf at 16 px, median of %d runs: velmo-font convert %.1f ms, otf2bdf %.1f ms, FreeType floor (2 threads) %.1f ms\n", n, o / 1000, t / 1000, f / 1000
  printf "  velmo-font / otf2bdf: %.2fx\n", o / t
  printf "  velmo-font / floor:   %.2fx (target <= 1.2)\n", o / f }'
