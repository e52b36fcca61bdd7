// Reading whole regular files.
#include "platform/sdl/sdl_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace pondrun {

namespace {

FileBytes refused(std::string reason) { return FileBytes{false, {}, std::move(reason)}; }

std::string open_error(int error) {
  switch (error) {
    case ENOENT:
      return "file not found";
    case EACCES:
    case EPERM:
      return "no permission to read the file";
    default:
      return std::strerror(error);
  }
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket, not a file";
#endif
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

#ifdef _WIN32
// Bytes as they are, never text-mode line ends. Windows keeps no named pipes or terminals among
// a folder's files, so there is nothing to open without blocking.
constexpr int kOpenFlags = O_RDONLY | O_BINARY | O_NOINHERIT;
#else
// Non-blocking, so that opening a named pipe with no writer returns at once instead of waiting
// for ever; a regular file reads the same either way.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#endif

}  // namespace

FileBytes read_regular_file(const std::string& path, size_t max_bytes) {
  const Fd fd(open(path.c_str(), kOpenFlags));
  if (fd.get() < 0) {
    const int error = errno;
    // Some kinds cannot even be opened (a socket: "No such device or address"): say what it is.
    struct stat st {};
    if (error != ENOENT && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refused(kind_of(st.st_mode));
    return refused(open_error(error));
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return refused(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refused(kind_of(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    return refused("the file is " + std::to_string(st.st_size) + " bytes, more than the " +
                   std::to_string(max_bytes) + " allowed");
  }
  FileBytes out{true, {}, {}};
  try {
    out.bytes.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return refused("not enough memory to read the file");
  }
  size_t got = 0;
  while (got < out.bytes.size()) {
    const ssize_t n = read(fd.get(), out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refused(std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<size_t>(n);
  }
  out.bytes.resize(got);
  return out;
}

bool descriptors_left(int count) {
#ifdef _WIN32
  // Windows' handles are not counted against a small per-process limit as descriptors are.
  (void)count;
  return true;
#else
  int taken[16];
  int n = 0;
  while (n < count && n < 16 && (taken[n] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) ++n;
  const bool enough = n == count;
  while (n > 0) close(taken[--n]);
  return enough;
#endif
}

uint32_t little_endian(const std::string& bytes, size_t at, int count) {
  uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace pondrun
