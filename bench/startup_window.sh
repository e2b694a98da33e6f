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
# Waits for the server to end, so that the next run can take the same display.
trap 'kill $app $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
title="VELMO Font Editor 1.0"

exec {pause}<> <(:)
retries=0
# Sets elapsed to the microseconds from the launch until the window is viewable; the program is
# then ended. A
# program that ends first is started again: under load the polls can make the X server refuse a
# connection now and then, and Qt then gives up.
measure() {
  local start end
  while :; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    app=$!
    until [[ $(xwininfo -name "$title" 2>/dev/null) == *"Map State: IsViewable"* ]]; do
      kill -0 "$app" 2>/dev/null || break
      read -rt 0.005 -u "$pause" || true   # a pause that starts no process
    done
    end=$(date +%s%N)
    if kill "$app" 2>/dev/null; then break; fi
    wait "$app" 2>/dev/null || true
    retries=$((retries + 1))
    ((retries <= 20)) || { echo "$1 keeps ending without a window" >&2; exit 1; }
  done
  wait "$app" 2>/dev/null || true
  app=
  # The next run must not find this window.
  while xwininfo -name "$title" >/dev/null 2>&1; do read -rt 0.01 -u "$pause" || true; done
  elapsed=$(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure "$bare" --stay; measure "$editor"   # warm the caches
editor_times=() bare_times=()
for _ in $(seq "$runs"); do
  measure "$bare" --stay
  bare_times+=("$elapsed")
  measure "$editor"
  editor_times+=("$elapsed")
done
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
editor_median=$(printf '%s\n' "${editor_times[@]}" | median)
awk -v e="$editor_median" -v b="$bare_median" -v n="$runs" -v r="$retries" 'BEGIN {
  printf "start-up to a viewable window, polled from outside, median of %d runs: editor %.1f ms, bare window %.1f ms, ratio %.2fx (target <= 1.5x)%s\n", n, e / 1000, b / 1000, e / b, r ? sprintf("; %d runs started again", r) : "" }'
