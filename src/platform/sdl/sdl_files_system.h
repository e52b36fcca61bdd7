// The system's side of reading a file, one implementation per OS (sdl_files_linux.cpp,
// sdl_files_windows.cpp), under the shared rules of sdl_files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/sdl_files.h"

namespace pondrun {

// A file opened for reading, by a UTF-8 path. Opening never waits (a named pipe without a
// writer returns at once) and never blocks another program from the file.
class SystemFile {
 public:
  explicit SystemFile(const std::string& path);
  ~SystemFile();
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  // Whether it opened; when not, reason() says why, in the shared words where there are any.
  bool is_open() const { return open_; }
  // What was opened, and its size in bytes (that of a regular file only).
  FileKind kind() const { return kind_; }
  uint64_t size() const { return size_; }
  // Reads up to n bytes: the count, 0 at the end, or -1 with reason() set.
  long long read(char* into, size_t n);
  const std::string& reason() const { return reason_; }

 private:
  intptr_t handle_ = -1;  // a descriptor on Linux, a HANDLE on Windows
  bool open_ = false;
  FileKind kind_ = FileKind::Missing;
  uint64_t size_ = 0;
  std::string reason_;
};

}  // namespace pondrun
