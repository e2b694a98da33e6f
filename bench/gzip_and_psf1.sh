#!/usr/bin/env bash
# Compressed input and PSF1, as whole processes taken in turn, medians of RUNS:
#  - converting a gzipped font against zcat on it plus converting the plain file (target: at
#    most 1), for Debian's full unifont.hex and for a console font;
#  - reading a PSF1 console font against the same glyphs and table as PSF2 (target: at most 1.2).
#   bench/gzip_and_psf1.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-$(dirname "$0")/../build}
velmo=$build/cli/velmo-font
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gzip -9 -c /usr/share/unifont/unifont.hex > "$work/unifont.hex.gz"
cp /usr/share/unifont/unifont.hex "$work/unifont.hex"
console=/usr/share/consolefonts/Uni2-VGA16.psf.gz
cp "$console" "$work/vga.psf.gz"
zcat "$console" > "$work/vga.psf"
# The same font as PSF2: its 8 x 16 glyphs as they are, its UCS-2 table as UTF-8.
python3 - "$work/vga.psf" "$work/vga2.psf" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
mode, height = data[2], data[3]
count = 512 if mode & 1 else 256
glyphs = data[4:4 + count * height]
table, at = b'', 4 + count * height
while at + 2 <= len(data):
    (entry,) = struct.unpack_from('<H', data, at)
    at += 2
    table += b'\xff' if entry == 0xFFFF else b'\xfe' if entry == 0xFFFE else chr(entry).encode('utf-8', 'surrogatepass')
header = struct.pack('<4B7I', 0x72, 0xB5, 0x4A, 0x86, 0, 32, 1, count, height, height, 8)
open(sys.argv[2], 'wb').write(header + glyphs + table)
PYTHON

compare() {  # NAME TARGET COMMAND_A COMMAND_B [COMMAND_B2]: median(A) / median(B + B2)
  local name=$1 target=$2 a=$3 b=$4 b2=${5:-true}
  "$a"; "$b"; "$b2"   # warm the caches
  local as=() bs=()
  for _ in $(seq "$runs"); do
    as+=("$(microseconds "$a")")
    bs+=($(($(microseconds "$b") + $(microseconds "$b2"))))
  done
  local am bm
  am=$(printf '%s\n' "${as[@]}" | median)
  bm=$(printf '%s\n' "${bs[@]}" | median)
  awk -v n="$name" -v a="$am" -v b="$bm" -v t="$target" -v r="$runs" 'BEGIN {
    printf "%s, median of %d runs: %.2f ms against %.2f ms: ratio %.2f (target <= %s)\n", n, r, a / 1000, b / 1000, a / b, t }'
}

gz_hex() { "$velmo" convert "$work/unifont.hex.gz" "$work/A.FOT"; }
zcat_hex() { zcat "$work/unifont.hex.gz" > /dev/null; }
plain_hex() { "$velmo" convert "$work/unifont.hex" "$work/B.FOT"; }
gz_psf() { "$velmo" convert "$work/vga.psf.gz" "$work/C.FOT"; }
zcat_psf() { zcat "$work/vga.psf.gz" > /dev/null; }
plain_psf() { "$velmo" convert "$work/vga.psf" "$work/D.FOT"; }
psf2() { "$velmo" convert "$work/vga2.psf" "$work/E.FOT"; }

cmp -s "$(gz_hex; echo "$work/A.FOT")" "$(plain_hex; echo "$work/B.FOT")" || { echo "gzipped hex differs" >&2; exit 1; }
plain_psf; psf2
cmp -s "$work/D.FOT" "$work/E.FOT" || { echo "PSF1 and PSF2 differ" >&2; exit 1; }

compare "unifont.hex.gz against zcat + plain" 1 gz_hex zcat_hex plain_hex
compare "Uni2-VGA16.psf.gz against zcat + plain" 1 gz_psf zcat_psf plain_psf
compare "Uni2-VGA16 as PSF1 against PSF2" 1.2 plain_psf psf2
