#pragma once
// The files of a fuzz target that reads from disk: one folder of its own,
// made on first use and removed with everything in it when the program
// ends, and the input written into a file there. The folder lies in memory
// (/dev/shm) where the system has it, so that a run's writes, syncs and
// renames cost no disk: a real file system, but no waiting on one.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzscratch {

// The folder, ending in "/".
inline const std::string& Folder() {
  static const std::string folder = [] {
    char inMemory[] = "/dev/shm/tavrel-fuzz-XXXXXX";
    char onDisk[] = "/tmp/tavrel-fuzz-XXXXXX";
    const char* made = mkdtemp(inMemory);
    if (made == nullptr) made = mkdtemp(onDisk);
    if (made == nullptr) std::abort();
    static std::string made_dir;
    made_dir = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made_dir, ec);
    });
    return made_dir + "/";
  }();
  return folder;
}

// Writes the input as the whole file at `path`.
inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace fuzzscratch
