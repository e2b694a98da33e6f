#!/usr/bin/env bash
# Starts the built editor on a virtual display, optionally loads a font through its Load
# command, picks a glyph and types a test string, and saves a screenshot of the screen.
#   scripts/screenshot.sh OUT.png [FONT_FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
font=${2:+$(realpath "$2")}
editor=build/app/velmo-font-editor
[[ -x $editor ]] || { echo "build first: scripts/run.sh or cmake --build build" >&2; exit 1; }

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
"$editor" & app=$!
for _ in $(seq 50); do
  window=$(xdotool search --name '^VELMO Font Editor 1.0' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  sleep 0.1
done
echo "window title: $(xdotool getwindowname "$window")"

if [[ -n $font ]]; then
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  # The toolbar's Load button, 12 pixels in from the window's top-left corner at (0, 24).
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 12)) $((Y + 36)) click 1
  sleep 1.5
  xdotool type --delay 20 "$font"
  xdotool key Return
  sleep 1.5
  xdotool mousemove $((X + 270)) $((Y + 353)) click 1   # the search field
  xdotool type "A"
  xdotool mousemove $((X + 100)) $((Y + 416)) click 1   # the test-string field
  xdotool type --delay 20 "VELMO Font Editor"
  sleep 0.5
fi
import -window root "$out"
echo "saved $out"
