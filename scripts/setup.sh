#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run, when one is missing.
set -euo pipefail

packages=(
  # build, and the formatting that scripts/check.sh holds the sources to
  cmake ninja-build g++ pkg-config clang-format-14
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the editor
  qt6-base-dev qt6-svg-dev libgl-dev
  # fonts the window uses: Tahoma- and Courier-New-compatible faces, wide-coverage fallback
  fonts-wine fonts-liberation2 fonts-unifont
  # independent oracles for the tests: a real 16 x 16 font, and the X11 BDF compiler
  unifont xfonts-utils unifont-bin
  # real console fonts (PSF1 and PSF2, gzipped) and kbd's psfgettable; console-data's DOS
  # code-page fonts (.cp)
  console-setup-linux kbd console-data
  # PNG glyph sheets
  libpng-dev
  # gzip-compressed fonts
  zlib1g-dev
  # TrueType, OpenType, PCF and FON fonts, and the fonts and tools the tests and benchmarks
  # check that reader against: Terminus as PCF and OTB, pcf2bdf, otf2bdf, fontTools (WOFF,
  # WOFF2, collections), DejaVu
  libfreetype-dev xfonts-terminus fonts-terminus-otb pcf2bdf otf2bdf python3-fonttools
  python3-brotli fonts-dejavu-core fonts-dejavu-extra
  # the desktop outline fonts whose fitting to the cells is held against FreeType's drawings
  fonts-noto-core fonts-freefont-ttf fonts-wqy-zenhei
  # fonts of other kinds whose Latin, Greek and Cyrillic must come out in the half cell and
  # whose ideographs must fill the cell: CJK outline fonts, grid fonts, monospaced ones
  fonts-arphic-uming fonts-arphic-ukai fonts-ipafont-gothic fonts-wqy-microhei fonts-vlgothic
  fonts-nanum fonts-noto-mono
  # PCF fonts of legacy character sets (JIS, GB 2312, Big5, CNS 11643, TIS-620, VISCII, MuleLao)
  # for the character-set mapping through iconv, and X11's own misc-fixed fonts: every PCF of
  # them is held against pcf2bdf's BDF of it
  xfonts-intl-japanese xfonts-intl-chinese xfonts-intl-asian xfonts-base
  # music libraries (coverage, complete): TagLib, ICU's character database; and the tests' own
  # library, its audio made by sox, lame, flac and oggenc and its tags written and read back by
  # mutagen
  libtag1-dev libicu-dev sox lame flac vorbis-tools python3-mutagen
  # the character set of legacy tags, guessed from their bytes
  libuchardet-dev
  # the OpenType writers: HarfBuzz's face builder, Google's WOFF2, and the independent programs
  # the written fonts are held against (ftlint, hb-shape, woff2_decompress, Pango's pango-view,
  # fontconfig's fc-scan)
  libharfbuzz-dev libwoff-dev freetype2-demos libharfbuzz-bin woff2 pango1.0-tools fontconfig
  # fonts named by fontconfig patterns (velmo-font --font), and strace, with which the tests
  # check that the thumbnailer never loads fontconfig's configuration
  libfontconfig-dev strace
  # a real display for screenshots and the installed-editor test
  xvfb xauth xdotool imagemagick x11-utils
  # installing and packaging: validators and the Debian package tools
  desktop-file-utils appstream shared-mime-info dpkg-dev file
  # the thumbnailer is checked through GNOME's own thumbnail factory and its bubblewrap sandbox
  gir1.2-gnomedesktop-3.0 python3-gi bubblewrap
  # the shell completion of velmo-font is checked through bash-completion's own functions
  bash-completion
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
run_as_root=()
[[ $(id -u) -eq 0 ]] || run_as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
