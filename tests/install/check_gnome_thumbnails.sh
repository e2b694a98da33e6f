#!/usr/bin/env bash
# Asks GNOME's own thumbnail factory, the code GNOME Files runs, for thumbnails of player fonts:
# it finds the installed thumbnailer by the file's MIME type and runs it in its sandbox. That
# sandbox sees only /usr, so the build is installed into a temporary prefix under /usr/local,
# which needs root; without root the check is skipped.
#   tests/install/check_gnome_thumbnails.sh BUILD_DIR
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: installing under /usr/local, where the factory's sandbox can see the program, needs root"
  exit 77
fi
# The factory runs each thumbnailer in bubblewrap as the user; where that sandbox cannot be set
# up (a chroot, whose root pivot_root refuses; a container that forbids user namespaces) it makes
# no thumbnail at all, for reasons outside this project. Tried with the factory's own kind of
# arguments rather than guessed from the kernel.
if ! sandbox_error=$(setpriv --reuid=65534 --regid=65534 --clear-groups \
    bwrap --ro-bind /usr /usr --ro-bind-try /etc/ld.so.cache /etc/ld.so.cache \
      --symlink usr/bin /bin --symlink usr/lib64 /lib64 --symlink usr/lib /lib \
      --proc /proc --dev /dev --chdir / --unshare-all --die-with-parent /usr/bin/true 2>&1); then
  echo "SKIP: bubblewrap cannot make the sandbox GNOME's thumbnail factory needs here: $sandbox_error"
  exit 77
fi
build=$(realpath "$1")
prefix=$(mktemp -d /usr/local/velmo-thumbnails.XXXXXX)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
chmod 755 "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
update-mime-database "$prefix/share/mime" >/dev/null 2>&1
mkdir -p "$work/home" "$work/cache"
chown -R 65534:65534 "$work"
# As a user, as a file manager runs (root would read the unreadable file), with Debian's Python,
# whose gi module the package python3-gi provides.
setpriv --reuid=65534 --regid=65534 --clear-groups \
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_DIRS="$prefix/share:/usr/share" \
    /usr/bin/python3 - "$prefix/bin/velmo-font" "$work" <<'PYTHON'
import os, subprocess, sys
import gi
gi.require_version('GnomeDesktop', '3.0')
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio, GLib, GnomeDesktop

program, work = sys.argv[1], sys.argv[2]
Size = GnomeDesktop.DesktopThumbnailSize
factories = {128: GnomeDesktop.DesktopThumbnailFactory.new(Size.NORMAL),
             256: GnomeDesktop.DesktopThumbnailFactory.new(Size.LARGE)}
failures = []

def fail(text):
    failures.append(text)
    print('FAIL: ' + text, file=sys.stderr)

def glyph(rows):
    """A 32-byte record from rows of '#' and '.', column by column, bit 0 the top row."""
    record = bytearray(32)
    for r, row in enumerate(rows):
        for c, mark in enumerate(row):
            if mark == '#':
                record[2 * c + r // 8] |= 1 << (r % 8)
    return bytes(record)

LETTER = glyph(['', '', '..##', '.#..#', '#....#', '######', '#....#', '#....#'])
WIDE = glyph(['', '', '#######.########', '#..............#', '################'])
SMALL = glyph(['', '', '', '', '', '.###', '#..#', '#..#', '.####'])

def font(count, glyphs):
    records = [bytes(32)] * count
    for code, record in glyphs.items():
        records[code] = record
    return b''.join(records)

def write(name, data):
    path = os.path.join(work, name)
    with open(path, 'wb') as out:
        out.write(data)
    return path

sample = {0x41: LETTER, 0x61: SMALL, 0x42F: WIDE, 0x44F: SMALL}
full = write('FONT.FOT', font(65536, sample))
tcc = write('FONT.TCC', font(65536, sample))
changed = write('CHANGED.fot', font(65536, {**sample, 0x44F: LETTER}))
latin = write('latin.fot', font(128, {0x41: LETTER, 0x61: SMALL}))

def mime_of(path):
    info = Gio.File.new_for_path(path).query_info('standard::content-type',
                                                  Gio.FileQueryInfoFlags.NONE, None)
    return info.get_content_type()

def ask(path, size, mime=None):
    """The factory's thumbnail of path, for its type in the MIME database unless one is given:
    a pixbuf, the GLib.Error it raised, or None when it offers none for that type."""
    uri = Gio.File.new_for_path(path).get_uri()
    mime = mime or mime_of(path)
    if not factories[size].can_thumbnail(uri, mime, int(os.stat(path).st_mtime)):
        return None, mime
    try:
        return factories[size].generate_thumbnail(uri, mime, None), mime
    except GLib.Error as error:
        return error, mime

def pixels(pixbuf):
    """Rows of pixels as (r, g, b) tuples."""
    data, n, stride = pixbuf.get_pixels(), pixbuf.get_n_channels(), pixbuf.get_rowstride()
    return [[tuple(data[y * stride + x * n:y * stride + x * n + 3]) for x in range(pixbuf.get_width())]
            for y in range(pixbuf.get_height())]

def direct(path, size):
    """The picture the command draws when run by hand, for comparison."""
    out = os.path.join(work, 'direct.png')
    subprocess.run([program, 'thumbnail', str(size), path, out], check=True)
    return pixels(GdkPixbuf.Pixbuf.new_from_file(out))

pictures = {}
for path, mime in ((full, 'application/x-velmo-k7-font'), (tcc, 'application/x-velmo-k9-font'),
                   (changed, 'application/x-velmo-k7-font'), (latin, 'application/x-velmo-k7-font')):
    for size in (128, 256):
        name = '%s at %d' % (os.path.basename(path), size)
        result, found = ask(path, size)
        if found != mime:
            fail('%s: the MIME database says %s, not %s' % (name, found, mime))
        if not isinstance(result, GdkPixbuf.Pixbuf):
            fail('%s: no thumbnail (%s)' % (name, result))
            continue
        width, height = result.get_width(), result.get_height()
        if max(width, height) > size or max(width, height) <= size // 2:
            fail('%s: %d x %d is not within %d and near it' % (name, width, height, size))
        rows = pixels(result)
        colours = {p for row in rows for p in row}
        if not colours <= {(0, 0, 0), (255, 255, 255)} or len(colours) != 2:
            fail('%s: not pure black on white: %s' % (name, sorted(colours)[:6]))
        if rows != direct(path, size):
            fail('%s: not the picture of the font' % name)
        pictures[(path, size)] = rows
        print('%s: %d x %d' % (name, width, height))

for size in (128, 256):
    if (full, size) in pictures and pictures[(full, size)] == pictures.get((changed, size)):
        fail('changing a sample glyph did not change the thumbnail at %d' % size)
    if (full, size) in pictures and pictures[(full, size)] != pictures.get((tcc, size)):
        fail('the same font as .fot and .TCC gave different thumbnails at %d' % size)

# Files that are no font get no picture: for the type the MIME database gives them (an empty
# file, a folder and a FIFO have types of their own, which the factory offers nothing for), and
# for a font's type, as a file manager that goes by the name alone would ask, from the
# thumbnailer in the sandbox.
bad = {'empty.fot': write('empty.fot', b''), 'short.fot': write('short.fot', b'\xff' * 31),
       'blank.TCC': write('blank.TCC', bytes(32 * 300)),
       'secret.fot': write('secret.fot', font(128, {0x41: LETTER}))}
os.chmod(bad['secret.fot'], 0)
os.mkdir(os.path.join(work, 'folder.fot'))
bad['folder.fot'] = os.path.join(work, 'folder.fot')
os.mkfifo(os.path.join(work, 'fifo.fot'))
bad['fifo.fot'] = os.path.join(work, 'fifo.fot')
for name, path in bad.items():
    for mime in (None, 'application/x-velmo-k7-font'):
        result, asked = ask(path, 128, mime)
        if isinstance(result, GdkPixbuf.Pixbuf):
            fail('%s as %s: the factory made a picture of it' % (name, asked))
        else:
            print('%s as %s: no picture (%s)' % (name, asked,
                                                result.message if result else 'none offered'))
sys.exit(1 if failures else 0)
PYTHON
echo "GNOME thumbnail factory: passed"
