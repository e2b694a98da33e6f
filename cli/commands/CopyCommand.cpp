/*
 * Copies a font file through the editor's own loader and saver. runCopy loads IN into a fresh
 * SymbolAtlas, then saves that same atlas as OUT, and runs each step through OnFile with the path
 * that step works on.
 */
#include <memory>

#include "cli/Commands.h"
#include "cli/FontArguments.h"
#include "font/FontFile.h"
#include "font/InOutError.h"

namespace velmo::cli {

namespace {

int runCopy(const Arguments& args, std::ostream&, std::ostream&) {
    auto atlas = std::make_unique<font::SymbolAtlas>();
    OnFile(args[0], [&] { font::LoadFontFile(args[0], *atlas); });
    OnFile(args[1], [&] { font::SaveFontFile(args[1], *atlas); });
    return ExitOk;
}

}  // namespace

extern const Command CopyCommand = {
    "copy",
    "IN OUT",
    "load IN and save it as OUT, exactly as the editor does",
    "Load the font IN into an atlas and save it as OUT, through exactly the editor's loading\n"
    "and saving. OUT is replaced only when the whole font was written; trailing bytes of IN\n"
    "are dropped.\n",
    {},
    runCopy,
};

}  // namespace velmo::cli
