/*
 * Builds the benchmark font fixture: the constructor makes a uniquely named folder and writes
 * 65536 records of 32 bytes, each byte the top eight bits of a linear congruential generator
 * seeded with 1, so every run gets identical bytes; font() and file() name paths inside the
 * folder, and the destructor deletes all of it.
 */
#pragma once

// A temporary folder holding a full 65536-record font of varied bytes, removed at the end.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class BenchFont {
  public:
    BenchFont() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmo-bench-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        std::vector<char> bytes(std::size_t(65536) * 32);
        std::uint32_t state = 1;
        for (auto& b : bytes) b = char((state = state * 1664525u + 1013904223u) >> 24);
        std::ofstream(font(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~BenchFont() { std::filesystem::remove_all(folder_); }
    // Copying is disabled so that only one destructor removes the folder.
    BenchFont(const BenchFont&) = delete;
    BenchFont& operator=(const BenchFont&) = delete;

    std::string font() const { return (folder_ / "FULL.FOT").string(); }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

  private:
    std::filesystem::path folder_;
};
