#!/usr/bin/env bash
# Checking a font against a music library of 1,600 audio files (MP3 with ID3v2 and an ID3v1
# block in CP1251, FLAC and Ogg Vorbis, in 40 artists' folders, tags in several scripts), as
# whole processes: velmo-font coverage --music, which judges the set of the ID3v1 tags, against
# TagLib alone opening the same files and reading the same five tags (bench/TagLibFloor.cpp),
# taken in turn; medians of RUNS.
#   bench/coverage_library.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-11}
build=${2:-$(dirname "$0")/../build}
[[ -x $build/bench/taglib_floor ]] || { echo "build $build with VELMO_BUILD_BENCH=ON" >&2; exit 1; }
for tool in sox lame flac oggenc; do
  command -v $tool >/dev/null || { echo "$tool missing: run scripts/setup.sh" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" trim 0 0.05
lame --quiet "$work/tone.wav" "$work/tone.mp3"
flac -s "$work/tone.wav" -o "$work/tone.flac"
oggenc -Q "$work/tone.wav" -o "$work/tone.ogg"
/usr/bin/python3 - "$work" <<'PYTHON'
import os, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TPE2, TCON, Encoding
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
work = sys.argv[1]
names = ['Кино', 'Zespół', 'Ελλάδα', '宇多田ヒカル', 'Björk', 'Lạc Việt', 'Ярослав', 'Łódź']
for i in range(1600):
    artist = '%s %d' % (names[i % len(names)], i % 40)
    folder = os.path.join(work, 'music', artist, 'Album %d' % (i % 7))
    os.makedirs(folder, exist_ok=True)
    kind = ('mp3', 'flac', 'ogg')[i % 3]
    path = os.path.join(folder, '%04d %s.%s' % (i, names[(i * 7) % len(names)], kind))
    shutil.copy(os.path.join(work, 'tone.' + kind), path)
    title = '%s %d' % (names[(i * 3) % len(names)], i)
    if kind == 'mp3':
        tag = ID3()
        for frame, text in ((TIT2, title), (TPE1, artist), (TALB, 'Album'), (TPE2, artist), (TCON, 'Rock')):
            tag.add(frame(encoding=Encoding.UTF8, text=text))
        tag.save(path)
        # and an old ID3v1 block in CP1251, whose set velmo-font judges
        def field(text):
            return text.encode('cp1251', 'replace')[:30].ljust(30, b'\0')
        with open(path, 'ab') as audio:
            audio.write(b'TAG' + field(title) + field(artist) + field('Album') + b'2001' +
                        field('') + bytes([17]))
    else:
        tags = FLAC(path) if kind == 'flac' else OggVorbis(path)
        tags['title'], tags['artist'], tags['album'] = title, artist, 'Album'
        tags['albumartist'], tags['genre'] = artist, 'Rock'
        tags.save()
PYTHON
"$build/cli/velmo-font" convert /usr/share/consolefonts/Uni2-Terminus16.psf.gz "$work/FONT.FOT" 2>/dev/null

source "$(dirname "$0")/timing.sh"
ours() { "$build/cli/velmo-font" coverage "$work/FONT.FOT" --music "$work/music" >/dev/null 2>&1 || true; }
floor() { "$build/bench/taglib_floor" "$work/music" >/dev/null; }
read -r o f < <(paired_medians "$runs" ours floor)
awk -v o="$o" -v f="$f" -v n="$runs" 'BEGIN {
  printf "coverage --music of 1600 files, median of %d runs: velmo-font %.1f ms, TagLib alone %.1f ms\n", n, o / 1000, f / 1000
  printf "  velmo-font / TagLib: %.2fx (target <= 1.5)\n", o / f }'
