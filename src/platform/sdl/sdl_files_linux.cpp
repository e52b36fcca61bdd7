// Opening files on Linux: descriptors, opened without waiting and closed on exec.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sdl/sdl_files_system.h"

namespace pondrun {

namespace {

// Non-blocking, so that opening a named pipe with no writer returns at once instead of waiting
// for ever; a regular file reads the same either way.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  return FileKind::Other;
}

// Why opening failed. A socket or a device that cannot be opened says what it is (the system's
// own words would be "No such device or address").
std::string open_error(int error, const std::string& path) {
  if (error == ENOENT) return kind_reason(FileKind::Missing);
  if (error == EACCES || error == EPERM) return "no permission to read the file";
  const FileKind kind = file_kind(path);
  if (kind != FileKind::Missing && kind != FileKind::Regular && kind != FileKind::Other) {
    return kind_reason(kind);
  }
  return std::strerror(error);
}

}  // namespace

SystemFile::SystemFile(const std::string& path) {
  const int fd = open(path.c_str(), kOpenFlags);
  if (fd < 0) {
    reason_ = open_error(errno, path);
    return;
  }
  handle_ = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    reason_ = std::strerror(errno);
    return;
  }
  open_ = true;
  kind_ = kind_of(st.st_mode);
  size_ = kind_ == FileKind::Regular ? static_cast<uint64_t>(st.st_size) : 0;
}

SystemFile::~SystemFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

long long SystemFile::read(char* into, size_t n) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), into, n);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    reason_ = std::strerror(errno);
    return -1;
  }
}

FileKind file_kind(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return kind_of(st.st_mode);
  // A link that leads nowhere is still something there.
  if (errno == ENOENT && lstat(path.c_str(), &st) != 0) return FileKind::Missing;
  return FileKind::Other;
}

bool descriptors_left(int count) {
  int taken[16];
  int n = 0;
  while (n < count && n < 16 && (taken[n] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) ++n;
  const bool enough = n == count;
  while (n > 0) close(taken[--n]);
  return enough;
}

}  // namespace pondrun
