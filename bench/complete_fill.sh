#!/usr/bin/env bash
# complete filling from the installed fonts, as whole processes, medians of RUNS:
# - the lookup of the fonts drawn for the cells and of the rest: complete of a character no font
#   has (so that nothing is read but BASE) against coverage of the same, which reads the same
#   and looks nothing up; the difference holds both lookups (target: at most 50 ms);
# - complete of a library of a Thai, two Japanese and a Chinese title from DejaVu Sans, against
#   converting each font it filled from on its own, the floor of reading them (target: at most
#   a second more).
#   bench/complete_fill.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-11}
build=$(realpath "${2:-$(dirname "$0")/../build}")
velmo=$build/cli/velmo-font
[[ -x $velmo ]] || { echo "build $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
"$velmo" convert "$base" "$work/BASE.FOT" 2>/dev/null
printf 'A\xef\xbf\xbe' >"$work/none.txt"

source "$(dirname "$0")/timing.sh"
looked() { "$velmo" complete "$work/BASE.FOT" "$work/OUT.FOT" --text "$work/none.txt" >/dev/null 2>&1 || true; }
unlooked() { "$velmo" coverage "$work/BASE.FOT" --text "$work/none.txt" >/dev/null 2>&1 || true; }
read -r l u < <(paired_medians "$runs" looked unlooked)

mkdir "$work/music"
sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" trim 0 0.05
/usr/bin/python3 - "$work/music" "$work/tone.wav" <<'PYTHON'
import os, subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, Encoding
root, wav = sys.argv[1:]
for folder, name, title in (('Thai', '01', 'สวัสดีครับ ขอบคุณ'), ('China', '01', '直角骨头'),
                            ('Japan', '01', '直線の骨'), ('Japan', '02', '骨の直線と角')):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    path = os.path.join(root, folder, name + '.mp3')
    subprocess.run(['lame', '--quiet', wav, path], check=True)
    tag = ID3()
    tag.add(TIT2(encoding=Encoding.UTF8, text=title))
    tag.add(TPE1(encoding=Encoding.UTF8, text='Artist'))
    tag.save(path)
PYTHON
"$velmo" complete "$work/BASE.FOT" "$work/OUT.FOT" --music "$work/music" 2>&1 >/dev/null |
  sed -n 's/^velmo-font: \(\/[^:]*\): [0-9]* codes\{0,1\} read with ink.*/\1/p' >"$work/used"
filled() { "$velmo" complete "$work/BASE.FOT" "$work/OUT.FOT" --music "$work/music" >/dev/null 2>&1; }
reading() { while read -r font; do "$velmo" convert "$font" "$work/READ.FOT" >/dev/null 2>&1; done <"$work/used"; }
read -r c r < <(paired_medians "$runs" filled reading)
awk -v l="$l" -v u="$u" -v c="$c" -v r="$r" -v n="$runs" -v fonts="$(wc -l <"$work/used")" 'BEGIN {
  printf "median of %d runs\n", n
  printf "  lookup: complete %.1f ms, coverage %.1f ms: %.1f ms more (target <= 50)\n", l / 1000, u / 1000, (l - u) / 1000
  printf "  filling: complete %.1f ms, reading its %d fonts alone %.1f ms: %.1f ms more (target <= 1000)\n", c / 1000, fonts, r / 1000, (c - r) / 1000 }'
