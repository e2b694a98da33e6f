// The floor for rasterising a whole font: FreeType alone loading and rendering every glyph of
// the Unicode charmap with monochrome hinting at 16 px, on two threads with a face each, the
// glyphs split between them in turns; nothing is kept or written.
//   freetype_floor FONT [THREADS]

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: freetype_floor FONT [THREADS]\n");
        return 2;
    }
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    std::vector<FT_UInt> glyphs;
    {
        FT_Library library;
        FT_Face face;
        if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 1;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
             code = FT_Get_Next_Char(face, code, &glyph))
            if (code <= 0xFFFF) glyphs.push_back(glyph);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    constexpr std::size_t Chunk = 256;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            FT_Library library;
            FT_Face face;
            if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
                FT_Set_Pixel_Sizes(face, 0, 16))
                std::exit(1);
            for (std::size_t start = std::size_t(t) * Chunk; start < glyphs.size();
                 start += std::size_t(threads) * Chunk)
                for (std::size_t i = start; i < glyphs.size() && i < start + Chunk; ++i)
                    FT_Load_Glyph(face, glyphs[i], FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
            FT_Done_Face(face);
            FT_Done_FreeType(library);
        });
    for (std::thread& worker : workers) worker.join();
    return 0;
}
