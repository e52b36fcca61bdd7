// Opening files on Windows: by their UTF-16 names, so that a folder of any name opens whatever
// the system's code page (Windows before 10 1903 ignores the manifest's UTF-8 code page).
#include <windows.h>

#include <algorithm>

#include "platform/sdl/os_windows.h"
#include "platform/sdl/sdl_files_system.h"

namespace pondrun {

namespace {

// Windows' own description of an error, in one line.
std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = length ? windows::utf8(std::wstring(text, length)) : "";
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.' || out.back() == ' ')) {
    out.pop_back();
  }
  return out.empty() ? "Windows error " + std::to_string(error) : out;
}

// Why opening failed, in the words Linux gives for the same. A folder cannot be opened as a
// file: Windows refuses it as access denied.
std::string open_error(DWORD error, const std::string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return kind_reason(FileKind::Missing);
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "the file is in use by another program";
    default:
      break;
  }
  const FileKind kind = file_kind(path);
  if (kind != FileKind::Missing && kind != FileKind::Regular && kind != FileKind::Other) {
    return kind_reason(kind);
  }
  if (error == ERROR_ACCESS_DENIED) return "no permission to read the file";
  return system_message(error);
}

}  // namespace

SystemFile::SystemFile(const std::string& path) {
  // Others may read, write or delete the file meanwhile, as on Linux.
  const HANDLE file = CreateFileW(windows::utf16(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason_ = open_error(GetLastError(), path);
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  open_ = true;
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK: {
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(file, &size)) {
        open_ = false;
        reason_ = system_message(GetLastError());
        return;
      }
      kind_ = FileKind::Regular;
      size_ = static_cast<uint64_t>(size.QuadPart);
      break;
    }
    case FILE_TYPE_CHAR:
      kind_ = FileKind::Device;  // NUL, CON, COM1 and the like
      break;
    case FILE_TYPE_PIPE:
      kind_ = FileKind::Pipe;
      break;
    default:
      kind_ = FileKind::Other;
      break;
  }
}

SystemFile::~SystemFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

long long SystemFile::read(char* into, size_t n) {
  // ReadFile takes at most 4 GiB less a byte at once; the files read here are far smaller.
  const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, want, &got, nullptr)) {
    reason_ = system_message(GetLastError());
    return -1;
  }
  return got;
}

FileKind file_kind(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(windows::utf16(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing
                                                                          : FileKind::Other;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Device;
  return FileKind::Regular;
}

// Windows' handles are not counted against a small per-process limit as descriptors are.
bool descriptors_left(int) { return true; }

}  // namespace pondrun
