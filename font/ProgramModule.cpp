/*
 * Opens a shared object by the running program's own path, read from /proc/self/exe, trying its
 * folder first and then the module folder below it, and keeps the loader's message for each failed
 * try.
 */
#include "ProgramModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace velmo::font {

ProgramModule::ProgramModule(const std::string& name) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        failure_ = "cannot tell where this program is: " + error.message();
        return;
    }
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& place :
         {folder / name, folder / VELMO_MODULES_FROM_BINDIR / name}) {
        handle_ = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            failure_.clear();
            return;
        }
        // Each failed place adds its message, joined by "; ", so failure() lists both tries.
        failure_ += (failure_.empty() ? "" : "; ") + std::string(::dlerror());
    }
}

ProgramModule::~ProgramModule() {
    if (handle_) ::dlclose(handle_);
}

void* ProgramModule::entry(const char* symbol) const {
    return handle_ ? ::dlsym(handle_, symbol) : nullptr;
}

}  // namespace velmo::font
