// Reading whole regular files: the rules and the words for what goes wrong, the same on every OS.
#include "platform/sdl/sdl_files.h"

#include <new>

#include "platform/sdl/sdl_files_system.h"

namespace pondrun {

namespace {

// Failures in read_regular_file leave through here, so a failed result holds no bytes, even when
// part of the file was already read.
FileBytes refused(std::string reason) { return FileBytes{false, {}, std::move(reason)}; }

}  // namespace

// Regular yields an empty reason, so test the kind before treating the text as an error.
std::string kind_reason(FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return "file not found";
    case FileKind::Regular:
      return "";
    case FileKind::Directory:
      return "a directory, not a file";
    case FileKind::Pipe:
      return "a named pipe, not a file";
    case FileKind::Socket:
      return "a socket, not a file";
    case FileKind::Device:
      return "a device, not a file";
    case FileKind::Other:
      break;
  }
  return "not a regular file";
}

FileBytes read_regular_file(const std::string& path, size_t max_bytes) {
  SystemFile file(path);
  if (!file.is_open()) return refused(file.reason());
  if (file.kind() != FileKind::Regular) return refused(kind_reason(file.kind()));
  // A file of exactly max_bytes passes. Checking before the resize bounds the allocation and keeps
  // the cast to size_t lossless.
  if (file.size() > max_bytes) {
    return refused("the file is " + std::to_string(file.size()) + " bytes, more than the " +
                   std::to_string(max_bytes) + " allowed");
  }
  FileBytes out{true, {}, {}};
  try {
    out.bytes.resize(static_cast<size_t>(file.size()));
  } catch (const std::bad_alloc&) {
    return refused("not enough memory to read the file");
  }
  // A read may deliver less than asked, so each one continues at got; bytes appended after the
  // size was taken are not read.
  size_t got = 0;
  while (got < out.bytes.size()) {
    const long long n = file.read(out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0) return refused("cannot read the file: " + file.reason());
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<size_t>(n);
  }
  // Drops the zero-filled tail left by a shrunken file, which still counts as success.
  out.bytes.resize(got);
  return out;
}

// Goes from the highest byte down: bytes 34 12 (hex) with count 2 give 0x12, then 0x1234. The
// caller must keep at + count within bytes; the uint8_t cast stops bytes from 0x80 up
// sign-extending.
uint32_t little_endian(const std::string& bytes, size_t at, int count) {
  uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace pondrun
