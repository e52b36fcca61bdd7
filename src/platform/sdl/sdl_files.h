// Reading the files the program opens itself (pictures, waves, the window icon): only regular
// files, never more than a limit, with the real reason when that fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pondrun {

struct FileBytes {
  bool ok = false;
  std::string bytes;   // the whole file when ok
  std::string reason;  // why not, in a few words, when not ok ("file not found", ...)
};

// Reads a whole file. Refuses what is not a regular file (a directory, a named pipe, a device)
// without waiting on it, and a file larger than max_bytes before reading any of it.
FileBytes read_regular_file(const std::string& path, size_t max_bytes);

// True when the process can open count (at most 16) more files at once now; false when the
// descriptors run out before ("too many open files").
bool descriptors_left(int count);

// The unsigned number of count bytes (1 to 4) at a place in a file's bytes, least significant
// first, as the GIF, BMP and WAV formats store them. The caller checks that they are there.
uint32_t little_endian(const std::string& bytes, size_t at, int count);

}  // namespace pondrun
