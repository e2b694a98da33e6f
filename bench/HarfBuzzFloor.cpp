// The floor for writing an OpenType font as the writers do: HarfBuzz's face builder alone
// assembling the tables of a font already written (each read in place from the file), and the
// bytes put where OUT is through a temporary file, flushed and renamed over it. No glyph is
// chosen, traced or encoded.
//   harfbuzz_floor FONT OUT

#include <fcntl.h>
#include <hb.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: harfbuzz_floor FONT OUT\n");
        return 2;
    }
    hb_blob_t* file = hb_blob_create_from_file_or_fail(argv[1]);
    if (!file) {
        std::fprintf(stderr, "harfbuzz_floor: cannot read %s\n", argv[1]);
        return 1;
    }
    hb_face_t* font = hb_face_create(file, 0);
    hb_face_t* builder = hb_face_builder_create();
    hb_tag_t tags[64];
    unsigned count = 64;
    hb_face_get_table_tags(font, 0, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
        hb_blob_t* table = hb_face_reference_table(font, tags[i]);
        hb_face_builder_add_table(builder, tags[i], table);
        hb_blob_destroy(table);
    }
    hb_blob_t* assembled = hb_face_reference_blob(builder);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(assembled, &length);
    const std::string temporary = std::string(argv[2]) + ".floor-save";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = out >= 0 && ::write(out, bytes, length) == ssize_t(length) &&
                         ::fsync(out) == 0 && ::close(out) == 0 &&
                         ::rename(temporary.c_str(), argv[2]) == 0;
    hb_blob_destroy(assembled);
    hb_face_destroy(builder);
    hb_face_destroy(font);
    hb_blob_destroy(file);
    if (!written || count == 0 || length == 0) {
        std::fprintf(stderr, "harfbuzz_floor: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
