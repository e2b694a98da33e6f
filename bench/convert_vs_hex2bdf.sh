#!/usr/bin/env bash
# Converting Debian's full unifont.hex, as whole processes: velmo-font convert to a record file
# against hex2bdf (Debian's unifont-bin) on the same file, taken in turn, medians of RUNS.
#   bench/convert_vs_hex2bdf.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-11}
build=${2:-$(dirname "$0")/../build}
hex=/usr/share/unifont/unifont.hex
command -v hex2bdf >/dev/null || { echo "hex2bdf missing: apt-get install unifont-bin" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

source "$(dirname "$0")/timing.sh"
ours() { "$build/cli/velmo-font" convert "$hex" "$out/UNIFONT.FOT"; }
theirs() { hex2bdf < "$hex" > "$out/unifont.bdf"; }

ours; theirs   # warm the caches
our_times=() their_times=()
for _ in $(seq "$runs"); do
  our_times+=("$(microseconds ours)")
  their_times+=("$(microseconds theirs)")
done
ours_median=$(printf '%s\n' "${our_times[@]}" | median)
theirs_median=$(printf '%s\n' "${their_times[@]}" | median)
awk -v o="$ours_median" -v t="$theirs_median" -v n="$runs" 'BEGIN {
  printf "unifont.hex, median of %d runs: velmo-font convert %.1f ms, hex2bdf %.1f ms: %.1f times faster (target >= 20)\n", n, o / 1000, t / 1000, t / o }'
