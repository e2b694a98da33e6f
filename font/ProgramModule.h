#pragma once

#include <string>

namespace velmo::font {

// A shared object of this program's own, loaded only by the command that needs it (so that
// what it links does not slow every start): found beside the running program, as it is built,
// or in the installed module folder (VELMO_MODULES_FROM_BINDIR, relative to the program's
// folder). Closed when destroyed.
class ProgramModule {
  public:
    explicit ProgramModule(const std::string& name);
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;
    ~ProgramModule();

    bool isOpen() const { return handle_ != nullptr; }
    // Where it is not open, why: each place tried, as the loader tells it.
    const std::string& failure() const { return failure_; }
    // The entry point of that name, or null where the module has none.
    void* entry(const char* symbol) const;

  private:
    void* handle_ = nullptr;
    std::string failure_;
};

}  // namespace velmo::font
