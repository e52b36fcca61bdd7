// Reading the files the program opens itself (pictures, waves, fonts, the window icon): only
// regular files, never more than a limit, with the real reason when that fails. The one seam
// between the program's UTF-8 paths and the system's file calls: on Windows the paths go to
// Windows as UTF-16, so that a folder of any name opens on every Windows, whatever its code page.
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
// without waiting on it, and a file larger than max_bytes before reading any of it. The reasons
// read the same on Linux and on Windows.
FileBytes read_regular_file(const std::string& path, size_t max_bytes);

// What a path names, as far as the program cares; links are followed, except that a link that
// leads nowhere still counts as something there (Other).
enum class FileKind { Missing, Regular, Directory, Pipe, Socket, Device, Other };
FileKind file_kind(const std::string& path);

// The reason given for a path of that kind when a regular file was wanted ("file not found",
// "a directory, not a file", ...); empty for a regular file.
std::string kind_reason(FileKind kind);

// True when the process can open count (at most 16) more files at once now; false when the
// descriptors run out before ("too many open files"). Always true on Windows.
bool descriptors_left(int count);

// The unsigned number of count bytes (1 to 4) at a place in a file's bytes, least significant
// first, as the GIF, BMP and WAV formats store them. The caller checks that they are there.
uint32_t little_endian(const std::string& bytes, size_t at, int count);

}  // namespace pondrun
