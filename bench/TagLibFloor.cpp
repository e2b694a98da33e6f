// The floor for reading a music library: TagLib alone opening every audio file under a folder
// and reading the five tags a player shows (title, artist, album, album artist, genre); names,
// texts and what the characters are is left out.
//   taglib_floor DIR

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: taglib_floor DIR\n");
        return 2;
    }
    std::size_t files = 0, values = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file()) continue;
        const TagLib::FileRef file(entry.path().c_str(), false);
        if (file.isNull()) continue;
        ++files;
        const TagLib::PropertyMap properties = file.file()->properties();
        for (const char* key : {"TITLE", "ARTIST", "ALBUM", "ALBUMARTIST", "GENRE"})
            if (const auto found = properties.find(key); found != properties.end())
                values += found->second.size();
    }
    std::printf("%zu files, %zu values\n", files, values);
    return 0;
}
