#!/usr/bin/env bash
# Start-up to the first shown frame: the editor against a bare Qt window of the same size, on
# the same virtual display, as whole processes that exit on their first paint, taken in turn.
#   bench/startup.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-15}
build=${2:-$(dirname "$0")/../build}
editor=$build/bench/startup_editor
bare=$build/bench/startup_bare
[[ -x $editor && -x $bare ]] || { echo "build the benchmarks first" >&2; exit 1; }

# VELMO_BENCH_DISPLAY picks the display (for example :71); otherwise one of :80 to :88.
display=${VELMO_BENCH_DISPLAY:-:$((80 + RANDOM % 9))}
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
# Waits for the server to end, so that the next run can take the same display.
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

milliseconds() {
  local start end
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$bare" >/dev/null 2>&1; "$editor" >/dev/null 2>&1   # warm the caches
editor_times=() bare_times=()
for _ in $(seq "$runs"); do
  bare_times+=("$(milliseconds "$bare")")
  editor_times+=("$(milliseconds "$editor")")
done
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
editor_median=$(printf '%s\n' "${editor_times[@]}" | median)
awk -v e="$editor_median" -v b="$bare_median" -v n="$runs" 'BEGIN {
  printf "start-up to first frame, median of %d runs: editor %.1f ms, bare window %.1f ms, ratio %.2fx (target <= 1.3x)\n", n, e / 1000, b / 1000, e / b }'
