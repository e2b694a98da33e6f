#!/usr/bin/env bash
# Start-up as the user sees it: from the launch of the process until the X server shows a viewable
# window named "VELMO Font Editor 1.0", polled from outside; the editor against a bare Qt window
# of the same size and name, on the same virtual display, in turn.
#   bench/startup_window.sh [RUNS] [BUILD_DIR]
# VELMO_BENCH_DISPLAY picks the display (for example :71); otherwise one of :80 to :88.
set -euo pipefail
runs=${1:-15}
build=${2:-$(dirname "$0")/../build}
editor=$build/app/velmo-font-editor
bare=$build/bench/startup_bare
[[ -x $editor && -x $bare ]] || { echo "build the editor and the benchmarks first" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo is missing (x11-utils)" >&2; exit 1; }

display=${VELMO_BENCH_DISPLAY:-:$((80 + RANDOM % 9))}
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
title="VELMO Font Editor 1.0"

exec {pause}<> <(:)
# Microseconds from the launch until the window is viewable; the program is then ended.
microseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  app=$!
  until [[ $(xwininfo -name "$title" 2>/dev/null) == *"Map State: IsViewable"* ]]; do
    kill -0 "$app" 2>/dev/null || { echo "$1 ended without a window" >&2; exit 1; }
    read -rt 0.002 -u "$pause" || true   # a pause that starts no process
  done
  end=$(date +%s%N)
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  # The next run must not find this window.
  while xwininfo -name "$title" >/dev/null 2>&1; do read -rt 0.01 -u "$pause" || true; done
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

microseconds "$bare" --stay >/dev/null; microseconds "$editor" >/dev/null   # warm the caches
editor_times=() bare_times=()
for _ in $(seq "$runs"); do
  bare_times+=("$(microseconds "$bare" --stay)")
  editor_times+=("$(microseconds "$editor")")
done
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
editor_median=$(printf '%s\n' "${editor_times[@]}" | median)
awk -v e="$editor_median" -v b="$bare_median" -v n="$runs" 'BEGIN {
  printf "start-up to a viewable window, polled from outside, median of %d runs: editor %.1f ms, bare window %.1f ms, ratio %.2fx (target <= 1.5x)\n", n, e / 1000, b / 1000, e / b }'
