#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop will see: the menu
# entry, the AppStream data and the file types pass their validators, the installed editor
# starts far enough to show its window, finds its help page, and velmo-font answers --help.
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
stage=$(mktemp -d)
trap 'kill ${editor:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$stage"' EXIT
prefix=$stage/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }

for path in bin/velmo-font bin/velmo-font-editor lib/velmo-font-editor/velmo-font-editor \
            lib/velmo-font-editor/VELMO_Font_Editor.html share/man/man1/velmo-font.1.gz \
            share/icons/hicolor/scalable/apps/velmo-font-editor.svg \
            share/icons/hicolor/48x48/apps/velmo-font-editor.png; do
  [[ -e $prefix/$path ]] || fail "$path is not installed"
done
[[ -L $prefix/bin/velmo-font-editor ]] || fail "bin/velmo-font-editor is not a link"
file -b "$prefix/share/icons/hicolor/48x48/apps/velmo-font-editor.png" | grep -q '48 x 48' \
  || fail "the PNG icon is not 48 x 48"

desktop-file-validate "$prefix/share/applications/velmo-font-editor.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.velmo.fonteditor.metainfo.xml"
mkdir -p "$stage/mime/packages"
cp "$prefix/share/mime/packages/velmo-font-editor.xml" "$stage/mime/packages/"
update-mime-database "$stage/mime" >/dev/null 2>&1
for name in FONT.FOT font.fot FONT.TCC font.tcc; do
  grep -qi "x-velmo-k[79]-font:\*\.${name##*.}" "$stage/mime/globs2" || fail "no type for $name"
done
grep -q 'VELMO K7 font' "$stage/mime/application/x-velmo-k7-font.xml" || fail "K7 type has no name"

# The thumbnailer: for the types of the MIME package, naming the installed program by its
# absolute path, and working as a file manager runs it, with no environment at all.
thumbnailer=$prefix/share/thumbnailers/velmo-font.thumbnailer
[[ -f $thumbnailer ]] || fail "the thumbnailer is not installed"
types=$(sed -n 's/^MimeType=//p' "$thumbnailer" | tr ';' '\n' | sed '/^$/d' | sort)
packaged=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' \
           "$prefix/share/mime/packages/velmo-font-editor.xml" | sort)
[[ -n $types && $types == "$packaged" ]] || fail "the thumbnailer's MimeType is not the MIME package's types"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[[ $exec_line == "$prefix/bin/velmo-font thumbnail %s %i %o" ]] || fail "thumbnailer Exec: $exec_line"
head -c $((0x450 * 32)) /dev/urandom > "$stage/FONT.TCC"
read -ra words <<<"$exec_line"
words=("${words[@]/\%s/128}"); words=("${words[@]/\%i/$stage/FONT.TCC}"); words=("${words[@]/\%o/$stage/thumb.png}")
env -i "${words[@]}" || fail "the thumbnailer failed without an environment"
size=$(file -b "$stage/thumb.png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
read -r width height <<<"$size"
((${width:-0} > 0 && width <= 128 && ${height:-0} == 128)) || fail "the thumbnail is $size, not within 128"

"$prefix/bin/velmo-font" --help | grep -q '^Usage: velmo-font' || fail "velmo-font --help"
# The installed program finds its module of music tags where it is installed: a file TagLib
# cannot read is said as such, not as a module that cannot be loaded.
mkdir "$stage/music"
head -c 300 /dev/urandom > "$stage/music/broken.flac"
printf '\x00%.0s' $(seq 32) > "$stage/music/ONE.FOT"
tags=$("$prefix/bin/velmo-font" coverage "$stage/music/ONE.FOT" --music "$stage/music" 2>&1 >/dev/null || true)
[[ $tags == *"broken.flac: TagLib cannot read its tags; skipped"* ]] \
  || fail "the installed velmo-font reads no tags: $tags"
# And its WOFF2 module: a font written as WOFF2 is one.
printf '\x00%.0s' $(seq 64) > "$stage/A.FOT"
printf '\xff%.0s' $(seq 32) >> "$stage/A.FOT"
"$prefix/bin/velmo-font" convert "$stage/A.FOT" "$stage/a.woff2" 2>/dev/null \
  || fail "the installed velmo-font writes no WOFF2"
[[ $(head -c 4 "$stage/a.woff2") == wOF2 ]] || fail "the installed velmo-font's WOFF2 is none"
"$prefix/bin/velmo-font" --version | grep -q '^velmo-font (VELMO Font Editor) [0-9]' \
  || fail "velmo-font --version"

# The completion, through bash-completion's own functions, as an interactive shell runs it.
completion=$prefix/share/bash-completion/completions/velmo-font
[[ -f $completion ]] || fail "the bash completion is not installed"
completes() {
  PATH=$prefix/bin:$PATH bash -c 'source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _velmo_font; printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@"
}
[[ $(completes velmo-font con) == convert ]] || fail "completion of a command"
completes velmo-font convert a.hex --fr | grep -qx -- --from || fail "completion of an option"
[[ $(completes velmo-font convert a.hex --from psf | sort | tr '\n' ' ') == "psf1 psf2 " ]] \
  || fail "completion of a format name"
[[ $(completes velmo-font convert a.hex --to psf) == psf2 ]] || fail "completion of a written format"
[[ $(completes velmo-font convert --font 'DejaVu\ Sans\ M') == 'DejaVu\ Sans\ Mono' ]] \
  || fail "completion of an installed font's family"
[[ $(completes velmo-font cov) == coverage ]] || fail "completion of coverage"
completes velmo-font complete A.FOT B.FOT --fallback-f | grep -qx -- --fallback-font \
  || fail "completion of complete's options"
completes velmo-font complete A.FOT B.FOT --par | grep -qx -- --partial \
  || fail "completion of complete's --partial"
completes velmo-font render A.FOT Aa a.png --ita | grep -qx -- --italic-pitch \
  || fail "completion of the transforms"
[[ $(completes velmo-font convert a.hex b.hex --stretch 1 | tr '\n' ' ') == "1x1 1x2 " ]] \
  || fail "completion of --stretch"
[[ $(completes velmo-font complete A.FOT B.FOT --fallback-font 'DejaVu\ Sans\ M') == \
   'DejaVu\ Sans\ Mono' ]] || fail "completion of a fallback font's family"
gzip -t "$prefix/share/man/man1/velmo-font.1.gz" || fail "the manual page is not gzipped"
zcat "$prefix/share/man/man1/velmo-font.1.gz" | grep -q '^\.TH VELMO-FONT 1' || fail "manual page"
[[ ! -e $prefix/share/man/man1/velmo-font.1 ]] || fail "an uncompressed manual page is installed"

# The server picks a free display and says which once it accepts connections, so that tests
# running side by side never share one.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 number <&"$ready" || fail "Xvfb did not start"
display=:$number
# A loaded machine's X server may refuse a connection now and then, and Qt then ends the
# program: such a start is tried again, up to three times, and what it printed is shown.
title=""
for attempt in 1 2 3; do
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$prefix/bin/velmo-font-editor" >/dev/null 2>"$stage/editor.err" &
  editor=$!
  for _ in $(seq 300); do
    title=$(DISPLAY=$display xdotool search --name '^VELMO Font Editor 1.0$' getwindowname 2>/dev/null | head -n 1) || true
    [[ -n $title ]] && break 2
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$editor" 2>/dev/null && break
  echo "the installed editor exited (start $attempt): $(head -c 300 "$stage/editor.err")" >&2
done
[[ $title == "VELMO Font Editor 1.0" ]] || fail "the installed editor showed no window"
echo "installed layout, validators and start-up: passed"
