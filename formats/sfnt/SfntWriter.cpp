/*
 * Builds sfnt fonts from a glyph table: a bitmap-only OTB, a TrueType font with outlines and the
 * strike, and that TrueType compressed as WOFF2. For outlines, traceAndEncode traces glyphs in
 * chunks into per-thread runs while the calling thread makes the other tables, then joins the runs
 * into one glyf layout, copies them into fresh pages in parallel, and finishes head and maxp from
 * the outline facts. assemble gives every table to a HarfBuzz face builder, and the serialized
 * blob is copied into a string or written straight to an output. The three format rows at the end
 * tie these writers to their names and readers.
 */
#include "formats/sfnt/SfntWriter.h"

#include <hb.h>

#include <memory>
#include <thread>

#include "font/FreshPages.h"
#include "font/ProgramModule.h"
#include "formats/freetype/FreeTypeFont.h"
#include "formats/freetype/FreeTypeThreads.h"
#include "formats/io/FontOutput.h"
#include "formats/sfnt/GlyfTable.h"
#include "formats/sfnt/PixelOutline.h"
#include "formats/sfnt/SfntTables.h"
#include "formats/sfnt/woff2/Woff2Module.h"

namespace velmo::formats {

namespace sfnt {

namespace {

// Lets a unique_ptr release the HarfBuzz face on every path out of assemble, throws included.
struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct BlobDeleter {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};

void add(hb_face_t* face, const char* tag, const std::uint8_t* bytes, std::size_t size) {
    // The builder keeps a reference to the blob, and the bytes outlive the face.
    const std::unique_ptr<hb_blob_t, BlobDeleter> blob(
        hb_blob_create(reinterpret_cast<const char*>(bytes), unsigned(size),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    // Only the first four characters of tag are read, which matches SfntTable's four-character
    // tags; a refusal from the builder becomes a FormatError naming the table.
    if (!hb_face_builder_add_table(face, hb_tag_from_string(tag, 4), blob.get()))
        throw glyphs::FormatError(std::string("could not add the ") + tag + " table");
}

// Glyphs traced and encoded a chunk at a time, on a thread or more besides for a font of
// thousands, each thread into a run of its own.
constexpr std::size_t TracedChunk = 512;
// 4096 glyphs: a smaller font is traced on the calling thread alone, with helpers left at 0.
constexpr std::size_t TracedWorthAThread = 8 * TracedChunk;
// A cap on all threads, the calling one included, because helpers is min(cores, 8) - 1.
constexpr unsigned MostTracingThreads = 8;
// About what a glyph of Unifont takes in glyf, so that a run seldom grows.
constexpr std::size_t GlyfBytesAGlyph = 256;

// A font's glyf bytes, in pages of their own that the threads copying them touch first.
struct GlyfBytes {
    font::FreshPages pages;
    std::size_t size = 0;
    // The glyf bytes start at the first fresh page; size is the layout's byte count.
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(pages.data()); }
};

// A font's tables: for outlines, what glyf and loca hold (glyf's bytes apart), and the others.
struct MadeTables {
    GlyfTables glyf;
    std::vector<SfntTable> others;
};

MadeTables traceAndEncode(const SfntGlyphs& chosen, const std::string& family, GlyfBytes& glyf) {
    const auto& glyphs = chosen.glyphs;
    freetype::Chunks chunks(glyphs.size(), TracedChunk);
    const unsigned cores = std::thread::hardware_concurrency();
    // With 10000 glyphs and 16 cores this gives min(16, 8) - 1 = 7 helpers and 8 runs; with 3000
    // glyphs, or a single core, it gives none.
    const std::size_t helpers = cores < 2 || glyphs.size() < TracedWorthAThread
                                    ? 0
                                    : std::min(cores, MostTracingThreads) - 1;
    std::vector<GlyfRun> runs(helpers + 1);
    std::vector<GlyfPiece> pieces(chunks.count());
    // This is engaged only inside the first pass, by thread 0, so the strike and names are built
    // while the helpers trace.
    std::optional<SfntTableMaker> tables;
    freetype::RunInChunks(chunks, helpers, [&](std::size_t thread, freetype::Chunks& mine) {
        // The calling thread makes the strike and the names first; the others start tracing.
        if (thread == 0) tables.emplace(chosen, family);
        GlyfRun& run = runs[thread];
        // An even split of the glyphs plus one chunk of slack. With 10000 glyphs and 8 runs that
        // is 1250 + 512 = 1762 glyphs and 1762 × 256 bytes reserved.
        const std::size_t share = glyphs.size() / (helpers + 1) + TracedChunk;
        run.reserve(share, share * GlyfBytesAGlyph);
        for (freetype::Chunks::Chunk chunk; mine.next(chunk);) {
            // The run's glyph count before and after the chunk marks that chunk's part of the run.
            // Storing it at chunk.index keeps pieces in glyph order, whichever thread traced them.
            const std::size_t first = run.glyphs();
            for (std::size_t i = chunk.from; i < chunk.to; ++i) {
                const SfntGlyph& glyph = glyphs[i];
                run.addTraced(glyph.rows, glyph.columns, chosen.baseline, UnitsPerPixel);
            }
            pieces[chunk.index] = {&run, first, run.glyphs()};
        }
    });
    // JoinGlyf gives the total glyf size and each piece's offset, so the pages are allocated once
    // at their full size, and only after all tracing is done.
    GlyfLayout layout;
    MadeTables made{JoinGlyf(pieces, layout), {}};
    glyf = {font::FreshPages(layout.bytes), layout.bytes};
    // One chunk per piece, so the copying threads share out whole pieces, each writing to its own
    // offset in the pages.
    freetype::Chunks copies(pieces.size(), 1);
    freetype::RunInChunks(copies, helpers, [&](std::size_t, freetype::Chunks& mine) {
        for (freetype::Chunks::Chunk chunk; mine.next(chunk);)
            CopyPiece(pieces[chunk.index], glyf.data() + layout.offsets[chunk.index]);
    });
    // finish is rvalue-qualified, so the maker is moved into it. It runs only after both passes,
    // when longOffsets, maxPoints and maxContours are known.
    made.others = std::move(*tables).finish(
        OutlineFacts{made.glyf.longOffsets, made.glyf.maxPoints, made.glyf.maxContours});
    return made;
}

// The assembled font, held as HarfBuzz made it.
using SfntBlob = std::unique_ptr<hb_blob_t, BlobDeleter>;

SfntBlob assemble(const glyphs::GlyphTable& table, const std::string& family, Flavour flavour,
                  const std::function<void(const std::string&)>& note) {
    const SfntGlyphs chosen = ChooseGlyphs(table);
    // A message is given only when a callback was passed and some codes were left out.
    if (note && !chosen.leftOut.empty()) note(LeftOutText(chosen.leftOut));
    GlyfBytes glyfBytes;
    MadeTables made;
    // The bitmap flavour has no glyf or loca; SfntTables gets no outline facts, and glyfBytes
    // stays empty.
    if (flavour == Flavour::Outlines)
        made = traceAndEncode(chosen, family, glyfBytes);
    else
        made.others = SfntTables(chosen, family, std::nullopt);
    // glyfBytes and made are declared before face, so they are destroyed after it. This matters
    // because add gives HarfBuzz their bytes read-only, without a copy.
    const std::unique_ptr<hb_face_t, FaceDeleter> face(hb_face_builder_create());
    for (const SfntTable& each : made.others)
        add(face.get(), each.tag, each.bytes.data(), each.bytes.size());
    if (flavour == Flavour::Outlines) {
        add(face.get(), "glyf", glyfBytes.data(), glyfBytes.size);
        add(face.get(), "loca", made.glyf.loca.data(), made.glyf.loca.size());
    }
    // The builder face serializes every added table into one blob. A zero length is the only
    // failure signal checked here.
    SfntBlob blob(hb_face_reference_blob(face.get()));
    if (hb_blob_get_length(blob.get()) == 0)
        throw glyphs::FormatError("HarfBuzz could not assemble the font");
    return blob;
}

// The view points into the blob's memory and is valid only while that blob lives.
std::string_view bytesOf(const SfntBlob& blob) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    return {data, length};
}

}  // namespace

std::string WriteSfnt(const glyphs::GlyphTable& table, const std::string& family, Flavour flavour,
                      const std::function<void(const std::string&)>& note) {
    // The blob returned by assemble is a temporary that lives to the end of this full expression,
    // so the string copies the bytes before the blob is destroyed.
    return std::string(bytesOf(assemble(table, family, flavour, note)));
}

// The font written from HarfBuzz's bytes, not a copy of them.
void WriteSfnt(FontOutput& output, const glyphs::GlyphTable& table, const std::string& family,
               Flavour flavour, const std::function<void(const std::string&)>& note) {
    // As in the overload above, the temporary blob outlives write, so the bytes are never copied
    // into a string.
    output.write(bytesOf(assemble(table, family, flavour, note)));
}

namespace {

constexpr const char* Woff2ModuleName = "velmo-font-woff2.so";
// Brotli's quality: 9 compresses all of Unifont in about 2 s, to within a seventh of what 11,
// the library's own default, gives in ten times as long.
constexpr int Woff2Quality = 9;

}  // namespace

// The module is opened again on every call and closed when module goes out of scope, after out
// already holds the result.
std::string CompressWoff2(const std::string& truetype) {
    const font::ProgramModule module(Woff2ModuleName);
    if (!module.isOpen()) throw glyphs::FormatError("WOFF2 cannot be written: " + module.failure());
    const auto compress =
        reinterpret_cast<VelmoCompressWoff2>(module.entry("velmo_compress_woff2"));
    if (!compress)
        throw glyphs::FormatError(std::string("WOFF2 cannot be written: ") + Woff2ModuleName +
                                  " is not the module of this velmo-font");
    std::string out;
    // The lambda captures nothing, so it converts to the module's C function pointer; out reaches
    // it through the void* argument.
    const bool done = compress(
        reinterpret_cast<const unsigned char*>(truetype.data()), truetype.size(), Woff2Quality,
        [](void* to, const unsigned char* bytes, size_t size) {
            // assign replaces the whole string with the compressed file, so only the last call
            // would remain if put were called more than once.
            static_cast<std::string*>(to)->assign(reinterpret_cast<const char*>(bytes), size);
        },
        &out);
    if (!done) throw glyphs::FormatError("the WOFF2 library could not compress the font");
    return out;
}

}  // namespace sfnt

namespace {

std::string familyOf(const FontOutput& output, const glyphs::GlyphTable& table,
                     const WriteOptions& options) {
    // The --family option comes first, then the source font's family, then the output's name (see
    // FamilyOf).
    return sfnt::FamilyOf(options.own.text("--family"), table.source.family, output.name());
}

void writeOtb(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    sfnt::WriteSfnt(output, table, familyOf(output, table, options), sfnt::Flavour::Bitmap,
                    options.note);
}

void writeTtf(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    sfnt::WriteSfnt(output, table, familyOf(output, table, options), sfnt::Flavour::Outlines,
                    options.note);
}

void writeWoff2(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    output.write(sfnt::CompressWoff2(sfnt::WriteSfnt(table, familyOf(output, table, options),
                                                     sfnt::Flavour::Outlines, options.note)));
}

bool looksLikeWoff2(std::string_view start) {
    // substr returns a shorter view for input of fewer than four bytes, so that input never
    // matches the signature.
    return start.substr(0, 4) == "wOF2";
}

constexpr FormatOption WriteOwn[] = {
    {"--family", "NAME",
     "OTB, TrueType and WOFF2 out: the family the font is named (default: the\n"
     "source's family, else the output's file name)",
     0, 255, false, true},
};

constexpr std::string_view OtbNames[] = {"otb"};
constexpr std::string_view TtfNames[] = {"ttf"};
constexpr std::string_view TtfAliases[] = {"truetype"};
constexpr std::string_view Woff2Names[] = {"woff2"};

}  // namespace

extern constinit const FormatRow TtfFormat = {
    .names = TtfNames,
    .aliases = TtfAliases,
    .extensions = TtfNames,
    .description = "TrueType; written as outlines of the pixels with the 16-pixel strike",
    .title = "TrueType",
    .looksLike = LooksLikeTrueType,
    .read = ReadFreeTypeInput,
    .write = writeTtf,
    .readOptions = FreeTypeReadOptions,
    .writeOptions = WriteOwn,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};
extern constinit const FormatRow OtbFormat = {
    .names = OtbNames,
    .extensions = OtbNames,
    .description = "OpenType bitmap-only (EBDT); written as one 16-pixel strike",
    .title = "OTB",
    // Its signature is TrueType's; a font of either reads alike.
    .read = ReadFreeTypeInput,
    .write = writeOtb,
    .readOptions = FreeTypeReadOptions,
    .writeOptions = WriteOwn,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};
extern constinit const FormatRow Woff2Format = {
    .names = Woff2Names,
    .extensions = Woff2Names,
    .description = "WOFF2, for the web; written as the TrueType compressed",
    .title = "WOFF2",
    .looksLike = looksLikeWoff2,
    .read = ReadFreeTypeInput,
    .write = writeWoff2,
    .readOptions = FreeTypeReadOptions,
    .writeOptions = WriteOwn,
    .placement = Placement::ByBaseline,
    .codes = CodesFrom::TheFile,
};

}  // namespace velmo::formats
