// coverage against a small music library made here (sox and the encoders make the audio,
// mutagen writes the tags), held against mutagen reading the same files and fontconfig's own
// fc-validate.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

namespace {

const std::string Terminus = "/usr/share/consolefonts/Uni2-Terminus16.psf.gz";
const std::string TerminusOtb = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// Makes the library in the folder given: Russian, Polish, Greek, Japanese and Thai names and tags,
// an ID3v2 frame marked Latin-1 and an ID3v1 tag whose bytes are CP1251 (as old Russian files have
// them), lyrics, a cue sheet, an emoji in a file name, a name that is not UTF-8, an audio file
// no reader can read and a link to a folder outside, which must not be followed.
const char* const MakeLibrary = R"(import os, subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TPE2, TCON, Encoding
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
root = sys.argv[1]
def folder(*parts):
    path = os.path.join(root, *parts)
    os.makedirs(path, exist_ok=True)
    return path
wav = os.path.join(root, '..', 'tone.wav')
subprocess.run(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', wav, 'trim', '0', '0.05'], check=True)
def mp3(path):
    subprocess.run(['lame', '--quiet', wav, path], check=True)
    return path
def cp1251_as_latin1(text):
    return text.encode('cp1251').decode('latin-1')

kino = folder('Кино', 'Группа крови')
song = mp3(os.path.join(kino, '01 Группа крови.mp3'))
tag = ID3()
tag.add(TIT2(encoding=Encoding.LATIN1, text=cp1251_as_latin1('Группа крови')))
tag.add(TPE1(encoding=Encoding.UTF8, text='Кино'))
tag.save(song)
with open(os.path.join(kino, '01 Группа крови.lrc'), 'w', encoding='utf-8') as lyrics:
    lyrics.write('[00:01.00]Тёплое место, но улицы ждут\n')
star = mp3(os.path.join(folder('Кино'), 'Звезда.mp3'))
def field(text, size):
    return text.encode('cp1251').ljust(size, b'\0')
with open(star, 'ab') as audio:
    audio.write(b'TAG' + field('Звезда по имени Солнце', 30) + field('Кино', 30) +
                field('Звезда', 30) + b'1989' + field('', 30) + bytes([255]))

utada = mp3(os.path.join(folder('宇多田ヒカル'), 'First Love.mp3'))
tag = ID3()
tag.add(TIT2(encoding=Encoding.UTF8, text='ファースト・ラブ'))
tag.add(TPE1(encoding=Encoding.UTF8, text='宇多田ヒカル'))
tag.add(TALB(encoding=Encoding.UTF8, text='First Love'))
tag.add(TPE2(encoding=Encoding.UTF8, text='Hikaru Utada'))
tag.add(TCON(encoding=Encoding.UTF8, text='J-Pop'))
tag.save(utada)

polish = folder('Zespół')
flac = os.path.join(polish, 'Żółć.flac')
subprocess.run(['flac', '-s', '-f', wav, '-o', flac], check=True)
tags = FLAC(flac)
tags['title'] = 'Żółć'
tags['artist'] = 'Zespół'
tags['albumartist'] = 'Łódź'
tags.save()
with open(os.path.join(polish, 'album.cue'), 'w', encoding='utf-8') as cue:
    cue.write('PERFORMER "Zespół"\nTITLE "Świt"\nFILE "Żółć.flac" WAVE\n')

thai = mp3(os.path.join(folder('ไทย'), 'Sawasdee.mp3'))
tag = ID3()
tag.add(TIT2(encoding=Encoding.UTF8, text='สวัสดีปีใหม่'))
tag.save(thai)

greek = os.path.join(folder('Ελλάδα'), 'Καλημέρα 😀.ogg')
subprocess.run(['oggenc', '-Q', wav, '-o', greek], check=True)
tags = OggVorbis(greek)
tags['title'] = 'Καλημέρα'
tags['genre'] = 'Λαϊκά'
tags.save()

with open(os.path.join(root, 'broken.flac'), 'wb') as broken:
    broken.write(b'fLaC' + bytes(range(256)) * 4)
with open(os.path.join(os.fsencode(root), b'caf\xe9.txt'), 'wb') as latin1:
    latin1.write(b'ok\n')
os.symlink('/usr/share/doc', os.path.join(root, 'outside'))
)";

// What mutagen finds in the same library, and which of it the record file lacks: its names, the
// five tags (ID3 text marked Latin-1 and the ID3v1 block read back in the set they were written
// in: CP1251, or for each folder the Python codec a JSON map of folders gives), the lyrics and
// the cue sheet; controls aside, U+FFFF at most, a character covered when the font's record has
// ink or, for a space or a format character, exists.
const char* const MissingByMutagen = R"(import json, os, sys, unicodedata
from mutagen.id3 import ID3, ID3NoHeaderError, Encoding
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
root, font = sys.argv[1], open(sys.argv[2], 'rb').read()
sets = json.loads(sys.argv[3]) if len(sys.argv) > 3 else {}
needed = set()
def add(text):
    needed.update(c for c in text if unicodedata.category(c) != 'Cc')
def codec(folder):
    return sets.get(os.path.relpath(folder, os.fsencode(root)).decode(), 'cp1251')
for folder, folders, files in os.walk(os.fsencode(root)):
    for name in folders + files:
        add(name.decode('utf-8', 'ignore'))
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        kind = name.decode('utf-8', 'ignore').rsplit('.', 1)[-1].lower()
        if kind == 'mp3':
            try:
                tag = ID3(path)
                for frame in ('TIT2', 'TPE1', 'TALB', 'TPE2', 'TCON'):
                    if frame in tag:
                        f = tag[frame]
                        for text in f.text:
                            add(text.encode('latin-1').decode(codec(folder)) if f.encoding == Encoding.LATIN1 else text)
            except ID3NoHeaderError:
                pass
            with open(path, 'rb') as audio:
                audio.seek(-128, 2)
                block = audio.read(128)
            if block[:3] == b'TAG':
                for start in (3, 33, 63):
                    add(block[start:start + 30].split(b'\0')[0].rstrip(b' ').decode(codec(folder)))
        elif kind in ('flac', 'ogg'):
            try:
                tags = FLAC(path) if kind == 'flac' else OggVorbis(path)
            except Exception:
                continue
            for key in ('title', 'artist', 'album', 'albumartist', 'genre'):
                for text in tags.get(key, []):
                    add(text)
        elif kind in ('lrc', 'txt', 'cue'):
            add(open(path, 'rb').read().decode('utf-8', 'ignore'))
def covered(c):
    code = ord(c)
    record = font[32 * code:32 * code + 32]
    if len(record) < 32:
        return False
    return any(record) or unicodedata.category(c) in ('Zs', 'Cf')
for c in sorted(needed):
    if ord(c) <= 0xFFFF and not covered(c):
        print('U+%04X' % ord(c))
)";

// Makes three libraries of old MP3s whose ID3v1 tags and ID3v2 frames marked Latin-1 hold the
// bytes of another set: "cp1251" (Russian, beside a folder of real Latin-1, French and German,
// and a folder of one short tag, judged with the whole library), "shift_jis" (Japanese) and
// "gbk" (Chinese). Each folder gives uchardet more than 100 bytes but the one-tag folder. Writes
// legacy.json: for each library, the Python codec of each folder and how many of its tags are
// in a set other than Latin-1 (those holding bytes beyond ASCII).
const char* const MakeLegacyLibraries = R"(import json, os, shutil, subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, Encoding
root = sys.argv[1]
wav, tone = os.path.join(root, 'tone.wav'), os.path.join(root, 'tone.mp3')
subprocess.run(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', wav, 'trim', '0', '0.05'], check=True)
subprocess.run(['lame', '--quiet', wav, tone], check=True)
# (artist, title, album) of each track
russian = [('Кино', 'Группа крови', 'Группа крови'), ('Кино', 'Звезда по имени Солнце', 'Звезда по имени Солнце'),
           ('Кино', 'Пачка сигарет', 'Звезда по имени Солнце'), ('Кино', 'Кукушка', 'Чёрный альбом'),
           ('Кино', 'Восьмиклассница', '45'), ('Кино', 'Хочу перемен', 'Последний герой')]
latin1 = [('Mylène Farmer', 'Désenchantée', "L'Autre"), ('Françoise Hardy', 'Tous les garçons et les filles', 'Françoise Hardy'),
          ('Hélène Ségara', 'Il y a trop de gens', "Au nom d'une femme"), ('Étienne Daho', 'Week-end à Rome', 'La notte, la notte'),
          ('Die Ärzte', 'Männer sind Schweine', '13'), ('Herbert Grönemeyer', 'Männer', '4630 Bochum')]
japanese = [('宇多田ヒカル', 'ファースト・ラブ', 'ファースト・ラブ'), ('大塚愛', 'さくらんぼ', '愛'), ('福山雅治', '桜坂', '桜坂'),
            ('夏川りみ', '涙そうそう', '涙そうそう'), ('スマップ', '世界に一つだけの花', '世界に一つだけの花'),
            ('美空ひばり', '川の流れのように', '川の流れのように')]
chinese = [('周杰伦', '七里香', '七里香'), ('周杰伦', '晴天', '叶惠美'), ('王菲', '红豆', '唱游'),
           ('邓丽君', '月亮代表我的心', '月亮代表我的心'), ('邓丽君', '甜蜜蜜', '甜蜜蜜'), ('张学友', '吻别', '吻别')]
libraries = {
    'cp1251': {'kino': (russian, 'cp1251'), 'chanson': (latin1, 'latin-1'), 'tiny': ([('', 'Ёлка', '')], 'cp1251')},
    'shift_jis': {'jpop': (japanese, 'shift_jis')},
    'gbk': {'huayu': (chinese, 'gbk')},
}
def field(data, size):
    assert len(data) <= size
    return data.ljust(size, b'\0')
written = {}
for library, folders in libraries.items():
    legacy = 0
    for name, (tracks, codec) in folders.items():
        folder = os.path.join(root, library, name)
        os.makedirs(folder)
        for number, texts in enumerate(tracks):
            song = os.path.join(folder, '%02d.mp3' % number)
            shutil.copy(tone, song)
            data = [text.encode(codec) for text in texts]
            if codec != 'latin-1':
                legacy += sum(1 for bytes_ in data if any(byte > 127 for byte in bytes_))
            # An ID3v2 tag of frames marked Latin-1 on the even tracks, an ID3v1 block on the others.
            if number % 2 == 0:
                tag = ID3()
                for frame, bytes_ in zip((TPE1, TIT2, TALB), data):
                    if bytes_:
                        tag.add(frame(encoding=Encoding.LATIN1, text=bytes_.decode('latin-1')))
                tag.save(song)
            else:
                with open(song, 'ab') as audio:
                    audio.write(b'TAG' + field(data[1], 30) + field(data[0], 30) + field(data[2], 30) +
                                b'2001' + field(b'', 30) + bytes([255]))
    written[library] = {'sets': {name: codec for name, (tracks, codec) in folders.items()}, 'tags': legacy}
with open(os.path.join(root, 'legacy.json'), 'w') as out:
    json.dump(written, out)
)";

std::string captured(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

// A copy of the program and its tags module where anyone may run them: a build under a folder
// only its owner may enter is out of reach of another user.
const std::string& programAnyoneCanRun() {
    static const TempDir dir;
    static const std::string copy = [] {
        const std::filesystem::path built = VELMO_FONT_PROGRAM;
        for (const char* name : {"velmo-font", "velmo-font-tags.so"}) {
            std::filesystem::copy_file(built.parent_path() / name, dir.file(name));
            ::chmod(dir.file(name).c_str(), 0755);
        }
        return dir.file("velmo-font");
    }();
    return copy;
}

// How to run velmo-font as a user that permission bits hold back: root is not, so root runs it
// as "nobody" (setpriv); any other user is itself. Nothing when root cannot change user.
std::optional<std::vector<std::string>> unprivilegedCommand(std::string& whyNot) {
    if (::geteuid() != 0) return std::vector<std::string>{programAnyoneCanRun()};
    const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                               "--clear-groups"};
    std::vector<std::string> probe = asNobody;
    probe.push_back("/bin/true");
    if (!std::filesystem::exists(asNobody[0]) || runProgram(probe).status != 0) {
        whyNot = "running as root, and setpriv cannot make this process the user nobody";
        return std::nullopt;
    }
    std::vector<std::string> command = asNobody;
    command.push_back(programAnyoneCanRun());
    return command;
}

class MusicLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        requireFiles({Terminus});
        if (!run("/usr/bin/python3 -c 'import mutagen'") || !run("command -v sox lame flac oggenc"))
            GTEST_FAIL() << "python3-mutagen, sox, lame, flac or vorbis-tools missing: run "
                            "scripts/setup.sh";
        spit(dir.file("make.py"), MakeLibrary);
        ASSERT_TRUE(run("mkdir " + dir.file("music") + " && /usr/bin/python3 " +
                        dir.file("make.py") + " " + dir.file("music")));
        const Outcome converted = velmoFont({"convert", Terminus, font()});
        ASSERT_EQ(converted.status, 0) << converted.err;
    }
    std::string library() const { return dir.file("music"); }
    std::string font() const { return dir.file("TERMINUS.FOT"); }

    TempDir dir;
};

}  // namespace

TEST_F(MusicLibrary, TheMissingCharactersAreThoseMutagenFindsAndTheFontLacks) {
    spit(dir.file("oracle.py"), MissingByMutagen);
    const std::string expected =
        captured("/usr/bin/python3 " + dir.file("oracle.py") + " " + library() + " " + font());
    ASSERT_NE(expected, "");
    const Outcome missing = velmoFont(
        {"coverage", font(), "--music", library(), "--tag-charset", "CP1251", "--missing"});
    EXPECT_EQ(missing.status, 1) << missing.err;
    EXPECT_EQ(missing.out, expected);
    // Japanese is what Terminus lacks; the Cyrillic of the CP1251 tags it has.
    EXPECT_NE(missing.out.find("U+30D5\n"), std::string::npos);  // フ
    EXPECT_EQ(missing.out.find("U+0417\n"), std::string::npos);  // З
    // The file TagLib cannot read and the name that is not UTF-8 are said, escaped.
    EXPECT_NE(missing.err.find("broken.flac: TagLib cannot read its tags; skipped"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("caf\\xe9.txt: the name is not UTF-8"), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.err.find("/usr/share/doc"), std::string::npos);

    // Without the set, TagLib's Latin-1 reading of the same bytes: the С of the ID3v1 title
    // "Звезда по имени Солнце" (byte 0xD1) reads as Ñ. Against a font of one letter, which
    // lacks nearly everything:
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const Outcome inSet = velmoFont({"coverage", dir.file("A.FOT"), "--music", library(),
                                     "--tag-charset", "CP1251", "--missing"});
    const Outcome asLatin1 =
        velmoFont({"coverage", dir.file("A.FOT"), "--music", library(), "--missing"});
    EXPECT_NE(inSet.out.find("U+0421\n"), std::string::npos);
    EXPECT_EQ(inSet.out.find("U+00D1\n"), std::string::npos);
    EXPECT_EQ(asLatin1.out.find("U+0421\n"), std::string::npos);
    EXPECT_NE(asLatin1.out.find("U+00D1\n"), std::string::npos);
}

TEST_F(MusicLibrary, TheReportSaysWhereEachMissingCharacterIsUsed) {
    const Outcome report =
        velmoFont({"coverage", font(), "--music", library(), "--tag-charset", "CP1251"});
    EXPECT_EQ(report.status, 1) << report.err;
    EXPECT_NE(report.out.find("  U+30D5 フ  1 place, e.g. 宇多田ヒカル/First Love.mp3 (title)\n"),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("  U+30AB カ  2 places, e.g. 宇多田ヒカル (name); "
                              "宇多田ヒカル/First Love.mp3 (artist)\n"),
              std::string::npos)
        << report.out;
    // One line a script, then the missing grouped by script, each with its places.
    EXPECT_NE(report.out.find("\n  Greek: 13 covered\n  Han: 3 missing\n  Katakana: 9 missing\n"),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("\nKatakana: 9 missing\n  U+30A1 ァ  1 place"), std::string::npos)
        << report.out;
    // The emoji is listed apart, and counts neither as missing nor in the exit status.
    EXPECT_NE(report.out.find("beyond U+FFFF, which no player font holds: 1 character\n"
                              "  U+1F600 😀  1 place, e.g. Ελλάδα/Καλημέρα 😀.ogg (name)\n"),
              std::string::npos)
        << report.out;

    // Only the Cyrillic and Polish of the library: nothing missing, exit 0.
    spit(dir.file("names.txt"), "Группа крови, Żółć, Świt\n");
    const Outcome covered = velmoFont({"coverage", font(), "--text", dir.file("names.txt")});
    EXPECT_EQ(covered.status, 0) << covered.out << covered.err;
    EXPECT_NE(covered.out.find("music and texts: 19 different characters, 0 missing\n"),
              std::string::npos)
        << covered.out;
}

// Tags whose bytes are CP1251, Shift JIS or GBK, read as Latin-1: without a set, stderr names the
// set each library's tags look like, folder by folder (the French folder is Latin-1 and not
// counted); with auto, what they need is what mutagen's strings need, decoded in the sets they
// were written in.
TEST(Cli, TagsInALegacySetAreNamedAndReadSoWithAuto) {
    if (!run("/usr/bin/python3 -c 'import mutagen'") || !run("command -v sox lame"))
        GTEST_FAIL() << "python3-mutagen, sox or lame missing: run scripts/setup.sh";
    TempDir dir;
    spit(dir.file("make.py"), MakeLegacyLibraries);
    spit(dir.file("oracle.py"), MissingByMutagen);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("make.py") + " " + dir.path().string()));
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const struct {
        std::string library, named, iconv;
    } cases[] = {
        {"cp1251", "WINDOWS-1251", "CP1251"},
        {"shift_jis", "SHIFT_JIS", "CP932"},
        {"gbk", "GB18030", "GB18030"},
    };
    for (const auto& c : cases) {
        const std::string library = dir.file(c.library);
        // legacy.json's entry: {"sets": {...}, "tags": N}, read by Python as the oracle reads it.
        const std::string entry =
            "json.load(open('" + dir.file("legacy.json") + "'))['" + c.library + "']";
        const std::string tags =
            captured("/usr/bin/python3 -c \"import json; print(" + entry + "['tags'], end='')\"");
        const std::string sets = captured("/usr/bin/python3 -c \"import json; print(json.dumps(" +
                                          entry + "['sets']), end='')\"");
        ASSERT_NE(tags, "");

        const Outcome asLatin1 =
            velmoFont({"coverage", dir.file("A.FOT"), "--music", library, "--missing"});
        EXPECT_EQ(asLatin1.err, "velmo-font: " + tags + " tags read as Latin-1 look like " +
                                    c.named + ": --tag-charset " + c.iconv + " reads them so\n")
            << c.library;

        const Outcome automatic = velmoFont({"coverage", dir.file("A.FOT"), "--music", library,
                                             "--tag-charset", "auto", "--missing"});
        EXPECT_EQ(automatic.err, "velmo-font: " + tags + " tags look like " + c.named +
                                     ": read as " + c.iconv + " (--tag-charset auto)\n")
            << c.library;
        const std::string expected =
            captured("/usr/bin/python3 " + dir.file("oracle.py") + " " + library + " " +
                     dir.file("A.FOT") + " '" + sets + "'");
        ASSERT_NE(expected, "");
        EXPECT_EQ(automatic.out, expected) << c.library;
        EXPECT_NE(automatic.out, asLatin1.out) << c.library;
        // The set named reads a library of one set alike (cp1251 holds Latin-1 too).
        const Outcome named = velmoFont({"coverage", dir.file("A.FOT"), "--music", library,
                                         "--tag-charset", c.iconv, "--missing"});
        if (c.library != "cp1251") {
            EXPECT_EQ(named.out, expected) << c.library;
        }
    }
}

// fontconfig's fc-validate, reading the same font through FreeType, is the oracle of --lang.
TEST(Cli, CoverageOfALanguageIsFontconfigsOrthographyMinusTheFont) {
    requireFiles({TerminusOtb});
    for (const std::string language : {"ru", "el", "pl", "vi", "ja"}) {
        const std::string listed = captured("fc-validate -v -l " + language + " " + TerminusOtb);
        std::istringstream lines(listed);
        std::string expected, line;
        while (std::getline(lines, line))
            if (line.rfind("  0x", 0) == 0) {
                std::string code = line.substr(4);
                std::transform(code.begin(), code.end(), code.begin(), ::toupper);
                expected +=
                    "U+" + std::string(code.size() < 4 ? 4 - code.size() : 0, '0') + code + "\n";
            }
        const Outcome missing =
            velmoFont({"coverage", TerminusOtb, "--lang", language, "--missing"});
        EXPECT_EQ(missing.out, expected) << language;
        EXPECT_EQ(missing.status, expected.empty() ? 0 : 1) << language << missing.err;
    }
    // With no needs, the languages it covers in full and those it nearly covers.
    const Outcome languages = velmoFont({"coverage", TerminusOtb});
    EXPECT_EQ(languages.status, 0) << languages.err;
    EXPECT_NE(languages.out.find("languages covered in full ("), std::string::npos);
    EXPECT_NE(languages.out.find(" ru "), std::string::npos) << languages.out;
}

TEST(Cli, CoverageRefusesWhatItCannotRead) {
    requireFiles({Terminus});
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"coverage", Terminus, "--music", dir.file("none")},
         2,
         "velmo-font: " + dir.file("none") + ": no such folder\n"},
        {{"coverage", Terminus, "--lang", "xx-nowhere"},
         2,
         "velmo-font: coverage: --lang: fontconfig knows no language 'xx-nowhere'"},
        {{"coverage", Terminus, "--text", "-", "--tag-charset", "NO-SUCH-SET"},
         2,
         "velmo-font: coverage: --tag-charset: iconv knows no character set 'NO-SUCH-SET'"},
        {{"coverage", dir.file("absent.psf"), "--text", "-"}, 2, "absent.psf"},
        {{"coverage", Terminus, "--missing"}, 2, "--missing lists what"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = velmoFont(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

// --lang ru,el is --lang ru --lang el, for coverage's report, its --missing and complete; a
// tag fontconfig does not know is refused with the nearest it does, which --lang list prints.
TEST(Cli, LanguagesGivenInAListOrOneByOne) {
    requireFiles({Terminus});
    for (const std::vector<std::string>& tail :
         {std::vector<std::string>{}, std::vector<std::string>{"--missing"}}) {
        std::vector<std::string> listed = {"coverage", Terminus, "--lang", "ru,el,vi"};
        std::vector<std::string> repeated = {"coverage", Terminus, "--lang", "ru",
                                             "--lang",   "el",     "--lang", "vi"};
        listed.insert(listed.end(), tail.begin(), tail.end());
        repeated.insert(repeated.end(), tail.begin(), tail.end());
        const Outcome once = velmoFont(listed), apart = velmoFont(repeated);
        EXPECT_EQ(once.status, apart.status);
        EXPECT_EQ(once.out, apart.out);
        EXPECT_EQ(once.err, apart.err);
        EXPECT_NE(once.out.find(tail.empty() ? "\nvi: " : "U+"), std::string::npos) << once.out;
    }
    TempDir dir;
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const auto completed = [&](const std::string& out, std::vector<std::string> languages) {
        std::vector<std::string> arguments = {"complete",
                                              dir.file("A.FOT"),
                                              dir.file(out),
                                              "--fallback",
                                              "/usr/share/unifont/unifont.hex",
                                              "--base-baseline",
                                              "14"};
        arguments.insert(arguments.end(), languages.begin(), languages.end());
        const Outcome outcome = velmoFont(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return readBytes(dir.file(out));
    };
    const auto once = completed("ONCE.FOT", {"--lang", "ru,el"});
    EXPECT_GT(once.size(), 0x3C9u * 32);  // up to ω
    EXPECT_EQ(once, completed("APART.FOT", {"--lang", "ru", "--lang", "el"}));

    const Outcome list = velmoFont({"coverage", Terminus, "--lang", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    std::istringstream lines(list.out);
    std::vector<std::string> tags;
    for (std::string line; std::getline(lines, line);) tags.push_back(line);
    EXPECT_GT(tags.size(), 100u);
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    for (const char* tag : {"ru", "el", "ja", "zh-cn"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } refused[] = {
        {{"coverage", Terminus, "--lang", "ru,jp"},
         "--lang: fontconfig knows no language 'jp'; the nearest it knows: "},
        {{"coverage", Terminus, "--lang", "ru_UA"},
         "--lang: fontconfig knows no language 'ru_UA'; the nearest it knows: ru"},
        {{"complete", Terminus, dir.file("NONE.FOT"), "--lang", "japanese"},
         "--lang: fontconfig knows no language 'japanese'; the nearest it knows: ja"},
        {{"coverage", Terminus, "--lang", "ru,,el"}, "--lang takes a language"},
        {{"coverage", Terminus, "--lang", "ru,"}, "--lang takes a language"},
        {{"coverage", Terminus, "--lang", "list", "--missing"}, "--lang list prints the languages"},
        {{"coverage", Terminus, "--lang", "list,ru"}, "--lang list prints the languages"},
        {{"complete", Terminus, dir.file("NONE.FOT"), "--lang", "list"},
         "--lang list is coverage's"},
    };
    for (const auto& c : refused) {
        const Outcome outcome = velmoFont(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("coverage FONT lists"), std::string::npos) << outcome.err;
    }
    EXPECT_NE(velmoFont(refused[0].arguments).err.find(" ja"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.FOT")));
}

// complete fills what coverage finds missing from the fallback given, moved to BASE's baseline
// (the row under its capitals: a record file has none of its own), and changes no inked glyph
// of BASE; coverage then finds nothing missing.
TEST_F(MusicLibrary, CompleteFillsWhatCoverageFindsMissing) {
    const std::string unifont = "/usr/share/unifont/unifont.hex";
    requireFiles({unifont});
    const std::vector<std::string> needs = {"--music", library(), "--tag-charset", "CP1251"};
    std::vector<std::string> arguments = {"complete", font(), dir.file("OUT.FOT"), "--fallback",
                                          unifont};
    arguments.insert(arguments.end(), needs.begin(), needs.end());
    const Outcome completed = velmoFont(arguments);
    EXPECT_EQ(completed.status, 0) << completed.err;
    EXPECT_NE(completed.err.find("TERMINUS.FOT: baseline on row 12"), std::string::npos)
        << completed.err;
    EXPECT_NE(
        completed.err.find("Katakana: 9 characters from /usr/share/unifont/unifont.hex: U+30A1"),
        std::string::npos)
        << completed.err;
    std::vector<std::string> check = {"coverage", dir.file("OUT.FOT")};
    check.insert(check.end(), needs.begin(), needs.end());
    const Outcome covered = velmoFont(check);
    EXPECT_EQ(covered.status, 0) << covered.out;

    const auto base = readBytes(font());
    const auto out = readBytes(dir.file("OUT.FOT"));
    ASSERT_GE(out.size(), base.size());
    std::size_t changed = 0;
    for (std::size_t at = 0; at < base.size(); at += 32) {
        const bool inked = std::any_of(base.begin() + long(at), base.begin() + long(at) + 32,
                                       [](unsigned char b) { return b != 0; });
        if (inked && !std::equal(base.begin() + long(at), base.begin() + long(at) + 32,
                                 out.begin() + long(at)))
            ++changed;
    }
    EXPECT_EQ(changed, 0u);
    // フ as Unifont draws it, two rows higher: Unifont's baseline is row 14, Terminus's 12.
    const Outcome shown = velmoFont({"show", dir.file("OUT.FOT"), "U+30D5"});
    const Outcome drawn = velmoFont({"show", unifont, "U+30D5"});
    ASSERT_EQ(drawn.out.size(), 16u * 17);
    EXPECT_EQ(shown.out,
              drawn.out.substr(2 * 17) + std::string(16, '.') + "\n" + std::string(16, '.') + "\n");
}

TEST(Cli, CompleteFillsBlankLettersAndWritesNothingOnTrouble) {
    TempDir dir;
    writeBytes(dir.file("A.FOT"), fontWithLetterA());  // 100 records: B is there, blank
    spit(dir.file("text.txt"), "AB");
    const Outcome filled = velmoFont({"complete", dir.file("A.FOT"), dir.file("OUT.FOT"), "--text",
                                      dir.file("text.txt"), "--fallback",
                                      "/usr/share/unifont/unifont.hex", "--base-baseline", "14"});
    EXPECT_EQ(filled.status, 0) << filled.err;
    const auto base = readBytes(dir.file("A.FOT"));
    const auto out = readBytes(dir.file("OUT.FOT"));
    ASSERT_EQ(out.size(), base.size());
    EXPECT_TRUE(std::equal(base.begin() + 65 * 32, base.begin() + 66 * 32, out.begin() + 65 * 32));
    EXPECT_TRUE(std::any_of(out.begin() + 66 * 32, out.begin() + 67 * 32,
                            [](unsigned char b) { return b != 0; }));

    const Outcome trouble =
        velmoFont({"complete", dir.file("A.FOT"), dir.file("NONE.FOT"), "--music", dir.file("no")});
    EXPECT_EQ(trouble.status, 2);
    EXPECT_NE(trouble.err.find("no such folder"), std::string::npos) << trouble.err;
    const Outcome noNeeds = velmoFont({"complete", dir.file("A.FOT"), dir.file("NONE.FOT")});
    EXPECT_EQ(noNeeds.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.FOT")));

    // A character no font has (U+FFFE is none): said, and the rest written, exit 1.
    spit(dir.file("unassigned.txt"), "A\xEF\xBF\xBE");
    const Outcome unfilled = velmoFont({"complete", dir.file("A.FOT"), dir.file("SOME.FOT"),
                                        "--text", dir.file("unassigned.txt"), "--fallback",
                                        "/usr/share/unifont/unifont.hex", "--base-baseline", "14"});
    EXPECT_EQ(unfilled.status, 1) << unfilled.err;
    EXPECT_NE(unfilled.err.find("no font has 1 character: U+FFFE"), std::string::npos)
        << unfilled.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("SOME.FOT")));
}

// Run by a user who may not read a folder, a lyrics file and an MP3 of the library: each is
// named, the characters only they hold are not counted (and said to be unknown), what else the
// library holds is, and the exit status is trouble. complete writes nothing of it, unless
// --partial, which writes what it could and still says trouble.
TEST_F(MusicLibrary, WhatCannotBeReadIsNamedAndIsTrouble) {
    std::string whyNot;
    const auto asUser = unprivilegedCommand(whyNot);
    if (!asUser) GTEST_SKIP() << whyNot;
    const auto run = [&](std::vector<std::string> arguments) {
        std::vector<std::string> all = *asUser;
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(all);
    };
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const Outcome before =
        velmoFont({"coverage", dir.file("A.FOT"), "--music", library(), "--missing"});
    const std::vector<std::string> hidden = {"Кино/Группа крови", "Zespół/album.cue",
                                             "宇多田ヒカル/First Love.mp3"};
    for (const std::string& place : hidden)
        ASSERT_EQ(::chmod((library() + "/" + place).c_str(), 0), 0) << place;

    const Outcome missing = run({"coverage", dir.file("A.FOT"), "--music", library(), "--missing"});
    EXPECT_EQ(missing.status, 2) << missing.err;
    for (const std::string& place : hidden)
        EXPECT_NE(
            missing.err.find("velmo-font: " + library() + "/" + place + ": Permission denied\n"),
            std::string::npos)
            << missing.err;
    EXPECT_NE(missing.err.find("velmo-font: 3 places of the music and texts could not be read: "
                               "what characters they hold is unknown\n"),
              std::string::npos)
        << missing.err;
    // ё only in the lyrics of the folder, Ś only in the cue sheet, フ only in the MP3's title;
    // カ is in the name of the MP3's folder too, and the walk went on past the folder.
    for (const std::string code : {"U+0451", "U+015A", "U+30D5"}) {
        EXPECT_NE(before.out.find(code + "\n"), std::string::npos) << code;
        EXPECT_EQ(missing.out.find(code + "\n"), std::string::npos) << code;
    }
    for (const std::string code : {"U+30AB", "U+0417", "U+0141"})
        EXPECT_NE(missing.out.find(code + "\n"), std::string::npos) << code;

    const Outcome report = run({"coverage", dir.file("A.FOT"), "--music", library()});
    EXPECT_EQ(report.status, 2);
    EXPECT_NE(report.out.find("\n3 places of the music and texts could not be read (named on "
                              "stderr): their characters are unknown\n"),
              std::string::npos)
        << report.out;

    // Where the user may write.
    std::filesystem::create_directory(dir.file("out"));
    ::chmod(dir.file("out").c_str(), 0777);
    const std::string out = dir.file("out/OUT.FOT");
    const std::vector<std::string> complete = {"complete",     dir.file("A.FOT"), out,
                                               "--music",      library(),         "--fallback",
                                               UnifontHexPath, "--base-baseline", "14"};
    const Outcome refused = run(complete);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("velmo-font: " + out +
                               ": not written, as 3 places of the music and texts could not be "
                               "read (--partial writes what could be)\n"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    std::vector<std::string> partial = complete;
    partial.push_back("--partial");
    const Outcome written = run(partial);
    EXPECT_EQ(written.status, 2) << written.err;
    EXPECT_NE(written.err.find(" characters from /usr/share/unifont/unifont.hex: "),
              std::string::npos)
        << written.err;
    EXPECT_TRUE(std::filesystem::exists(out));
}

// A folder the walk cannot open (here one whose path is longer than the system takes, at the
// bottom of a chain of 1,100) is named and skipped; the walk goes on, and the twelve folders
// beside the chain are read.
TEST(Cli, CoverageGoesOnPastAFolderItCannotRead) {
    TempDir dir;
    const std::string library = dir.file("music");
    const std::u32string letters = U"αβγδεζηθικλμ";
    std::filesystem::create_directory(library);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string folder = library + "/" + std::to_string(i + 10);
        std::filesystem::create_directory(folder);
        std::string letter;
        const char32_t c = letters[i];
        letter += char(0xC0 | (c >> 6));
        letter += char(0x80 | (c & 0x3F));
        spit(folder + "/song.lrc", "[00:01.00]" + letter + "\n");
    }
    // The chain, made through descriptors: no path names its deep end.
    int fd = ::open(library.c_str(), O_DIRECTORY | O_RDONLY);
    ASSERT_EQ(::mkdirat(fd, "chain", 0755), 0);
    for (int depth = 0; fd >= 0 && depth <= 1100; ++depth) {
        const int next = ::openat(fd, depth ? "abc" : "chain", O_DIRECTORY | O_RDONLY);
        ::close(fd);
        fd = next;
        if (fd >= 0 && depth < 1100) ::mkdirat(fd, "abc", 0755);
    }
    ASSERT_GE(fd, 0);
    ::close(fd);
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const Outcome missing =
        velmoFont({"coverage", dir.file("A.FOT"), "--music", library, "--missing"});
    run("rm -rf " + library + "/chain");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(": File name too long\n"), std::string::npos)
        << missing.err.substr(0, 300);
    EXPECT_NE(missing.err.find("velmo-font: 1 place of the music and texts could not be read"),
              std::string::npos)
        << missing.err.substr(0, 300);
    for (const char32_t c : letters) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X\n", unsigned(c));
        EXPECT_NE(missing.out.find(code), std::string::npos) << code;
    }
}

// Lyrics past the 16 MiB a text may have are trouble with their size; the first 20 places
// that could not be read are named, and the rest counted, whatever their number.
TEST(Cli, CoverageNamesTheFirstPlacesItCouldNotReadAndCountsTheRest) {
    TempDir dir;
    const std::string library = dir.file("music");
    std::filesystem::create_directory(library);
    for (int i = 10; i < 35; ++i) {
        const std::string lyrics = library + "/" + std::to_string(i) + ".lrc";
        spit(lyrics, "");
        std::filesystem::resize_file(lyrics, (std::size_t(16) << 20) + 1);  // sparse
    }
    const Outcome missing = velmoFont({"coverage", Terminus, "--music", library, "--missing"});
    EXPECT_EQ(missing.status, 2);
    std::string expected;
    for (int i = 10; i < 30; ++i)
        expected += "velmo-font: " + library + "/" + std::to_string(i) +
                    ".lrc: 16777217 bytes, larger than 16 MiB, no text a player shows\n";
    expected +=
        "velmo-font: 25 places of the music and texts could not be read (the first 20 "
        "named): what characters they hold is unknown\n";
    EXPECT_EQ(missing.err, expected);
}

// Tags that do not fit in memory (a FLAC of 64 pictures of 16 MB: a sparse file, nothing on
// the disk) are trouble, named, and the rest of the library is read.
TEST(Cli, TagsThatDoNotFitInMemoryAreTrouble) {
#ifdef VELMO_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    TempDir dir;
    const std::string library = dir.file("music");
    std::filesystem::create_directory(library);
    const Outcome made = runProgram(
        {"/usr/bin/python3", "-c",
         "import struct, subprocess, sys\n"
         "wav, flac, out = sys.argv[1:]\n"
         "subprocess.run(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', wav, 'trim', '0',\n"
         "                '0.05'], check=True)\n"
         "subprocess.run(['flac', '-s', '-f', wav, '-o', flac], check=True)\n"
         "src = open(flac, 'rb').read()\n"
         "size = int.from_bytes(src[5:8], 'big')\n"  // STREAMINFO, the first block
         "head, rest = src[4:8 + size], src[8 + size:]\n"
         "with open(out, 'wb') as f:\n"
         "    f.write(b'fLaC' + bytes([head[0] & 0x7f]) + head[1:])\n"
         "    block = (1 << 24) - 1\n"
         "    for i in range(64):\n"
         "        f.write(bytes([6]) + block.to_bytes(3, 'big'))\n"
         "        f.write(struct.pack('>8I', 3, 0, 0, 0, 0, 0, 0, block - 32))\n"
         "        f.seek(block - 32, 1)\n"
         "    if head[0] & 0x80:\n"  // STREAMINFO was the last block: padding is now
         "        f.write(bytes([1 | 0x80, 0, 0, 4]) + bytes(4))\n"
         "    f.write(rest)\n",
         dir.file("tone.wav"), dir.file("tone.flac"), library + "/Żółć.flac"});
    ASSERT_EQ(made.status, 0) << made.err;
    spit(library + "/song.lrc", "Świt\n");
    writeBytes(dir.file("A.FOT"), fontWithLetterA());
    const Outcome read =
        velmoFontWithin(400000, {"coverage", dir.file("A.FOT"), "--music", library, "--missing"});
    EXPECT_EQ(read.status, 2) << read.err;
    EXPECT_EQ(read.err, "velmo-font: " + library +
                            "/Żółć.flac: its tags do not fit in memory\n"
                            "velmo-font: 1 place of the music and texts could not be read: what "
                            "characters they hold is unknown\n");
    // The file's name and the lyrics are read.
    EXPECT_NE(read.out.find("U+015A\n"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("U+017B\n"), std::string::npos) << read.out;
}

// --text reads pipes, standard input, FIFOs and process substitution (a /dev/fd pipe) as it
// reads files, to the same 16 MiB; past it, the refusal (with the size where it is known) is
// trouble, and /dev/zero is refused once 16 MiB are read. ($1 is velmo-font, $2 the font.)
TEST(Cli, CoverageReadsTextFromPipesWithinTheBoundOfFiles) {
    requireFiles({Terminus});
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.file("big.txt");
    spit(big, "");
    std::filesystem::resize_file(big, (std::size_t(16) << 20) + 1);
    const std::string covered =
        "music and texts: 1 different characters, 0 missing\nby script:\n  Cyrillic: 1 covered\n";
    const struct {
        std::string script;
        int status;
        std::string out, err;
    } cases[] = {
        {"printf 'ЖЖ' | \"$1\" coverage \"$2\" --text -", 0, covered, ""},
        {"\"$1\" coverage \"$2\" --text <(printf 'ЖЖ')", 0, covered, ""},
        // The writer gives up should velmo-font never open the FIFO.
        {"timeout 10 tee " + fifo + " <<<'ЖЖ' >/dev/null & \"$1\" coverage \"$2\" --text " + fifo,
         0, covered, ""},
        // Exactly the bound, from a pipe.
        {"head -c 16777216 /dev/zero | tr '\\0' a | \"$1\" coverage \"$2\" --text -", 0,
         "music and texts: 1 different characters, 0 missing\nby script:\n  Latin: 1 covered\n",
         ""},
        {"\"$1\" coverage \"$2\" --text - < /dev/zero", 2, "",
         "velmo-font: standard input: more than 16 MiB, no text a player shows\n"},
        {"\"$1\" coverage \"$2\" --text /dev/zero", 2, "",
         "velmo-font: /dev/zero: more than 16 MiB, no text a player shows\n"},
        {"\"$1\" coverage \"$2\" --text " + big, 2, "",
         "velmo-font: " + big + ": 16777217 bytes, larger than 16 MiB, no text a player shows\n"},
        {"\"$1\" coverage \"$2\" --text " + dir.file("none.txt"), 2, "",
         "velmo-font: " + dir.file("none.txt") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome run =
            runProgram({"/bin/bash", "-c", c.script, "bash", VELMO_FONT_PROGRAM, Terminus});
        EXPECT_EQ(run.status, c.status) << c.script << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.script;
        EXPECT_EQ(run.err, c.err) << c.script;
    }
}

// The player draws one glyph a code, left to right: Arabic comes out unjoined and reversed,
// Hebrew reversed, Thai's vowel and tone marks each in a cell of its own. A font with their
// glyphs covers them, yet they are reported apart, by script, and the exit status and
// --missing take no notice of them. (DejaVu Sans has the Arabic and Hebrew, Unifont the Thai.)
TEST(Cli, CoverageReportsApartWhatThePlayerShowsButNotAsWritten) {
    const std::string DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string Unifont = "/usr/share/fonts/opentype/unifont/unifont.otf";
    requireFiles({DejaVu, Unifont});
    TempDir dir;
    spit(dir.file("arabic.txt"), "سلام\nمرحبا\n");
    spit(dir.file("hebrew.txt"), "שלום سلام\n");
    spit(dir.file("thai.txt"), "สวัสดี\n");
    spit(dir.file("latin.txt"), "Zoë\n");
    const std::vector<std::string> texts = {
        "--text", dir.file("arabic.txt"), "--text", dir.file("hebrew.txt"),
        "--text", dir.file("thai.txt"),   "--text", dir.file("latin.txt")};
    const auto coverage = [&](const std::string& font, std::vector<std::string> more) {
        std::vector<std::string> arguments = {"coverage", font};
        arguments.insert(arguments.end(), texts.begin(), texts.end());
        arguments.insert(arguments.end(), more.begin(), more.end());
        return velmoFont(arguments);
    };

    const Outcome all = coverage(Unifont, {});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out,
              "music and texts: 20 different characters, 0 missing, 13 shown but not as written\n"
              "by script:\n"
              "  Arabic: 7 shown but not as written (drawn unjoined and left to right)\n"
              "  Common: 1 covered\n"
              "  Hebrew: 4 shown but not as written (drawn left to right)\n"
              "  Latin: 3 covered\n"
              "  Thai: 3 covered, 2 shown but not as written (marks each in a cell of their own)\n"
              "shown but not as written, the player drawing one glyph a code, left to right:\n"
              // Places counted once however many of the script's letters each holds.
              "  Arabic: 7 characters in 2 places, drawn unjoined and left to right\n"
              "    U+0627 ا  U+0628 ب  U+062D ح  U+0631 ر  U+0633 س  U+0644 ل  U+0645 م\n"
              "  Hebrew: 4 characters in 1 place, drawn left to right\n"
              "    U+05D5 ו  U+05DC ל  U+05DD ם  U+05E9 ש\n"
              "  Thai: 2 characters in 1 place, marks each in a cell of their own\n"
              "    U+0E31 ั  U+0E35 ี\n");
    const Outcome none = coverage(Unifont, {"--missing"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");

    // DejaVu Sans lacks Thai: the Thai is missing, its script marked, and all of it in
    // --missing, as before; the Arabic and Hebrew still apart.
    const Outcome mixed = coverage(DejaVu, {});
    EXPECT_EQ(mixed.status, 1) << mixed.err;
    EXPECT_NE(mixed.out.find("by script:\n"
                             "  Arabic: 7 shown but not as written (drawn unjoined and left to "
                             "right)\n"
                             "  Common: 1 covered\n"
                             "  Hebrew: 4 shown but not as written (drawn left to right)\n"
                             "  Latin: 3 covered\n"
                             "  Thai: 5 missing (marks each in a cell of their own)\n"
                             "shown but not as written"),
              std::string::npos)
        << mixed.out;
    EXPECT_NE(mixed.out.find("\nThai: 5 missing (marks each in a cell of their own)\n"
                             "  U+0E14 ด  1 place, e.g. " +
                             dir.file("thai.txt") + " (text)\n"),
              std::string::npos)
        << mixed.out;
    const Outcome missing = coverage(DejaVu, {"--missing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "U+0E14\nU+0E27\nU+0E2A\nU+0E31\nU+0E35\n");

    // The languages of such scripts are marked, whether asked for or listed.
    const Outcome languages = velmoFont({"coverage", DejaVu, "--lang", "he", "--lang", "ru"});
    EXPECT_EQ(languages.status, 0) << languages.err;
    EXPECT_EQ(languages.out,
              "he: 27 of 27 characters covered; shown but not as written: drawn left to right\n"
              "ru: 66 of 66 characters covered\n");
    const Outcome listed = velmoFont({"coverage", DejaVu});
    EXPECT_NE(listed.out.find(" ar* "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(" ru "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\n  drawn left to right: he yi\n"), std::string::npos) << listed.out;
}
